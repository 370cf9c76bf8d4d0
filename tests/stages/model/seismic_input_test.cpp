// The seismic sections of the spreadsheet: what they read into, and the placed message of each
// fault.
#include <string>

#include <gtest/gtest.h>

#include "column_model.h"

namespace orv::model {
namespace {

// The trailing numbers are rows of the assembled text, and the expected messages below depend on
// them: a line added here moves every "riga". A section appended directly to kFrame has its title
// on row 20, its column names on 21 and its first item on 22. The load on case G is what lets the
// masses name that case.
const std::string kFrame = kColumn +          // 1-16
                           "CARICHI_NODALI\n" // 17
                           "caso;nodo;Fy\n"   // 18
                           "G;2;-10\n";       // 19

// Masses for the spectra to act on, from a load case and from a node. These six lines also push
// the spectrum header to rows 26 and 27, so with them the first spectrum is on row 28.
const std::string kMasses = "MASSE\n"        // 20
                            "caso;fattore\n" // 21
                            "G;1\n"          // 22
                            "MASSE_NODALI\n" // 23
                            "nodo;m;J\n"     // 24
                            "2;5;0,5\n";     // 25
// The order of the names gives the column numbers in the messages: nome is 1, ag is 3, modi is 11.
// The row numbers hold only when kMasses comes before this header; straight after kFrame it starts
// on row 20.
const std::string kSpectrumHeader =
    "SPETTRO\n"                                                        // 26
    "nome;direzione;ag;F0;Tc;suolo;topografia;q;smorzamento;g;modi\n"; // 27

// The first spectrum leaves its last three cells empty and so shows the defaults: damping 5, g
// 9.81 and 0 modes. It also has direction, soil and topography in lower case. The second gives all
// three explicitly with other values, and its name begins like the section title yet is still read
// as an item.
TEST(SeismicInput, SectionsReadWithTheirDefaults) {
    FaultList faults("telaio.csv");
    const SpreadsheetRead read =
        ReadSpreadsheet(kFrame + kMasses + kSpectrumHeader +
                            "SLV;x;0,25;2,5;0,3;c;t2;3,9;;;\n"
                            "SPETTRO_V;Y;0,1;2,2;0,3;A;T1;1;10;9806,65;4\n",
                        "telaio.csv", faults);
    // Stops here on a fault, since comparing a model read from a faulty text would only add noise.
    ASSERT_TRUE(faults.Empty());
    EXPECT_EQ(read.model.massCases, (std::vector<MassCase>{{"G", 1.0}}));
    EXPECT_EQ(read.model.nodalMasses, (std::vector<NodalMass>{{2, 5.0, 0.5}}));
    // Direction X is expected as horizontal and Y as vertical. Decimal commas become points, so
    // "0,25" is 0.25, and the numbers must match exactly.
    const std::vector<ResponseSpectrum> expected = {
        {"SLV", SpectrumDirection::kHorizontal, 0.25, 2.5, 0.3, SoilCategory::kC, Topography::kT2,
         3.9, 5.0, 9.81, 0},
        {"SPETTRO_V", SpectrumDirection::kVertical, 0.1, 2.2, 0.3, SoilCategory::kA,
         Topography::kT1, 1.0, 10.0, 9806.65, 4}};
    EXPECT_EQ(read.model.spectra, expected);
}

TEST(SeismicInput, EachFaultIsPlaced) {
    // A valid row that most spectrum cases repeat with one cell changed, so that the fault can
    // come only from that cell. The last cell, modi, is left empty.
    const std::string good = "SLV;X;0,25;2,5;0,3;B;T1;3;5;9,81;\n";
    // Bounds are probed from outside: ag is refused at 0 and at 1,5, F0 at 7, Tc and damping at 0,
    // q at 0,5. Faults between rows are placed on the later one and cite the earlier: with G on
    // rows 22 and 23 of the masses, the message is on row 23 and points back to 22. The first case
    // leaves out kMasses, so its spectrum is on row 22 instead of 28.
    const FaultCase cases[] = {
        {kFrame + kSpectrumHeader + good,
         "riga 22: lo spettro \"SLV\" non ha masse su cui agire: dare la sezione MASSE o "
         "MASSE_NODALI"},
        {kFrame + "MASSE_NODALI\nnodo;m\n2;-5\n",
         "riga 22, colonna 2: m: atteso un numero maggiore o uguale a zero, trovato \"-5\""},
        {kFrame + "MASSE_NODALI\nnodo;m;J\n2;5;-1\n", "riga 22, colonna 3: J: atteso un numero "
                                                      "maggiore o uguale a zero"},
        {kFrame + "MASSE\ncaso;fattore\nG;-1\n",
         "riga 22, colonna 2: fattore: atteso un numero maggiore o uguale a zero"},
        {kFrame + "MASSE\ncaso;fattore\nQ;1\n",
         "riga 22, colonna 1: le masse usano il caso \"Q\", che non ha carichi"},
        {kFrame + "MASSE\ncaso;fattore\nG;1\nG;0,3\n",
         "riga 23, colonna 1: caso \"G\" ripetuto nelle masse (gia' alla riga 22)"},
        {kFrame + "MASSE_NODALI\nnodo;m\n9;5\n",
         "riga 22, colonna 1: la massa fa riferimento al nodo 9, che non esiste"},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;1,5;2,5;0,3;B;T1;3;5;9,81;\n",
         "riga 28, colonna 3: ag: atteso un numero maggiore di 0 e non oltre 1, trovato \"1,5\""},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;0;2,5;0,3;B;T1;3;5;9,81;\n",
         "riga 28, colonna 3: ag: atteso un numero maggiore di 0"},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;0,25;7;0,3;B;T1;3;5;9,81;\n",
         "riga 28, colonna 4: F0: atteso un numero da 1 a 5, trovato \"7\""},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;0,25;2,5;0;B;T1;3;5;9,81;\n",
         "riga 28, colonna 5: Tc: atteso un numero maggiore di 0 e non oltre 2"},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;0,25;2,5;0,3;F;T1;3;5;9,81;\n",
         "riga 28, colonna 6: suolo: atteso uno fra \"A\", \"B\", \"C\", \"D\", \"E\", trovato "
         "\"F\""},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;0,25;2,5;0,3;B;T5;3;5;9,81;\n",
         "riga 28, colonna 7: topografia: atteso uno fra \"T1\", \"T2\", \"T3\", \"T4\", trovato "
         "\"T5\""},
        {kFrame + kMasses + kSpectrumHeader + "SLV;Z;0,25;2,5;0,3;B;T1;3;5;9,81;\n",
         "riga 28, colonna 2: direzione: atteso uno fra \"X\", \"Y\", trovato \"Z\""},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;0,25;2,5;0,3;B;T1;0,5;5;9,81;\n",
         "riga 28, colonna 8: q: atteso un numero da 1 a 10, trovato \"0,5\""},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;0,25;2,5;0,3;B;T1;3;0;9,81;\n",
         "riga 28, colonna 9: smorzamento: atteso un numero maggiore di 0 e non oltre 30"},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;0,25;2,5;0,3;B;T1;3;5;-9,81;\n",
         "riga 28, colonna 10: g: atteso un numero maggiore di 0"},
        {kFrame + kMasses + kSpectrumHeader + "SLV;X;0,25;2,5;0,3;B;T1;3;5;9,81;2,5\n",
         "riga 28, colonna 11: modi: atteso un numero intero positivo, trovato \"2,5\""},
        {kFrame + kMasses + kSpectrumHeader + good + good,
         "riga 29, colonna 1: spettro \"SLV\" ripetuto (gia' alla riga 28)"},
        {kFrame + kMasses + kSpectrumHeader + "G;X;0,25;2,5;0,3;B;T1;3;5;9,81;\n",
         "riga 28, colonna 1: lo spettro \"G\" ha il nome di un caso o di una combinazione"},
        {kFrame + kMasses + kSpectrumHeader + good + "SLV2;Y;0,25;2,5;0,3;B;T1;3;5;9810;\n",
         "riga 29, colonna 10: g = 9810 diverso da quello dello spettro \"SLV\" (9.81): le masse "
         "ne usano uno solo"},
    };
    // The control for the table above: the unchanged row, with masses present, must give no fault
    // at all.
    EXPECT_EQ(AllFaults(kFrame + kMasses + kSpectrumHeader + good), "");
    ExpectEachPlaced(cases);
}

} // namespace
} // namespace orv::model
