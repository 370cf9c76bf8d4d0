/*
 * A calculation is played as a fixed script, and creating the results directory is the gate:
 * nothing is started unless that succeeds. WriteStartupLog then runs the memory report, RunStages
 * runs the programs, and the failure it may return picks the closing message. The end of the run
 * loop is requested along the way through Terminate, while the script itself carries on to the
 * last prompt.
 */
#include "pipeline/run_calculation.h"

#include <optional>
#include <string>

#include "app/message_format.h"
#include "console/colors.h"
#include "console/line_input.h"
#include "console/screen.h"
#include "console/vocabulary.h"
#include "pipeline/process.h"
#include "pipeline/stage_names.h"

namespace orv::pipeline {

namespace {

using namespace console;

constexpr std::uint16_t kNotePauseMs = 500;
const std::string kFolder(contract::kResultsFolder);

// Each subject begins with a space because WriteStatusLine puts nothing between verb and subject.
constexpr std::string_view kFirstBootSubjects[] = {
    " Load Kernel Modules",        " Control Kernel Modules", " Apply Kernel Variables",
    " Kernel Configuration Files", " Configuration CPU DEV",  " Configuration GPU DEV",
    " Configuration RAM DEV",
};
constexpr std::string_view kSecondBootSubjects[] = {
    " Mount unit for Core Device", " Configuration Journal Service", " Set Console",
    " Configuration User Runtime", " Configuration Manager",
};

constexpr std::string_view kStageFailed =
    "    ESECUZIONE DEL CALCOLO NON RIUSCITA: %s ha restituito il codice %d.";

// A stage that ran and ended with a non-zero code.
struct StageFailure {
    // A view, not a copy: it points at the constant command lines, and a temporary string passed
    // to RunStage would not live long enough.
    std::string_view commandLine;
    std::int32_t exitCode;
};

void ReportDirectoryTaken() {
    WriteStatusLine(kTagNo, "   La directory " + kFolder + " e' gia' esistente.");
    TextColor(colors::kLightRed);
    WriteLine();
    WriteLine("            Rimuoverla prima di continuare il calcolo.");
    SoundAlert();
}

void WriteStartupLog(platform::SystemPort& system, app::TCustomApplication& application) {
    WriteStatusLine(kTagOk, "   La directory " + kFolder + " e' stata creata correttamente.");
    TextColor(colors::kLightGrey);
    WriteLine();
    // Each boot line pauses for 500 ms, so these seven take about 3.5 seconds.
    for (std::string_view subject : kFirstBootSubjects)
        WriteBootLine(subject);
    // What the interpreter itself writes shows below the log; its exit code is its own affair.
    RunCommandAndWait(system, MemoryReportCommandLine(), system.CommandInterpreterPath());
    // Reached only if the interpreter could be started; the end of the run is requested here, and
    // the rest of the pass still plays.
    application.Terminate();
    WriteNoteLine(" Il file RAM.txt contiene le impostazioni di memoria. ");
    Delay(kNotePauseMs);
    WriteLine();
    for (std::string_view subject : kSecondBootSubjects)
        WriteBootLine(subject);
    WriteLine();
    WriteStatusLine(kTagComplete, "   Load", " FEM SOLVER");
    TextColor(colors::kLightGrey);
    WriteLine();
    SoundAlert();
}

// Runs one stage; a non-zero exit code ends the run with a failure.
std::optional<StageFailure> RunStage(platform::SystemPort& system,
                                     app::TCustomApplication& application,
                                     std::string_view commandLine) {
    const std::int32_t exitCode = RunCommandAndWait(system, commandLine);
    if (exitCode == contract::kStageSucceeded) {
        application.Terminate();
        return std::nullopt;
    }
    // A failed stage is the last to run, so no plain Terminate follows this one in the pass.
    application.Terminate(kFailedStageExitCode);
    return StageFailure{commandLine, exitCode};
}

// The preprocessor, then the solver when the preprocessor succeeded; the intermediate files go
// only when both did, so that a failure can be looked into.
std::optional<StageFailure> RunStages(platform::SystemPort& system,
                                      app::TCustomApplication& application) {
    std::optional<StageFailure> failure = RunStage(system, application, kPreprocessorCommandLine);
    if (!failure)
        failure = RunStage(system, application, kSolverCommandLine);
    if (!failure)
        for (std::string_view file : contract::kIntermediateFiles)
            system.DeleteFile(LauncherResultPath(file));
    return failure;
}

void WriteClosingLines(const std::optional<StageFailure>& failure) {
    WriteLine();
    WriteLine();
    if (failure) {
        TextColor(colors::kLightRed);
        WriteLine(app::FormatMessage(kStageFailed, failure->exitCode, failure->commandLine));
    } else {
        TextColor(colors::kLightGreen);
        WriteLine("    ESECUZIONE DEL CALCOLO RIUSCITA.");
    }
    WriteLine();
    // Shown after success and failure alike, because the folder now exists and would make the next
    // run's CreateDirectory fail.
    TextColor(colors::kLightRed);
    WriteLine("    *** Rimuovere la cartella " + kFolder +
              " prima di lanciare un nuovo calcolo.***");
    WriteLine();
    TextColor(colors::kLightMagenta);
    SoundAlert();
    Write("    Premere INVIO per chiudere ORVANDIS e vedere i Risultati.");
    ReadChar();
}

} // namespace

void RunCalculation(app::TCustomApplication& application, platform::SystemPort& system) {
    ClrScr();
    WriteBanner();
    if (!system.CreateDirectory(contract::kResultsFolder)) {
        ReportDirectoryTaken();
        // The application loop comes back here for another try, and the alert's half-second delay
        // spaces the attempts.
        return;
    }
    WriteStartupLog(system, application);
    TextColor(colors::kYellow);
    Write("              Premere INVIO per passare al PRE-PROCESSING del file .csv.");
    // Takes the whole typed line, so extra characters before Enter are not left over to answer the
    // closing ReadChar.
    ReadLine();
    ClrScr();
    WriteClosingLines(RunStages(system, application));
}

} // namespace orv::pipeline
