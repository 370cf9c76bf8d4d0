#include "model/input_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>
#include <streambuf>

#include <gtest/gtest.h>

#include "model/crc32.h"

namespace orv::model {
namespace {

// A model with an item of every kind, odd texts and numbers that are hard to write exactly.
// Every field of every kind differs from its default in some item (the dialect too, though no
// spreadsheet writes that pair): a field that the file forgets cannot read back equal.
Model SampleModel() {
    Model m;
    m.sourceFile = "telaio \"nuovo\" \\ prova.csv";
    m.dialect = {',', ','};
    m.nodes = {{1, 0.0, 0.0}, {2, 0.1, 3.0000000000000004}, {7, -1e-310, 1.7976931348623157e308}};
    m.materials = {{1, 210e6, 210e6 / 2.6, 78.5}};
    m.sections = {{3, 0.0042, 1.2345678901234567e-5, 0.0035}};
    m.members = {{10, 1, 2, 1, 3, false, true}, {11, 2, 7, 1, 3, true, false}};
    m.restraints = {{1, true, true, true}};
    m.springs = {{7, 2.5e3, 1e4, 0.0}, {2, 0.0, 0.0, 7.5e2}};
    m.loadCases = {"G1", "Q \"vento\"\nriga", "caff\xc3\xa8"};
    m.settlements = {{"G1", 1, 0.002, -0.01, -1e-3}};
    m.nodalLoads = {{"Q \"vento\"\nriga", 2, 10.0, -0.0, 1.0 / 3.0}, {"G1", 7, 0.0, -20.0, 0.0}};
    m.memberLoads = {
        {"G1", 10, MemberLoadKind::kDistributed, LoadDirection::kGlobalY, -5, -7, 0},
        {"caff\xc3\xa8", 11, MemberLoadKind::kPoint, LoadDirection::kLocalX, 2, 0, 1.5},
        {"G1", 11, MemberLoadKind::kPoint, LoadDirection::kLocalY, 1, 0, 0.5},
        {"G1", 10, MemberLoadKind::kDistributed, LoadDirection::kGlobalX, 1, 1, 0}};
    m.selfWeights = {{"G1", 1.0}};
    m.combinations = {{"SLU", "G1", 1.3}, {"SLU", "Q \"vento\"\nriga", 1.5}};
    m.caseActions = {
        {"G1", ActionType::kG2, VariableCategory::kNone, 0.0, 0.0, 0.0, 1.3, 0.8},
        {"Q \"vento\"\nriga", ActionType::kQ, VariableCategory::kSnowHigh, 0.1, 0.2, 0.3, 1.4, 0.1},
        {"caff\xc3\xa8", ActionType::kP, VariableCategory::kNone, 0.0, 0.0, 0.0, 1.0, 0.9}};
    m.families = {{CombinationFamily::kFrequent}, {CombinationFamily::kSeismic}};
    m.units = {{"kN", "m"}};
    return m;
}

// The sample with masses and spectra, every field away from its default.
Model SeismicSample() {
    Model m = SampleModel();
    m.massCases = {{"G1", 1.0}, {"caff\xc3\xa8", 0.3}};
    m.nodalMasses = {{7, 12.5, 0.75}};
    m.spectra = {{"SLV \"x\"", SpectrumDirection::kHorizontal, 0.2617, 2.417, 0.335,
                  SoilCategory::kD, Topography::kT3, 3.9, 7.5, 9806.65, 17},
                 {"SLV v", SpectrumDirection::kVertical, 0.1, 2.2, 0.3, SoilCategory::kE,
                  Topography::kT4, 1.5, 5.0, 9.81, 0}};
    return m;
}

UnknownNumbering SampleUnknowns() {
    UnknownNumbering u;
    u.ofNode = {{kRestrained, kRestrained, kRestrained}, {0, 1, 2}, {3, 4, kNoStiffness}};
    u.count = 5;
    return u;
}

PreprocessorNotes SampleNotes() {
    return {1716, {"telaio.csv, riga 3: nodo \"2\" vicino", "il modello non ha carichi"}};
}

std::string Written(const Model& model, const UnknownNumbering& unknowns,
                    const PreprocessorNotes& notes = {}) {
    std::ostringstream out;
    WriteInputFile(model, unknowns, out, notes);
    return out.str();
}

InputFile ReadBack(const std::string& text) {
    std::istringstream in(text);
    return ReadInputFile(in);
}

TEST(InputFile, ModelUnknownsAndNotesReadBackAsWritten) {
    const InputFile file = ReadBack(Written(SampleModel(), SampleUnknowns(), SampleNotes()));
    EXPECT_EQ(file.model, SampleModel());
    EXPECT_EQ(file.unknowns, SampleUnknowns());
    EXPECT_EQ(file.notes, SampleNotes());
}

// The seismic block is written only for a model that has one: any other's file stays as it was.
TEST(InputFile, MassesAndSpectraReadBackAsWrittenAndOnlyWhenGiven) {
    EXPECT_EQ(ReadBack(Written(SeismicSample(), SampleUnknowns())).model, SeismicSample());
    Model onlySpectra = SampleModel();
    onlySpectra.spectra = SeismicSample().spectra;
    EXPECT_EQ(ReadBack(Written(onlySpectra, SampleUnknowns())).model, onlySpectra);
    EXPECT_EQ(Written(SampleModel(), SampleUnknowns()).find("masses"), std::string::npos);
}

// The files of models without design combinations stay as they were before such models existed.
TEST(InputFile, DesignBlocksOnlyInModelsThatAskForThem) {
    Model plain = SampleModel();
    plain.caseActions.clear();
    plain.families.clear();
    const std::string text = Written(plain, SampleUnknowns());
    EXPECT_EQ(text.find("case_actions"), std::string::npos);
    EXPECT_EQ(text.find("families"), std::string::npos);
    EXPECT_EQ(ReadBack(text).model, plain);
    Model familiesOnly = SampleModel();
    familiesOnly.caseActions.clear();
    EXPECT_EQ(ReadBack(Written(familiesOnly, SampleUnknowns())).model, familiesOnly);
}

// The blocks a model has only when it uses temperatures, couples or stability checks.
TEST(InputFile, ThermalLoadsCouplesAndStabilityReadBackAsWritten) {
    Model m = SampleModel();
    m.materials.push_back({2, 30e6, 12.5e6, 25.0, 1.2e-5});
    m.sections.front().h = 0.35;
    m.memberLoads.push_back(
        {"G1", 10, MemberLoadKind::kCouple, LoadDirection::kLocalY, -4.5, 0, 0.25});
    m.thermalLoads = {{"caff\xc3\xa8", 11, 15.0, -0.0}, {"G1", 10, 0.0, 7.5}};
    m.stability = {{"SLU", true}, {"G1", false}};
    const std::string text = Written(m, SampleUnknowns());
    for (const char* block : {"thermal_expansion 2\n0\n1.2e-05\n", "section_depths 1\n0.35\n",
                              "thermal_loads 2\n", "stability 2\n\"SLU\" 1\n"}) {
        EXPECT_NE(text.find(block), std::string::npos) << block;
    }
    EXPECT_EQ(ReadBack(text).model, m);
    EXPECT_EQ(Written(SampleModel(), SampleUnknowns()).find("thermal"), std::string::npos);
}

TEST(InputFile, NumbersReadBackBitForBit) {
    const double hard[] = {0.1,
                           -0.0,
                           1.0 / 3.0,
                           5e-324,
                           2.2250738585072009e-308,
                           std::numeric_limits<double>::max(),
                           -std::numeric_limits<double>::min(),
                           123456789.12345678,
                           0.30000000000000004,
                           std::nextafter(1.0, 2.0)};
    Model model;
    for (const double x : hard) {
        model.nodes.push_back({static_cast<int>(model.nodes.size()) + 1, x, -x});
    }
    UnknownNumbering unknowns;
    unknowns.ofNode.assign(model.nodes.size(), {kNoStiffness, kNoStiffness, kNoStiffness});
    const InputFile file = ReadBack(Written(model, unknowns));
    ASSERT_EQ(file.model.nodes.size(), model.nodes.size());
    for (std::size_t k = 0; k < model.nodes.size(); ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(file.model.nodes[k].x),
                  std::bit_cast<std::uint64_t>(model.nodes[k].x))
            << model.nodes[k].x;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(file.model.nodes[k].y),
                  std::bit_cast<std::uint64_t>(model.nodes[k].y))
            << model.nodes[k].y;
    }
}

TEST(InputFile, FirstLineNamesFormatAndVersion) {
    EXPECT_EQ(Written(Model{}, UnknownNumbering{}).substr(0, 17), "ORVANDIS-INPUT 3\n");
}

// The file without its last line, the checksum.
std::string Unsealed(const std::string& text) {
    return text.substr(0, text.rfind('\n', text.size() - 2) + 1);
}

// The text with a checksum line that holds for it, as the preprocessor would seal it: how the
// tests reach the faults that only a preprocessor gone wrong could write.
std::string Sealed(const std::string& text) {
    Crc32 crc;
    crc.Add(text);
    char line[32];
    std::snprintf(line, sizeof line, "checksum %08x\n", static_cast<unsigned>(crc.Value()));
    return text + line;
}

// A written file with its first `from` replaced by `to`, sealed again.
std::string Resealed(const std::string& written, const std::string& from, const std::string& to) {
    std::string text = Unsealed(written);
    text.replace(text.find(from), from.size(), to);
    return Sealed(text);
}

// The last line holds the CRC-32 of every byte before it, as eight lowercase hex digits: the
// value of any other program's CRC-32 (Python: "%08x" % zlib.crc32(text)).
TEST(InputFile, LastLineIsTheChecksumOfTheRest) {
    EXPECT_EQ(Written(Model{}, UnknownNumbering{}),
              "ORVANDIS-INPUT 3\nsource \"\"\ndialect \";\" \".\"\nnodes 0\nmaterials 0\n"
              "sections 0\nmembers 0\nrestraints 0\nsprings 0\ncases 0\nsettlements 0\n"
              "nodal_loads 0\nmember_loads 0\nself_weights 0\ncombinations 0\nunknowns 0\n"
              "units 0\nsource_bytes 0\nwarnings 0\nend\n"
              "checksum 1427e073\n");
}

std::string ErrorOf(const std::string& text) {
    try {
        ReadBack(text);
    } catch (const InputFileError& error) {
        return error.what();
    }
    return "(accepted)";
}

constexpr std::string_view kNoChecksum = "input.dat e' incompleto o modificato: manca il checksum\n"
                                         "Eseguire di nuovo il preprocessore (preproc.exe).";
constexpr std::string_view kWrongChecksum =
    "input.dat e' stato modificato: il checksum non corrisponde\n"
    "Eseguire di nuovo il preprocessore (preproc.exe).";

// Every cut of the file at a line end is refused: a solver never works on part of a model.
TEST(InputFile, EveryTruncationIsRefused) {
    const std::string text = Written(SampleModel(), SampleUnknowns());
    for (std::size_t cut = text.find('\n'); cut + 1 < text.size(); cut = text.find('\n', cut + 1)) {
        EXPECT_EQ(ErrorOf(text.substr(0, cut + 1)), kNoChecksum) << "cut at " << cut;
    }
}

TEST(InputFile, RefusalsSayWhy) {
    const std::string good = Written(SampleModel(), SampleUnknowns());
    struct Case {
        std::string text;
        std::string words;
    };
    const Case cases[] = {
        {"", "e' vuoto"},
        {"\n \n", "e' vuoto"},
        {"nodes 0\n", "non e' un file di input del solutore"},
        {"ORVANDIS-INPUT 1\nsource \"x\"\n", "versione 1 del formato, questo solutore legge la "
                                             "versione 3"},
        {Sealed(good.substr(0, good.find("members"))),
         "riga 12: atteso \"members\", trovato \"checksum\""},
        {"ORVANDIS-INPUT", "troncato: manca versione dopo la riga 1"},
        {Sealed(Unsealed(good) + "altro\n"), "riga 55: atteso \"checksum\", trovato \"altro\""},
        {Sealed(good), "riga 56: testo dopo il checksum"},
        {Sealed("ORVANDIS-INPUT 3\nsource \"x\"\ndialect \";\" \",\"\nnodes 1\n1 0,5 0\n"),
         "riga 5: x non e' un numero: \"0,5\""},
        {Sealed("ORVANDIS-INPUT 3\nsource \"x\"\ndialect \";\" \",\"\nnodes 99999999\n1 0 0\n"),
         "troppi elementi"},
        {Sealed("ORVANDIS-INPUT 3\nsource \"x\ndialect"), "testo non chiuso"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(ErrorOf(c.text).find(c.words), std::string::npos)
            << ErrorOf(c.text) << "\nfor: " << c.text.substr(0, 60);
    }
}

// A stream that cannot tell its length, as a pipe.
class PipeBuffer : public std::streambuf {
  public:
    explicit PipeBuffer(std::string text) : text_(std::move(text)) {
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

  private:
    std::string text_;
};

std::string PipedErrorOf(const std::string& text) {
    PipeBuffer pipe(text);
    std::istream in(&pipe);
    try {
        ReadInputFile(in);
    } catch (const InputFileError& error) {
        return error.what();
    }
    return "(accepted)";
}

// A file changed after the preprocessor wrote it is refused by its checksum, whatever else the
// change broke or left whole; the numbering of the unknowns is checked apart, since a checksum
// only says that the preprocessor wrote the file, not that it wrote it right. The sample's
// unknowns: count 5 on line 39, the nodes' numbers "-1 -1 -1", "0 1 2", "3 4 -2" below it.
TEST(InputFile, ChangedFilesAndBrokenNumberingsAreRefused) {
    const std::string good = Written(SampleModel(), SampleUnknowns());
    std::string changedDigit = good;
    changedDigit.replace(changedDigit.find("80769230.76923077"), 17, "80769230.76923078");
    std::string swapped = good;
    swapped.replace(swapped.find("\n3 4 -2\n"), 8, "\n4 3 -2\n");
    std::string longer = good;
    longer.replace(longer.find("nodes 3\n"), 8, "nodes 99999999\n");
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"count far too large", Resealed(good, "unknowns 5\n", "unknowns 2147483647\n"),
         "input.dat, riga 46: numero di incognite 2147483647 oltre tre per nodo (3 nodi)"},
        {"count too large for the nodes", Resealed(good, "unknowns 5\n", "unknowns 1005\n"),
         "input.dat, riga 46: numero di incognite 1005 oltre tre per nodo (3 nodi)"},
        {"count one too large", Resealed(good, "unknowns 5\n", "unknowns 6\n"),
         "input.dat, riga 46: nessuna incognita ha il numero 5 (le 6 incognite vanno da 0 a 5)"},
        {"a gap", Resealed(good, "\n3 4 -2\n", "\n3 -2 -2\n"),
         "input.dat, riga 46: nessuna incognita ha il numero 4 (le 5 incognite vanno da 0 a 4)"},
        {"a number repeated", Resealed(good, "\n3 4 -2\n", "\n3 3 -2\n"),
         "input.dat, riga 49: incognita 3 numerata due volte"},
        {"a number outside the count", Resealed(good, "\n3 4 -2\n", "\n3 5 -2\n"),
         "input.dat, riga 49: numero di incognita non valido: \"5\""},
        {"a changed digit, checksum kept", changedDigit, std::string(kWrongChecksum)},
        {"a valid numbering swapped, checksum kept", swapped, std::string(kWrongChecksum)},
        {"a change that breaks the reading, checksum kept", longer, std::string(kWrongChecksum)},
        {"checksum line missing", Unsealed(good), std::string(kNoChecksum)},
        {"checksum line in other digits", Unsealed(good) + "checksum 0x12345\n",
         std::string(kNoChecksum)},
        {"truncated", good.substr(0, good.size() / 2), std::string(kNoChecksum)},
        {"saved by an editor with CR LF",
         Unsealed(good) + good.substr(Unsealed(good).size(), 17) + "\r\n",
         std::string(kNoChecksum)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf(c.text), c.message) << c.name;
        EXPECT_EQ(PipedErrorOf(c.text), c.message) << c.name << ", read from a pipe";
    }
}

// Whole numbers read as std::from_chars reads them, however many digits they have: leading zeros
// and all, and refused when too large for a long long rather than wrapped round (2^64 + 4 would
// wrap to the valid 4).
TEST(InputFile, WholeNumbersOfAnyLengthReadAsFromChars) {
    const std::string good = Written(SampleModel(), SampleUnknowns());
    for (const char* four : {"0004", "000000000000000004", "0000000000000000004"}) {
        const std::string text = Resealed(good, "\n3 4 -2\n", std::string("\n3 ") + four + " -2\n");
        EXPECT_EQ(ReadBack(text).unknowns, SampleUnknowns()) << four;
    }
    for (const char* wrong : {"18446744073709551620", "9223372036854775812", "+4", "4-", "-0x4"}) {
        const std::string text =
            Resealed(good, "\n3 4 -2\n", std::string("\n3 ") + wrong + " -2\n");
        EXPECT_EQ(ErrorOf(text),
                  std::string("input.dat, riga 49: numero di incognita non valido: \"") + wrong +
                      "\"");
    }
}

// A model whose file runs to some hundreds of kilobytes, most of it nodal loads with escapes in
// their case name; `padding` lengthens the first line, so that every record lies a little
// further into the file.
Model LargeModel(std::size_t padding) {
    Model m = SampleModel();
    m.sourceFile += std::string(padding, 'p');
    m.nodalLoads.assign(5000, m.nodalLoads.front());
    return m;
}

// The file is read in blocks: wherever a block ends, inside a number, a quoted text or an
// escape, the records read back whole.
TEST(InputFile, RecordsCutWhereverTheReadingBlocksEndReadBackWhole) {
    const std::size_t record = Written(LargeModel(0), SampleUnknowns()).size() / 5000 + 1;
    for (std::size_t padding = 0; padding <= record; ++padding) {
        const Model model = LargeModel(padding);
        const InputFile file = ReadBack(Written(model, SampleUnknowns()));
        EXPECT_EQ(file.model, model) << "padding " << padding;
        EXPECT_EQ(file.unknowns, SampleUnknowns()) << "padding " << padding;
    }
}

// A count is measured against the rest of the whole file, not against what has been read of it.
TEST(InputFile, CountsAreMeasuredAgainstTheRestOfTheFile) {
    Model many;
    UnknownNumbering unknowns;
    for (int id = 1; id <= 70000; ++id) {
        many.nodes.push_back({id, 0.0, 0.0});
        unknowns.ofNode.push_back({kNoStiffness, kNoStiffness, kNoStiffness});
    }
    EXPECT_EQ(ReadBack(Written(many, unknowns)).model, many);

    const std::string written = Written(LargeModel(0), SampleUnknowns());
    const std::string text = Resealed(written, "nodal_loads 5000\n",
                                      "nodal_loads " + std::to_string(written.size()) + "\n");
    EXPECT_NE(ErrorOf(text).find("troppi elementi in \"nodal_loads\""), std::string::npos)
        << ErrorOf(text);
}

TEST(InputFile, FaultsDeepInALargeFileNameTheirLine) {
    std::string text = Written(LargeModel(0), SampleUnknowns());
    const std::size_t at = text.rfind(" 10 -0 ");
    text.replace(at, 7, " 10 x ");
    text = Sealed(Unsealed(text));
    const auto line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
    EXPECT_EQ(ErrorOf(text),
              "input.dat, riga " + std::to_string(line) + ": Fy non e' un numero: \"x\"");
}

TEST(InputFile, StreamOfUnknownLengthIsReadLikeAFile) {
    const Model model = LargeModel(3);
    PipeBuffer pipe(Written(model, SampleUnknowns()));
    std::istream in(&pipe);
    EXPECT_EQ(ReadInputFile(in).model, model);

    PipeBuffer tooMany(
        Sealed("ORVANDIS-INPUT 3\nsource \"x\"\ndialect \";\" \",\"\nnodes 99\n1 0 0\n"));
    std::istream tooManyIn(&tooMany);
    try {
        ReadInputFile(tooManyIn);
        ADD_FAILURE() << "accepted";
    } catch (const InputFileError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "input.dat, riga 4: troppi elementi in \"nodes\" per la lunghezza del file");
    }
}

} // namespace
} // namespace orv::model
