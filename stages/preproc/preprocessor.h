// The preprocessor's whole run: find the model in the working directory, read and check it,
// write the reports and, for a sound model only, the solver's input into RISULTATI.
#pragma once

#include <filesystem>
#include <ostream>

namespace orv::preproc {

// Exit codes of the program.
inline constexpr int kModelReady = 0;
inline constexpr int kModelFaulty = 1; // faults listed; no input.dat
inline constexpr int kCannotRun = 2;   // no model, no RISULTATI, a file that cannot be written

// Runs in `directory` and tells the user what it does on `console`.
int RunPreprocessor(const std::filesystem::path& directory, std::ostream& console);

} // namespace orv::preproc
