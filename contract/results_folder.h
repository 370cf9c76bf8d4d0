// The results folder that the launcher creates and both stage programs work in: its name, the
// files the stages leave there, which of them go once the solver has succeeded, and the exit
// codes by which the stages tell the launcher how they ended. Header only, so that the launcher
// takes it without linking the stages.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace orv::contract {

inline constexpr std::string_view kResultsFolder = "RISULTATI";

// The memory report, written by the launcher's script.
inline constexpr std::string_view kMemoryReport = "Dati_RAM.txt";
// Written by the preprocessor: the model as read, the checks, the solver's input.
inline constexpr std::string_view kModelReport = "preinput1.txt";
inline constexpr std::string_view kCheckReport = "preinput2.txt";
inline constexpr std::string_view kSolverInput = "input.dat";
// Written by the solver: the report, the same numbers for a spreadsheet, the drawings and the
// working record of the solve.
inline constexpr std::string_view kTextReport = "risultati.txt";
inline constexpr std::string_view kCsvReport = "risultati.csv";
// The page that shows every drawing; the drawings are files of their own beside it, named
// kDrawingPrefix + "_" + what they show + ".svg".
inline constexpr std::string_view kDrawingIndex = "telaio.html";
inline constexpr std::string_view kDrawingPrefix = "telaio";
inline constexpr std::string_view kWorkRecord = "test9m.dat";

// What the stages pass to each other, deleted in this order once the solver has succeeded.
inline constexpr std::array<std::string_view, 4> kIntermediateFiles = {
    kModelReport,
    kCheckReport,
    kSolverInput,
    kWorkRecord,
};

// A file of the results folder relative to the working folder. The stages print it with the
// system's own separator; the launcher's command lines take Windows separators on every system.
inline constexpr char kSystemSeparator =
    static_cast<char>(std::filesystem::path::preferred_separator);
inline constexpr char kWindowsSeparator = '\\';
inline std::string ResultPath(std::string_view file, char separator = kSystemSeparator) {
    std::string path(kResultsFolder);
    path += separator;
    path += file;
    return path;
}

// Any other exit code of a stage stops the calculation.
inline constexpr int kStageSucceeded = 0;

namespace preprocessor_exit {
inline constexpr int kModelReady = kStageSucceeded;
inline constexpr int kModelFaulty = 1; // faults listed; no input.dat
inline constexpr int kCannotRun = 2;   // no model, no results folder, a file that cannot be written
} // namespace preprocessor_exit

namespace solver_exit {
inline constexpr int kResultsWritten = kStageSucceeded;
inline constexpr int kNotSolved = 1;         // no usable input.dat, a model it cannot solve
inline constexpr int kFrameMoves = 2;        // a mechanism: the nodes that move are listed
inline constexpr int kResultsNotWritten = 3; // none of the result files is left
} // namespace solver_exit

} // namespace orv::contract
