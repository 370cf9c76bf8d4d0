// The preprocessor's whole run: find the model in the working directory, read and check it,
// write the reports and, for a sound model only, the solver's input into RISULTATI.
#pragma once

#include <filesystem>
#include <ostream>

namespace orv::preproc {

// Runs in `directory` and tells the user what it does on `console`. Returns one of
// contract::preprocessor_exit.
int RunPreprocessor(const std::filesystem::path& directory, std::ostream& console);

} // namespace orv::preproc
