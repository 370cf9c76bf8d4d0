// The solver's whole run in a working folder of its own, one exit code after another.
#include "solver/run_solver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contract/results_folder.h"
#include "frame_fixture.h"
#include "model/input_file.h"
#include "model/unknown_numbering.h"

namespace orv::solver::testing {
namespace {
namespace fs = std::filesystem;
using namespace contract::solver_exit;
using contract::ResultPath;

const std::vector<std::string> kResultFiles = {"risultati.csv", "risultati.txt", "telaio.html",
                                               "telaio_vento.svg", "test9m.dat"};

// A cantilever with a load at its tip.
ModelBuilder Cantilever() {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 3).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.NodalLoad("vento", 2, 10, 0, 0);
    return b;
}

// Two bars in a line, pinned at their far ends and hinged to each other: the middle node drops.
ModelBuilder HingeChain() {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 4, 0).Node(3, 8, 0).Member(1, 1, 2, false, true);
    b.Member(2, 2, 3, true, false).Support(1, 1, 1, 0).Support(3, 1, 1, 0);
    b.NodalLoad("G", 2, 0, -10, 0);
    return b;
}

// A working folder with RISULTATI in it, as the launcher and the preprocessor leave it.
class RunSolverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        directory_ =
            fs::temp_directory_path() / ("orv-solver-" + std::to_string(std::random_device{}()));
        results_ = directory_ / "RISULTATI";
        fs::create_directories(results_);
    }
    void TearDown() override { fs::remove_all(directory_); }

    void PutInput(const ModelBuilder& builder, const model::PreprocessorNotes& notes = {}) {
        std::ofstream out(results_ / "input.dat", std::ios::binary);
        model::WriteInputFile(builder.model(), model::NumberUnknowns(builder.model()), out, notes);
    }
    void Put(const std::string& name, const std::string& text) {
        std::ofstream(results_ / name, std::ios::binary) << text;
    }
    // The folder's files, and folders with a trailing "/", but input.dat.
    std::vector<std::string> Results() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(results_)) {
            const std::string name = entry.path().filename().string();
            if (name != "input.dat") {
                names.push_back(name + (entry.is_directory() ? "/" : ""));
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    int Run() {
        console_.str("");
        return RunSolver(directory_, console_, [] { return std::string("01/02/2026 10:30:00"); });
    }
    // The report with its lines ended by LF alone, whatever the system ends them with.
    std::string Report() const {
        std::ifstream in(results_ / "risultati.txt", std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        std::erase(text, '\r');
        return text;
    }
    bool Said(const std::string& text) const {
        return console_.str().find(text) != std::string::npos;
    }

    fs::path directory_;
    fs::path results_;
    std::ostringstream console_;
};

TEST_F(RunSolverTest, ASoundFrameGetsEveryResultFile) {
    PutInput(Cantilever());
    Put("risultati.txt", "an earlier run's report");
    EXPECT_EQ(Run(), kResultsWritten) << console_.str();
    EXPECT_EQ(Results(), kResultFiles);
    EXPECT_TRUE(Said("Lettura di " + ResultPath("input.dat") + "\n")) << console_.str();
    EXPECT_TRUE(Said("Scrittura di 1 disegno e di " + ResultPath("telaio.html") + "\n"))
        << console_.str();
    EXPECT_TRUE(
        Said("Calcolo completato: risultati.txt, risultati.csv, telaio.html in RISULTATI.\n"))
        << console_.str();
    std::ifstream report(results_ / "risultati.txt", std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(report), {}).find("vento"),
              std::string::npos);
}

// One drawing per case and combination, the index page linking every one, and no drawing of an
// earlier run whose cases had other names.
TEST_F(RunSolverTest, EveryCaseAndCombinationHasItsDrawingAndTheIndexLinksThemAll) {
    ModelBuilder model = Cantilever();
    model.NodalLoad("G/1", 2, 0, -5, 0).NodalLoad("g?1", 2, 0, -1, 0);
    model.Combine("SLU", "vento", 1.5).Combine("SLU", "G/1", 1.3);
    PutInput(model);
    Put("telaio_vecchio.svg", "an earlier run's drawing");
    EXPECT_EQ(Run(), kResultsWritten) << console_.str();
    const std::vector<std::string> drawings = {"telaio_G_1.svg", "telaio_SLU.svg",
                                               "telaio_g_1_2.svg", "telaio_vento.svg"};
    std::vector<std::string> expected = {"risultati.csv", "risultati.txt", "telaio.html"};
    expected.insert(expected.end(), drawings.begin(), drawings.end());
    expected.push_back("test9m.dat");
    EXPECT_EQ(Results(), expected);
    std::ifstream in(results_ / "telaio.html", std::ios::binary);
    const std::string index(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> linked;
    for (std::size_t at = index.find("href=\""); at != std::string::npos;
         at = index.find("href=\"", at + 1)) {
        linked.push_back(index.substr(at + 6, index.find('"', at + 6) - at - 6));
    }
    std::sort(linked.begin(), linked.end());
    linked.erase(std::unique(linked.begin(), linked.end()), linked.end());
    EXPECT_EQ(linked, drawings) << index;
    for (const std::string& d : drawings) {
        EXPECT_NE(index.find("<img src=\"" + d + "\""), std::string::npos) << d;
    }
}

TEST_F(RunSolverTest, AnInputItCannotUseIsNamedAndEarlierResultsGo) {
    std::ostringstream written;
    model::WriteInputFile(Cantilever().model(), model::NumberUnknowns(Cantilever().model()),
                          written);
    std::string changed = written.str();
    const std::string load = "\"vento\" 2 10 ";
    changed.replace(changed.find(load), load.size(), "\"vento\" 2 100 ");
    struct Case {
        const char* name;
        const char* input; // none: no input.dat
        std::string message;
    };
    const Case cases[] = {
        {"missing", nullptr,
         "ERRORE: il file " + ResultPath("input.dat") + " non esiste o non si puo' leggere.\n"},
        {"foreign", "risultati di un altro programma\n",
         "ERRORE: " + ResultPath("input.dat") + " non e' un file di input del solutore"},
        {"changed after the preprocessor", changed.c_str(),
         "ERRORE: " + ResultPath("input.dat") +
             " e' stato modificato: il checksum non corrisponde\n"
             "Eseguire di nuovo il preprocessore (preproc.exe).\nNessun risultato scritto.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(results_ / "input.dat");
        if (c.input != nullptr) {
            Put("input.dat", c.input);
        }
        Put("risultati.csv", "an earlier run's table");
        EXPECT_EQ(Run(), kNotSolved);
        EXPECT_TRUE(Said(c.message)) << console_.str();
        EXPECT_TRUE(Said("Nessun risultato scritto.\n")) << console_.str();
        EXPECT_EQ(Results(), std::vector<std::string>{});
    }
}

TEST_F(RunSolverTest, AFrameFreeToMoveIsNamedAndGetsNoResults) {
    PutInput(HingeChain());
    EXPECT_EQ(Run(), kFrameMoves);
    EXPECT_TRUE(Said("ERRORE: La struttura e' labile")) << console_.str();
    EXPECT_TRUE(Said("  nodo 2: uy (spostamento Y)")) << console_.str();
    EXPECT_EQ(Results(), std::vector<std::string>{});
}

// A beam made rigid with a huge modulus: solved with the warning on the console and near the top
// of the report, or, stiffer still, refused as ill-conditioned; never called free to move.
TEST_F(RunSolverTest, AnIllConditionedFrameIsWarnedOfOrRefusedNeverCalledLabile) {
    PutInput(Portal(1e25));
    EXPECT_EQ(Run(), kNotSolved) << console_.str();
    EXPECT_TRUE(Said("ERRORE: il modello e' numericamente mal condizionato")) << console_.str();
    EXPECT_FALSE(Said("labile")) << console_.str();
    EXPECT_EQ(Results(), std::vector<std::string>{});

    PutInput(Portal(1e19));
    EXPECT_EQ(Run(), kResultsWritten) << console_.str();
    EXPECT_TRUE(Said("\nATTENZIONE: modello mal condizionato, condizionamento stimato "))
        << console_.str();
    const std::string report = Report();
    const std::size_t warning = report.find("\nAVVISI: 1\n  ATTENZIONE: modello mal condizionato");
    EXPECT_LT(warning, report.find("CONVENZIONI")) << report.substr(0, 600);
    EXPECT_TRUE(Said("  Avvisi: 1, elencati in risultati.txt\n")) << console_.str();
}

// The launcher deletes the preprocessor's reports: its warnings reach the user through the
// solver's report, at its head with the run's date and the model file, and the closing summary
// counts them.
TEST_F(RunSolverTest, ThePreprocessorsWarningsAndTheRunAreInTheReportsHeading) {
    PutInput(Cantilever(),
             {1716, {"telaio.csv, riga 4: primo avviso", "secondo avviso\nsu due righe"}});
    EXPECT_EQ(Run(), kResultsWritten) << console_.str();
    const std::string report = Report();
    const std::string heading = "Programma:         ORVANDIS ";
    EXPECT_EQ(report.find(heading), report.find('\n', report.find('\n') + 1) + 2) << report;
    for (const char* line :
         {"\nData e ora:        01/02/2026 10:30:00\n", "\nModello:            (1716 byte)\n",
          "\nAVVISI: 2\n  telaio.csv, riga 4: primo avviso\n"
          "  secondo avviso\n  su due righe\n\nCONVENZIONI\n"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    EXPECT_TRUE(Said("  Avvisi: 2, elencati in risultati.txt\n")) << console_.str();
    EXPECT_FALSE(Said("test9m.dat")) << console_.str();
}

// All or nothing: a result file that cannot be written leaves none of this run's files, no
// temporary, and the cause in the message.
TEST_F(RunSolverTest, AResultFileThatCannotBeWrittenLeavesNoResult) {
    PutInput(Cantilever());
    // A folder where the table belongs: the report is already in place when its rename fails.
    fs::create_directories(results_ / "risultati.csv" / "inside");
    EXPECT_EQ(Run(), kResultsNotWritten);
    EXPECT_TRUE(Said("ERRORE: impossibile scrivere " + ResultPath("risultati.csv") + ": "))
        << console_.str();
    EXPECT_TRUE(Said("Nessun risultato scritto.\n")) << console_.str();
    EXPECT_EQ(Results(), std::vector<std::string>{"risultati.csv/"});
}

#ifdef __linux__
TEST_F(RunSolverTest, AFullDiskIsNamed) {
    PutInput(Cantilever());
    // The drawing's temporary leads to /dev/full, whose every write fails for want of space.
    fs::create_symlink("/dev/full", results_ / "telaio_vento.svg.parziale");
    EXPECT_EQ(Run(), kResultsNotWritten);
    EXPECT_TRUE(Said("Scrittura di 1 disegno e di " + ResultPath("telaio.html") +
                     "\n\nERRORE: impossibile scrivere " + ResultPath("telaio_vento.svg") +
                     ": disco pieno.\nNessun risultato scritto.\n"))
        << console_.str();
    EXPECT_EQ(Results(), std::vector<std::string>{});
}
#endif

} // namespace
} // namespace orv::solver::testing
