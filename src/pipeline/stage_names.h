// The external programs of a calculation and the files of the results folder as the launcher
// names them: relative to the current directory, with Windows separators on every system,
// because command lines are split the Windows way everywhere.
#pragma once

#include <string>
#include <string_view>

#include "contract/results_folder.h"

namespace orv::pipeline {

inline std::string LauncherResultPath(std::string_view file) {
    return contract::ResultPath(file, contract::kWindowsSeparator);
}

// The command interpreter runs the package's script with its output sent into the report file.
inline std::string MemoryReportCommandLine() {
    return "cmd.exe /c > " + LauncherResultPath(contract::kMemoryReport) + " a.cmd";
}
inline constexpr std::string_view kPreprocessorCommandLine = "preproc.exe";
inline constexpr std::string_view kSolverCommandLine = "solutore.exe";

} // namespace orv::pipeline
