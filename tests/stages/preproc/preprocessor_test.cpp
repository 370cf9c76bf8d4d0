/*
 * Runs the preprocessor on small semicolon-separated models in a temporary folder and checks its
 * exit code, its console text and the files it leaves in RISULTATI. A test writes its input with
 * Put, calls Run, which captures the console, and then looks at the outcome through Console, Get,
 * Exists or ReadInputFile. The models are built from kModel by appending rows or altering a cell,
 * so the row numbers in the expected messages depend on its length. The last test leaves Run out
 * and calls ReadModelFile directly, to give it a small size limit.
 */
#include "preproc/preprocessor.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "contract/results_folder.h"
#include "model/input_file.h"
#include "preproc/model_file.h"

namespace orv::preproc {
namespace {
namespace fs = std::filesystem;
using namespace contract::preprocessor_exit;

// The text has 22 lines and ends in CARICHI_NODALI: an appended section has its title on row 23,
// its header on 24 and its first data row on 25, while bare appended rows count as further nodal
// loads. Three nodes give 9 displacement components, of which the restraints take 3 + 2, leaving
// the 4 unknowns the tests expect.
const std::string kModel = "NODI\nid;x;y\n1;0;0\n2;0;3,5\n3;4;3,5\n"
                           "MATERIALI\nid;E;nu\n1;210000000;0,3\n"
                           "SEZIONI\nid;A;I\n1;0,01;0,0001\n"
                           "ASTE\nid;nodo_i;nodo_j;materiale;sezione\n1;1;2;1;1\n2;2;3;1;1\n"
                           "VINCOLI\nnodo;ux;uy;rz\n1;1;1;1\n3;1;1;0\n"
                           "CARICHI_NODALI\ncaso;nodo;Fx\nvento;2;10\n";

// A working directory of its own, with RISULTATI in it as the launcher leaves it.
class PreprocessorTest : public testing::Test {
  protected:
    void SetUp() override {
        // The random suffix keeps tests running at the same time in separate processes out of each
        // other's folder.
        directory_ =
            fs::temp_directory_path() / ("orv-preproc-" + std::to_string(std::random_device{}()));
        fs::create_directories(directory_ / "RISULTATI");
    }
    void TearDown() override { fs::remove_all(directory_); }

    // The temporary stream closes at the end of the statement, so the text is written out before
    // Run starts. Binary mode keeps each newline one byte, which the comparison of sourceBytes
    // with the string's size relies on.
    void Put(const std::string& name, const std::string& text) {
        std::ofstream(directory_ / name, std::ios::binary) << text;
    }
    // A file that does not exist reads as an empty string.
    std::string Get(const fs::path& name) {
        std::ifstream in(directory_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const fs::path& name) { return fs::exists(directory_ / name); }
    int Run() {
        // Drops the text of an earlier run, since some tests call Run twice and search only the
        // latest output.
        console_.str("");
        return RunPreprocessor(directory_, console_);
    }
    std::string Console() const { return console_.str(); }

    fs::path directory_;
    std::ostringstream console_;
};

// Joined with the path operator so that string() has the system's own separator, as in the console
// messages that name the check report.
const fs::path kInput = fs::path("RISULTATI") / "input.dat";
const fs::path kModelReport = fs::path("RISULTATI") / "preinput1.txt";
const fs::path kCheckReport = fs::path("RISULTATI") / "preinput2.txt";

TEST_F(PreprocessorTest, ASoundModelGivesTheThreeFiles) {
    Put("portale.csv", kModel);
    EXPECT_EQ(Run(), kModelReady) << Console();
    EXPECT_NE(Console().find("Modello: portale.csv"), std::string::npos) << Console();
    EXPECT_NE(Console().find("Letti 3 nodi, 2 aste"), std::string::npos) << Console();
    EXPECT_NE(Console().find("Controlli superati; incognite: 4"), std::string::npos) << Console();
    EXPECT_NE(Get(kModelReport).find("\n  aste" + std::string(22, ' ') + "2"), std::string::npos);
    EXPECT_NE(Get(kCheckReport).find("Incognite: 4"), std::string::npos);

    std::ifstream in(directory_ / kInput, std::ios::binary);
    // Reading the file back tests the written format as well as the values: 3,5 in the CSV has to
    // come out as 3.5.
    const model::InputFile input = model::ReadInputFile(in);
    EXPECT_EQ(input.model.sourceFile, "portale.csv");
    EXPECT_EQ(input.model.nodes[1].y, 3.5);
    EXPECT_EQ(input.model.loadCases, std::vector<std::string>{"vento"});
    EXPECT_EQ(input.unknowns.count, 4);
    EXPECT_FALSE(Exists(fs::path("RISULTATI") / "input.dat.parziale"));
}

TEST_F(PreprocessorTest, TheKindsOfActionAreEchoedAndHandedToTheSolver) {
    Put("portale.csv", kModel + "CASI\ncaso;tipo;categoria;psi2\nvento;Q;vento;0,1\n"
                                "COMBINAZIONI_NTC\ntipo\nRARA\n");
    EXPECT_EQ(Run(), kModelReady) << Console();
    // The report's lines end as the system ends them.
    std::string report = Get(kModelReport);
    std::erase(report, '\r');
    EXPECT_NE(report.find("\nCASI (1)\n"), std::string::npos) << report;
    // The CASI row gives only psi2, as 0,1; the 0.6 after the category stands nowhere in the
    // input, so the program has to supply it.
    EXPECT_NE(report.find("           Q       vento                      0.6"), std::string::npos)
        << report;
    EXPECT_NE(report.find("\nCOMBINAZIONI_NTC: RARA\n"), std::string::npos) << report;
    const model::InputFile input = [&] {
        // Closed before the next run, which replaces the file.
        std::ifstream in(directory_ / kInput, std::ios::binary);
        return model::ReadInputFile(in);
    }();
    ASSERT_EQ(input.model.caseActions.size(), 1u);
    EXPECT_EQ(input.model.caseActions[0].psi2, 0.1);
    EXPECT_EQ(input.model.families.size(), 1u);
    // Without the sections the report says nothing of them.
    Put("portale.csv", kModel);
    EXPECT_EQ(Run(), kModelReady) << Console();
    EXPECT_EQ(Get(kModelReport).find("\nCASI ("), std::string::npos);
}

// The launcher deletes preinput2.txt after a successful run: the warnings travel in input.dat to
// the solver's report, with the model file's size for its heading.
TEST_F(PreprocessorTest, TheWarningsAndTheFilesSizeGoToTheSolver) {
    // The material has no gamma column, so self-weight is asked for with nothing to weigh: a
    // warning on row 25, and the model is still ready.
    const std::string model = kModel + "PESO_PROPRIO\ncaso;fattore\nvento;1\n";
    Put("portale.csv", model);
    EXPECT_EQ(Run(), kModelReady) << Console();
    EXPECT_NE(Console().find("Avvisi: 1, vedere "), std::string::npos) << Console();
    std::ifstream in(directory_ / kInput, std::ios::binary);
    const model::InputFile input = model::ReadInputFile(in);
    EXPECT_EQ(input.notes.sourceBytes, model.size());
    EXPECT_EQ(input.notes.warnings,
              std::vector<std::string>{"portale.csv, riga 25: peso proprio richiesto, ma nessun "
                                       "materiale ha gamma: il peso e' nullo"});
}

TEST_F(PreprocessorTest, AFaultyModelIsListedAndGetsNoInputFile) {
    Put("telaio.csv", kModel + "CARICHI_ASTE\nasta;tipo;direzione;q_i\n7;distribuito;Y;x\n");
    Put(kInput.string(), "an input.dat of an earlier run");
    EXPECT_EQ(Run(), kModelFaulty);
    // Both faults are in one row, in column order: an unreadable q_i does not stop the check of
    // the member reference.
    EXPECT_NE(Console().find("Errori nel modello: 2\n"
                             "  telaio.csv, riga 25, colonna 1: il carico fa riferimento "
                             "all'asta 7, che non esiste\n"
                             "  telaio.csv, riga 25, colonna 4: q_i: atteso un numero, "
                             "trovato \"x\"\n"),
              std::string::npos)
        << Console();
    // The stale input.dat has to go too, or a solver started next would find the earlier model.
    EXPECT_FALSE(Exists(kInput));
    EXPECT_NE(Get(kCheckReport).find("riga 25, colonna 4: q_i"), std::string::npos);
    EXPECT_TRUE(Exists(kModelReport));
}

// Rows the text takes in an 80-column console, where a line that fills the width wraps.
int ScreenRows(const std::string& text) {
    int rows = 0;
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos;
         from = end + 1) {
        // A line of 79 characters takes one row, 79 / 80 + 1 = 1, and one of 80 takes two. Text
        // after the last newline is not counted.
        rows += static_cast<int>(end - from) / 80 + 1;
    }
    return rows;
}

// A refused material row that every member refers to, and many faulty rows: the causes come
// first, the faults that follow from them are one line, and it all stays on the first screen of
// an 80 x 25 window with the launcher's seven closing rows after it.
TEST_F(PreprocessorTest, ManyFaultsFitTheFirstScreenCausesFirst) {
    std::string model = kModel;
    // The 15 characters replaced are the whole material row; making its id 1x gets material 1
    // refused without moving any later row.
    model.replace(model.find("1;210000000;0,3"), 15, "1x;210000000;0,3");
    // These become rows 23 to 52 of the nodal loads, each naming node 0, which is refused. With
    // the material and the two members that refer to it, that makes 30 + 1 + 2 = 33 faults.
    for (int k = 0; k < 30; ++k) {
        model += "8;0;0\n";
    }
    Put("telaio.csv", model);
    EXPECT_EQ(Run(), kModelFaulty);
    const std::string console = Console();
    EXPECT_LE(ScreenRows(console), 25 - 7) << console;
    EXPECT_NE(console.find("Errori nel modello: 33\n  telaio.csv, riga 8, colonna 1: id: atteso un "
                           "numero intero positivo, trovato \"1x\""),
              std::string::npos)
        << console;
    EXPECT_NE(console.find(": elenco in " + kCheckReport.string()), std::string::npos) << console;
    // Rows 14 and 15 are the two members, whose only fault is the reference to the refused
    // material.
    EXPECT_NE(console.find("  telaio.csv: altri 2 errori (righe 14-15) seguono dagli errori sopra "
                           "e spariscono correggendo quelli\n"),
              std::string::npos)
        << console;
    EXPECT_NE(Get(kCheckReport).find("riga 52, colonna 2: nodo"), std::string::npos);
}

// a.CSV counts as a candidate in spite of its capitals, while note.txt is passed over although it
// holds a sound model.
TEST_F(PreprocessorTest, TheModelIsFoundOrWhatWasFoundIsListed) {
    Put("b.csv", "x");
    Put("a.CSV", "x");
    Put("note.txt", kModel);
    EXPECT_EQ(Run(), kCannotRun);
    EXPECT_NE(Console().find("Errore: nella cartella corrente ci sono 2 file .csv (a.CSV, "
                             "b.csv) e nessuno si chiama telaio.csv"),
              std::string::npos)
        << Console();
    // Now there are three candidates, but the name decides, whatever its capitals.
    Put("Telaio.csv", kModel);
    EXPECT_EQ(Run(), kModelReady) << Console();
    EXPECT_NE(Console().find("Modello: Telaio.csv"), std::string::npos);
}

TEST_F(PreprocessorTest, NoModelFileIsSaid) {
    EXPECT_EQ(Run(), kCannotRun);
    EXPECT_NE(Console().find("Errore: nessun file .csv nella cartella corrente"), std::string::npos)
        << Console();
}

TEST_F(PreprocessorTest, AMissingResultsDirectoryIsSaid) {
    fs::remove_all(directory_ / "RISULTATI");
    Put("telaio.csv", kModel);
    EXPECT_EQ(Run(), kCannotRun);
    EXPECT_NE(Console().find("Errore: manca la cartella RISULTATI nella cartella corrente"),
              std::string::npos)
        << Console();
}

// The model is sound, so the failed report alone has to keep input.dat from being written, and the
// partial report has to be cleared away.
TEST_F(PreprocessorTest, AReportThatCannotBeWrittenStopsTheRun) {
    Put("telaio.csv", kModel);
    // A folder where the report belongs: it cannot be replaced.
    fs::create_directories(directory_ / kCheckReport / "inside");
    EXPECT_EQ(Run(), kCannotRun);
    EXPECT_NE(Console().find("Errore: impossibile scrivere " + kCheckReport.string() + ": "),
              std::string::npos)
        << Console();
    EXPECT_FALSE(Exists(kInput));
    EXPECT_FALSE(Exists(fs::path("RISULTATI") / "preinput2.txt.parziale"));
}

// The limit is a parameter, so 2000 bytes are enough to exceed it. The message counts in whole
// megabytes and shows both 2000 and 1000 bytes as 1, not 0.
TEST_F(PreprocessorTest, AnOversizedFileIsRefusedBeforeReading) {
    Put("telaio.csv", std::string(2000, '#'));
    try {
        ReadModelFile(directory_ / "telaio.csv", 1000);
        // Reached only if nothing was thrown; the exception is caught by hand so that its message
        // can be compared.
        FAIL() << "accepted";
    } catch (const StopError& error) {
        EXPECT_STREQ(error.what(),
                     "telaio.csv e' troppo grande (1 MB; al massimo 1 MB): non sembra un modello");
    }
}

} // namespace
} // namespace orv::preproc
