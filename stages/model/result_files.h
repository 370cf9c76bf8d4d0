// Files of the results folder written whole or not at all. Each is written beside its place
// under a temporary name and renamed into place, replacing a file of that name in one step, only
// once every file of the same batch is complete. After a failure none of the batch stands under
// its own name (those already renamed are removed again) and no temporary is left, so a file
// cut short by a full disk, or a mix of this run's files and an earlier run's, never passes for
// a result.
#pragma once

#include <filesystem>
#include <functional>
#include <ios>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace orv::model {

// Appended to a file's name while it is written.
inline constexpr std::string_view kPartialSuffix = ".parziale";

// A file that could not be written or put in place. The message (Italian, ASCII) names the file
// as the console shows it and the cause: disk full, access refused, file in use.
class ResultWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How the stages open their files, decided here alone. Files for a person (reports, drawings,
// the index page) take the system's line ends: the C runtime writes CR LF on Windows, where
// Notepad and spreadsheets expect them, LF elsewhere. input.dat, between the programs, is the
// same bytes on every system.
inline constexpr std::ios::openmode kTextFile{};
inline constexpr std::ios::openmode kDataFile = std::ios::binary;

using WriteBody = std::function<void(std::ostream&)>;

class ResultFiles {
  public:
    explicit ResultFiles(std::filesystem::path folder);
    ResultFiles(const ResultFiles&) = delete;
    ResultFiles& operator=(const ResultFiles&) = delete;
    // Removes the temporaries of a batch that was not committed, whatever stopped it.
    ~ResultFiles();

    // Writes `file` of the folder under its temporary name; `mode` (kTextFile or kDataFile) is
    // added to std::ios::out. Throws ResultWriteError, having removed every
    // temporary of the batch.
    void Write(std::string_view file, std::ios::openmode mode, const WriteBody& body);

    // Renames every file written into place, in the order written. Throws ResultWriteError,
    // having removed the files already renamed and the temporaries left.
    void Commit();

  private:
    std::filesystem::path Partial(const std::string& file) const;
    void RemovePartials();
    [[noreturn]] void Abandon(const std::string& file, const std::error_code& cause);

    std::filesystem::path folder_;
    std::vector<std::string> pending_; // written under their temporary names
};

// A batch of one file.
void WriteResultFile(const std::filesystem::path& folder, std::string_view file,
                     std::ios::openmode mode, const WriteBody& body);

} // namespace orv::model
