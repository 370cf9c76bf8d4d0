/*
 * Runs the whole application against an in-memory console and system, and compares what it shows,
 * how it paces itself, what it starts and which files it leaves. The fixture registers functions
 * for the interpreter, the preprocessor and the solver; they write to the console and add files as
 * the real stages would, and two Enter keys are queued for the prompts. Each test changes one
 * condition before `Run`, such as an exit code, a missing program or an existing directory, and
 * then reads the console, the journal and the file set. The screen at the first key is kept during
 * the run because the window is cleared afterwards.
 */
#include "pipeline/run_calculation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_code.h"
#include "app/parameters.h"
#include "app/program.h"
#include "console/banner.h"
#include "console/key_records.h"
#include "my_application.h"
#include "platform/memory/memory_console.h"
#include "platform/memory/memory_system.h"

namespace orv::testing {
namespace {

// The leading blanks of these lines count in the comparisons, since only trailing blanks are
// dropped from a row.
constexpr std::string_view kFirstPrompt =
    "              Premere INVIO per passare al PRE-PROCESSING del file .csv.";
constexpr std::string_view kLastPrompt =
    "    Premere INVIO per chiudere ORVANDIS e vedere i Risultati.";
constexpr std::string_view kReminder =
    "    *** Rimuovere la cartella RISULTATI prima di lanciare un nuovo calcolo.***";
constexpr std::string_view kSuccess = "    ESECUZIONE DEL CALCOLO RIUSCITA.";
constexpr std::string_view kInterpreter = "C:\\Windows\\system32\\cmd.exe";
// The command line as the interpreter receives it; the interpreter's full path is handed over
// separately as the application name.
constexpr std::string_view kMemoryReportLine = "cmd.exe /c > RISULTATI\\Dati_RAM.txt a.cmd";

// A row of the window: its characters without trailing blanks, and the colour of each of them as
// one hex digit per cell.
struct ShownRow {
    std::string text;
    // As long as `text`, so colours[i] belongs to text[i]; blanks inside the row have a colour
    // too.
    std::string colours;
    bool operator==(const ShownRow&) const = default;
};

// Lets GoogleTest print a mismatch as readable text and colours.
std::ostream& operator<<(std::ostream& out, const ShownRow& row) {
    return out << '"' << row.text << "\" " << row.colours;
}

// Runs of one colour: {3, '7'}, {4, 'A'} -> "777AAAA".
std::string Colours(std::initializer_list<std::pair<std::size_t, char>> runs) {
    std::string colours;
    for (const auto& [length, colour] : runs)
        colours.append(length, colour);
    return colours;
}

ShownRow Plain(std::string_view text, char colour) {
    return {std::string(text), std::string(text.size(), colour)};
}

// The subject brings its own leading blank. For " Set Console" (12 characters) the runs are 4 for
// "   [", 4 for " OK ", 1 for "]", 11 for "   Finished", 12 for the subject and 1 for the full
// stop, 33 in all, the length of the text.
ShownRow BootLine(std::string_view subject) {
    return {"   [ OK ]   Finished" + std::string(subject) + ".",
            Colours({{4, '7'}, {4, 'A'}, {1, '7'}, {11, 'F'}, {subject.size(), '9'}, {1, '7'}})};
}

// A pause as the console saw it: its length, the last row written before it, and whether the tone
// was sounding.
struct Pause {
    std::uint32_t ms;
    std::string afterRow;
    bool tone;
    bool operator==(const Pause&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pause& pause) {
    return out << pause.ms << " ms after \"" << pause.afterRow << '"'
               << (pause.tone ? " (tone)" : "");
}

// An in-memory console that records each pause and keeps the screen as it was when the program
// first read a key.
class RecordingConsole : public platform::MemoryConsole {
  public:
    using MemoryConsole::MemoryConsole;

    // Stops at the last character of the trimmed row, which keeps both strings equally long. Only
    // the low four bits of the attribute, the text colour, are used: 0x1E gives 'E', and the
    // background is ignored.
    ShownRow Shown(int y) const {
        std::string colours;
        const std::string text = Row(y);
        for (std::size_t x = 0; x < text.size(); ++x)
            colours.push_back("0123456789ABCDEF"[cells(static_cast<int>(x), y).attr & 0xF]);
        return {text, colours};
    }
    std::vector<ShownRow> Screen(int rows) const {
        std::vector<ShownRow> screen;
        for (int y = 0; y < rows; ++y)
            screen.push_back(Shown(y));
        return screen;
    }

    // The pause is recorded before the hook is called, so `afterSleep` finds it in `pauses.back()`
    // and can change the system before the program goes on.
    void Sleep(std::uint32_t ms) override {
        // A last entry with frequency 0 means the tone has been switched off again; no entry at
        // all means silence too.
        const bool tone = !tones.empty() && tones.back().frequency != 0;
        pauses.push_back({ms, LastWrittenRow(), tone});
        MemoryConsole::Sleep(ms);
        if (afterSleep)
            afterSleep();
    }
    void ReadInputRecord(platform::InputRecord& record) override {
        // Only the first read takes the picture, and it does so before the key is delivered, so
        // nothing that follows the key can be in it. The 60 rows are the full height of the
        // fixture's console.
        if (!atFirstKey)
            atFirstKey = Screen(60);
        MemoryConsole::ReadInputRecord(record);
    }

    std::vector<Pause> pauses;
    std::function<void()> afterSleep;
    std::optional<std::vector<ShownRow>> atFirstKey;

  private:
    const platform::Cell& cells(int x, int y) const {
        // Lets the const `Shown` use `At`; the cell is handed on as const, so nothing is changed
        // through it.
        return const_cast<RecordingConsole*>(this)->At(x, y);
    }
    std::string LastWrittenRow() const {
        // With the cursor in column 0 the row above is the last one that can hold text; otherwise
        // the cursor's own row is. At column 0 of row 31 the search starts at row 30, at column 12
        // it starts at row 31. Blank rows are skipped, and an untouched screen gives an empty
        // string.
        for (int y = CursorAt().y - (CursorAt().x == 0 ? 1 : 0); y >= 0; --y)
            if (!Row(y).empty())
                return Row(y);
        return {};
    }
};

// The state that tests adjust lives in the members below; the registered functions reach it
// through `this`.
class RunCalculationTest : public ::testing::Test {
  protected:
    RunCalculationTest() {
        system.interpreterPath = kInterpreter;
        // Stands for the memory report command: its redirection would create this file, which the
        // function adds directly.
        system.programs[system.interpreterPath] = [this] {
            system.files.insert("RISULTATI\\Dati_RAM.txt");
            return 0u;
        };
        system.programs["preproc.exe"] = [this] {
            console.WriteAsChild("preproc\n");
            for (const char* file : {"preinput1.txt", "preinput2.txt", "input.dat", "test9m.dat"})
                system.files.insert(std::string("RISULTATI\\") + file);
            // Read when the child runs, not when it is registered, so a test may set the exit code
            // after the fixture is built.
            return preprocExitCode;
        };
        system.programs["solutore.exe"] = [this] {
            console.WriteAsChild("solutore\n");
            system.files.insert("RISULTATI\\risultati.txt");
            return solverExitCode;
        };
        // One Enter for the first prompt and one for the last. They must be queued before the run,
        // because nothing types while it is in progress.
        for (const platform::InputRecord& key : Join({Enter(), Enter()}))
            console.Type(key);
    }
    // The parameters and the exit code are kept outside the fixture and would otherwise carry over
    // into the next test.
    void TearDown() override {
        app::SetParameters("", {});
        app::SetExitCode(0);
    }

    std::int32_t Run() {
        // Starts from 0 so that a code returned by this run was set by this run.
        app::SetExitCode(0);
        return app::RunProgram(console, "C:\\ORVANDIS\\orvandis.exe", {},
                               [this] { return std::make_unique<TMyApplication>(system); });
    }

    // Gives each start as "application|command line", in order. The prefix is 14 characters long
    // with its blank, so "CreateProcess |preproc.exe" becomes "|preproc.exe". Failed starts are
    // included, since they are in the journal as well.
    std::vector<std::string> ProgramsStarted() const {
        std::vector<std::string> started;
        for (const std::string& entry : system.journal)
            if (entry.starts_with("CreateProcess "))
                started.push_back(entry.substr(14));
        return started;
    }

    // Wide enough that no line wraps.
    RecordingConsole console{120, 60};
    platform::MemorySystem system;
    std::uint32_t preprocExitCode = 0;
    std::uint32_t solverExitCode = 0;
};

TEST_F(RunCalculationTest, TheStartUpScreenUpToTheFirstPrompt) {
    EXPECT_EQ(Run(), 0);
    // Stops here if no key was ever read, as the optional is dereferenced below.
    ASSERT_TRUE(console.atFirstKey);
    // One blank row stands above the banner.
    std::vector<ShownRow> expected{{}};
    for (const std::string& row : console::BannerFirstBlock())
        expected.push_back(Plain(row, '7'));
    // Growing the vector appends empty rows: two between the banner blocks here, three before the
    // directory line below.
    expected.resize(expected.size() + 2);
    for (const std::string& row : console::BannerSecondBlock())
        expected.push_back(Plain(row, '7'));
    expected.resize(expected.size() + 3);
    const std::string created = "   La directory RISULTATI e' stata creata correttamente.";
    // The three blanks that open `created` belong to the white run, which is why its whole size is
    // counted as 'F'.
    expected.push_back(
        {"   [ OK ]" + created, Colours({{4, '7'}, {4, 'A'}, {1, '7'}, {created.size(), 'F'}})});
    expected.emplace_back();
    for (std::string_view subject :
         {" Load Kernel Modules", " Control Kernel Modules", " Apply Kernel Variables",
          " Kernel Configuration Files", " Configuration CPU DEV", " Configuration GPU DEV",
          " Configuration RAM DEV"})
        expected.push_back(BootLine(subject));
    const std::string note = " Il file RAM.txt contiene le impostazioni di memoria. ";
    // The first run is 12 blanks and the opening bracket; both brackets stay light grey around the
    // yellow note.
    expected.push_back(
        {"            (" + note + ")", Colours({{13, '7'}, {note.size(), 'E'}, {1, '7'}})});
    expected.emplace_back();
    for (std::string_view subject :
         {" Mount unit for Core Device", " Configuration Journal Service", " Set Console",
          " Configuration User Runtime", " Configuration Manager"})
        expected.push_back(BootLine(subject));
    expected.emplace_back();
    // The runs cover "   [", " 100% ", "]", "   Load", " FEM SOLVER" and the full stop: 4 + 6 + 1
    // + 7 + 11 + 1 = 30 characters.
    expected.push_back({"   [ 100% ]   Load FEM SOLVER.",
                        Colours({{4, '7'}, {6, 'B'}, {1, '7'}, {7, 'F'}, {11, '9'}, {1, '7'}})});
    expected.emplace_back();
    expected.push_back(Plain(kFirstPrompt, 'E'));
    // Fills up to the full window, so the comparison also fails if something is written below the
    // prompt.
    expected.resize(60);
    EXPECT_EQ(*console.atFirstKey, expected);
}

TEST_F(RunCalculationTest, TheLogIsPacedAndTheTonesSoundAfterTheCompleteLineAndTheReminder) {
    Run();
    // The complete list of pauses in order, so an extra one anywhere in the run fails the test as
    // well.
    std::vector<Pause> expected;
    for (std::string_view subject :
         {" Load Kernel Modules", " Control Kernel Modules", " Apply Kernel Variables",
          " Kernel Configuration Files", " Configuration CPU DEV", " Configuration GPU DEV",
          " Configuration RAM DEV"})
        expected.push_back({500, BootLine(subject).text, false});
    expected.push_back(
        {500, "            ( Il file RAM.txt contiene le impostazioni di memoria. )", false});
    // These rows follow the memory report, yet they are paced like those before it.
    for (std::string_view subject :
         {" Mount unit for Core Device", " Configuration Journal Service", " Set Console",
          " Configuration User Runtime", " Configuration Manager"})
        expected.push_back({500, BootLine(subject).text, false});
    // From here the tone is expected to be sounding during the pause, not just before or after it.
    expected.push_back({500, "   [ 100% ]   Load FEM SOLVER.", true});
    expected.push_back({500, std::string(kReminder), true});
    EXPECT_EQ(console.pauses, expected);
}

TEST_F(RunCalculationTest, TheStagesRunInTheClearedWindowAndTheClosingLinesFollowThem) {
    EXPECT_EQ(Run(), 0);
    // Only the memory report is started with an application name; the two stages are given by
    // command line alone, hence the empty part before the bar.
    EXPECT_EQ(ProgramsStarted(), (std::vector<std::string>{std::string(kInterpreter) + "|" +
                                                               std::string(kMemoryReportLine),
                                                           "|preproc.exe", "|solutore.exe"}));
    // The children write in the console's own colour, not the prompt's yellow.
    const std::vector<ShownRow> expected{Plain("preproc", '7'),
                                         Plain("solutore", '7'),
                                         {},
                                         {},
                                         Plain(kSuccess, 'A'),
                                         {},
                                         Plain(kReminder, 'C'),
                                         {},
                                         Plain(kLastPrompt, 'D'),
                                         {}};
    // Row 0 is the preprocessor's, so the window was cleared before the first stage and not again
    // between the stages.
    EXPECT_EQ(console.Screen(10), expected);
    // The prompt is in row 8 and leaves the cursor there until the key is read.
    EXPECT_EQ(console.CursorAt().y, 9) << "the final Enter ends the row";
}

TEST_F(RunCalculationTest, AfterTheSolverTheIntermediateFilesAreDeletedInTheirOrder) {
    system.journal.clear();
    Run();
    // The last five entries are the solver's exit and the four deletions: nothing comes between
    // them and nothing follows.
    const std::vector<std::string> tail(system.journal.end() - 5, system.journal.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Exit 0", "DeleteFile RISULTATI\\preinput1.txt",
                                              "DeleteFile RISULTATI\\preinput2.txt",
                                              "DeleteFile RISULTATI\\input.dat",
                                              "DeleteFile RISULTATI\\test9m.dat"}));
    // The memory report and the result are not intermediate files and must survive.
    EXPECT_EQ(system.files,
              (std::set<std::string>{"RISULTATI\\Dati_RAM.txt", "RISULTATI\\risultati.txt"}));
}

TEST_F(RunCalculationTest, ATakenResultsDirectoryRepeatsThePassUntilItIsRemoved) {
    // Makes the creation of the directory fail until the hook below clears the set.
    system.directories.insert("RISULTATI");
    int passesFailed = 0;
    std::optional<std::vector<ShownRow>> failedScreen;
    // Plays the user who removes the directory during the third failed pass. The row 24 check
    // tells a failed pass from the other pauses with a tone, and it comes before the increment, so
    // only failed passes are counted. The screen is copied at once because the next pass writes
    // over it.
    console.afterSleep = [&] {
        // The alert tone's pause ends a failed pass.
        if (console.pauses.back().tone && console.Row(24).ends_with("calcolo.") &&
            ++passesFailed == 3) {
            failedScreen = console.Screen(26);
            system.directories.clear();
        }
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(passesFailed, 3);
    ASSERT_TRUE(failedScreen);
    const std::string taken = "   La directory RISULTATI e' gia' esistente.";
    // The same layout as the line for a created directory, with " NO " in light red in place of "
    // OK " in light green.
    EXPECT_EQ((*failedScreen)[22],
              (ShownRow{"   [ NO ]" + taken,
                        Colours({{4, '7'}, {4, 'C'}, {1, '7'}, {taken.size(), 'F'}})}));
    EXPECT_EQ((*failedScreen)[23], ShownRow{});
    EXPECT_EQ((*failedScreen)[24],
              Plain("            Rimuoverla prima di continuare il calcolo.", 'C'));
    EXPECT_EQ((*failedScreen)[25], ShownRow{});
    // Each failed pass tried the directory once and started nothing.
    const std::vector<std::string> head(system.journal.begin(), system.journal.begin() + 5);
    // Three failed attempts, then the fourth that succeeds, directly followed by the memory
    // report. A program started during a failed pass would appear between them.
    EXPECT_EQ(head,
              (std::vector<std::string>{"CreateDirectory RISULTATI", "CreateDirectory RISULTATI",
                                        "CreateDirectory RISULTATI", "CreateDirectory RISULTATI",
                                        "CreateProcess " + std::string(kInterpreter) + "|" +
                                            std::string(kMemoryReportLine)}));
}

struct StartFailureCase {
    const char* name;
    // The key removed from `system.programs`; for the memory report it is the interpreter's path,
    // which differs from the command line in the message.
    std::string missing;
    std::string commandLine;
    // The window row, counted from 0, where the error heading is expected; the message is checked
    // in the row after it.
    int headingRow;
    char colour;
    // The expected starts, with the failing one last.
    std::vector<std::string> started;
};

// GoogleTest finds this function by its name and uses it to describe the parameter.
void PrintTo(const StartFailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class StartFailureTest : public RunCalculationTest,
                         public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(StartFailureTest, IsShownInTheColourInForceAndEndsTheRunWithCode1) {
    // With its entry gone the program cannot be found, and the start fails with code 2.
    system.programs.erase(GetParam().missing);
    system.journal.clear();
    EXPECT_EQ(Run(), 1);
    const ShownRow heading = console.Shown(GetParam().headingRow);
    // The address between the two fixed parts depends on the build, so only the start and the end
    // of the heading are compared.
    EXPECT_TRUE(heading.text.starts_with("Exception at ")) << heading;
    EXPECT_TRUE(heading.text.ends_with(": EProcess:")) << heading;
    EXPECT_EQ(heading.colours, std::string(heading.text.size(), GetParam().colour));
    // The display closes the message with a full stop that is not in the EProcess text itself.
    const std::string message = "Failed to execute " + GetParam().commandLine + " : 2.";
    const ShownRow messageRow = console.Shown(GetParam().headingRow + 1);
    // The message follows the heading's colon one row lower.
    EXPECT_EQ(messageRow.text, std::string(heading.text.size(), ' ') + message);
    // Skips the blanks below the heading, whose colour is not checked.
    EXPECT_EQ(messageRow.colours.substr(heading.text.size()),
              std::string(message.size(), GetParam().colour));
    EXPECT_EQ(ProgramsStarted(), GetParam().started);
    // An error on any of the three starts must leave the files alone, even when the preprocessor
    // has already written its own.
    for (const std::string& entry : system.journal)
        EXPECT_FALSE(entry.starts_with("DeleteFile")) << entry;
}

// The memory report is the first program started, so this entry opens the expected list of each
// case.
const std::string kReportStart = std::string(kInterpreter) + "|" + std::string(kMemoryReportLine);

// The colour depends on where the run stops: the memory report starts in the middle of the log,
// before the prompt sets yellow, and the stages start after it. The preprocessor's one line of
// output moves the solver's error from row 0 to row 1 but does not change the colour in force. The
// last argument makes the case's name the end of the test's name.
INSTANTIATE_TEST_SUITE_P(
    Stages, StartFailureTest,
    ::testing::Values(
        // Below the first part of the log, in its light grey.
        StartFailureCase{"MemoryReport",
                         std::string(kInterpreter),
                         std::string(kMemoryReportLine),
                         31,
                         '7',
                         {kReportStart}},
        // At the top of the cleared window, in the first prompt's yellow.
        StartFailureCase{
            "Preprocessor", "preproc.exe", "preproc.exe", 0, 'E', {kReportStart, "|preproc.exe"}},
        // Below the preprocessor's output.
        StartFailureCase{"Solver",
                         "solutore.exe",
                         "solutore.exe",
                         1,
                         'E',
                         {kReportStart, "|preproc.exe", "|solutore.exe"}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST_F(RunCalculationTest, AFailedPreprocessorStopsTheRunBeforeTheSolver) {
    preprocExitCode = 3;
    EXPECT_EQ(Run(), 1);
    // The failing stage is the last start, so the solver was never tried.
    EXPECT_EQ(ProgramsStarted().back(), "|preproc.exe");
    const std::string failed =
        "    ESECUZIONE DEL CALCOLO NON RIUSCITA: preproc.exe ha restituito il codice 3.";
    // The closing lines are the same as after a success except for the verdict, and stand one row
    // higher because the solver wrote nothing.
    const std::vector<ShownRow> expected{
        Plain("preproc", '7'),  {}, {}, Plain(failed, 'C'), {}, Plain(kReminder, 'C'), {},
        Plain(kLastPrompt, 'D')};
    EXPECT_EQ(console.Screen(8), expected);
    // The five are the memory report and the preprocessor's four files; no result is among them.
    EXPECT_EQ(system.files.size(), 5u) << "the intermediate files stay for diagnosis";
}

TEST_F(RunCalculationTest, AFailedSolverKeepsTheIntermediateFiles) {
    // Too large for a signed 32-bit number: 3221225477 - 4294967296 = -1073741819, the value shown
    // in the message below.
    solverExitCode = 0xC0000005; // an access violation
    EXPECT_EQ(Run(), 1);
    // Row 4, because the output of both stages fills rows 0 and 1 and two blank rows follow.
    EXPECT_EQ(console.Row(4), "    ESECUZIONE DEL CALCOLO NON RIUSCITA: solutore.exe ha restituito "
                              "il codice -1073741819.");
    for (const std::string& entry : system.journal)
        EXPECT_FALSE(entry.starts_with("DeleteFile")) << entry;
    // The last file in the deletion order is still there, besides no deletion having been asked
    // for.
    EXPECT_TRUE(system.files.contains("RISULTATI\\test9m.dat"));
}

} // namespace
} // namespace orv::testing
