// The external programs of a calculation and the files they leave in the results directory. Paths
// are relative to the current directory and written with Windows separators.
#pragma once

#include <array>
#include <string_view>

namespace orv::pipeline {

inline constexpr std::string_view kResultsDirectory = "RISULTATI";

// The command interpreter runs the package's script with its output sent into the report file.
inline constexpr std::string_view kMemoryReportCommandLine =
    "cmd.exe /c > RISULTATI\\Dati_RAM.txt a.cmd";
inline constexpr std::string_view kPreprocessorCommandLine = "preproc.exe";
inline constexpr std::string_view kSolverCommandLine = "solutore.exe";

// What the stages pass to each other, deleted in this order once the solver has succeeded.
inline constexpr std::array<std::string_view, 4> kIntermediateFiles = {
    "RISULTATI\\preinput1.txt",
    "RISULTATI\\preinput2.txt",
    "RISULTATI\\input.dat",
    "RISULTATI\\test9m.dat",
};

} // namespace orv::pipeline
