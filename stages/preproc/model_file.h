// Finding the user's model in the current directory and taking in its bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace orv::preproc {

// A reason the preprocessor cannot go on, in words for the user (Italian, ASCII).
class StopError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Larger than any frame this package is meant for by far: refused before it is read.
inline constexpr std::uintmax_t kLargestModelFile = 64u << 20;

// The model is the only *.csv file in `directory`; among several, the one named telaio.csv
// (in any case). Otherwise throws StopError saying what was found.
std::filesystem::path FindModelFile(const std::filesystem::path& directory);

// The whole file. Throws StopError when it cannot be read or is larger than `largest` bytes
// (the size is looked at before reading).
std::string ReadModelFile(const std::filesystem::path& file,
                          std::uintmax_t largest = kLargestModelFile);

// A file name as messages show it: plain ASCII.
std::string DisplayName(const std::filesystem::path& path);

} // namespace orv::preproc
