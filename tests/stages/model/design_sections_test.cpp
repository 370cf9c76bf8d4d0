// The sections that ask for the code's design combinations: CASI and COMBINAZIONI_NTC read with
// the code's factors where the row gives none, and every fault of them placed.
#include "column_model.h"

#include <string>

#include <gtest/gtest.h>

namespace orv::model {
namespace {

// A column with three load cases, rows 19 to 21; CASI starts at row 22, its rows at 24.
const std::string kLoaded = kColumn +                                                    // 1-16
                            "CARICHI_NODALI\ncaso;nodo;Fx;Fy\n"                          // 17-18
                            "G;2;0;-10\nQ;2;0;-5\nW;2;3;0\n"                             // 19-21
                            "CASI\n"                                                     // 22
                            "caso;tipo;categoria;psi0;psi1;psi2;gamma_sfav;gamma_fav\n"; // 23

// The rows of cases start at row 24 and after follows them directly. With the usual three cases it
// starts at row 27, which is how the expected rows below are counted.
std::string Model(const std::string& cases, const std::string& after = "") {
    return kLoaded + cases + after;
}

TEST(DesignSections, FactorsComeFromTheCategoryAndTheCodeUnlessGiven) {
    FaultList faults("telaio.csv");
    // Three degrees of filling in. G gives only its unfavourable factor and takes 0.8 for the
    // other; Q gives only psi1, 0.4, and takes 0.7 and 0.6 from category C; W gives all five, so
    // none of its category's values show. The lower-case slu is accepted as a family name here.
    const SpreadsheetRead read =
        ReadSpreadsheet(Model("G;G2;;;;;1,3;\nQ;Q;C;;0,4;;;\nW;Q;K;0,1;0,2;0,3;1,2;0,1\n",
                              "COMBINAZIONI_NTC\ntipo\nslu\nQUASI_PERMANENTE\n"),
                        "telaio.csv", faults);
    ASSERT_TRUE(faults.Empty());
    const std::vector<CaseAction> expected = {
        {"G", ActionType::kG2, VariableCategory::kNone, 0.0, 0.0, 0.0, 1.3, 0.8},
        {"Q", ActionType::kQ, VariableCategory::kC, 0.7, 0.4, 0.6, 1.5, 0.0},
        {"W", ActionType::kQ, VariableCategory::kK, 0.1, 0.2, 0.3, 1.2, 0.1}};
    EXPECT_EQ(read.model.caseActions, expected);
    const std::vector<FamilyRequest> families = {{CombinationFamily::kUltimate},
                                                 {CombinationFamily::kQuasiPermanent}};
    EXPECT_EQ(read.model.families, families);
}

TEST(DesignSections, TheSeismicFamilyComesWithASpectrum) {
    // The same family without SPETTRO is refused in the next test. Here the spectrum stands after
    // the section that needs it, so the check cannot depend on SPETTRO coming first.
    EXPECT_EQ(AllFaults(Model("G;G1\nQ;Q;B\nW;Q;vento\n",
                              "COMBINAZIONI_NTC\ntipo\nSISMICA\n"
                              "SPETTRO\nnome;direzione;ag;F0;Tc;suolo;topografia;q\n"
                              "SLV;X;0,25;2,5;0,3;B;T1;3\n")),
              "");
}

TEST(DesignSections, EachFaultIsPlaced) {
    const std::string sound = "G;G1\nQ;Q;B\nW;Q;vento\n";
    // The expected rows follow from the text: sound fills 24 to 26, so a fourth case is at 27, and
    // a COMBINAZIONI_NTC section after sound has its title at 27, its header at 28 and its
    // families from 29. A case that CASI lacks is placed at its load instead, W at row 21. A
    // variable action with category I, or with none, must give all three psi values itself.
    const FaultCase cases[] = {
        {Model("G;G1\nQ;Q;B\n"),
         "riga 21, colonna 1: il caso \"W\" manca nella sezione CASI (riga 22)"},
        {Model(sound + "Q;Q;A\n"), "riga 27, colonna 1: caso \"Q\" ripetuto (gia' alla riga 25)"},
        {Model(sound + "S;Q;neve\n"), "riga 27, colonna 1: il caso \"S\" non ha carichi"},
        {Model("G;G3\nQ;Q;B\nW;Q;vento\n"),
         "riga 24, colonna 2: tipo: atteso uno fra \"G1\", \"G2\", \"P\", \"Q\", trovato \"G3\""},
        {Model("G;G1\nQ;Q;Z\nW;Q;vento\n"),
         "riga 25, colonna 3: categoria: atteso uno fra \"A\", \"B\""},
        {Model("G;G1;A\nQ;Q;B\nW;Q;vento\n"),
         "riga 24, colonna 3: categoria: la categoria vale solo per le azioni variabili"},
        {Model("G;G1\nQ;Q;B;1,2\nW;Q;vento\n"),
         "riga 25, colonna 4: psi0: atteso un coefficiente psi fra 0 e 1, trovato \"1,2\""},
        {Model("G;G1\nQ;Q;B;;-0,1\nW;Q;vento\n"),
         "riga 25, colonna 5: psi1: atteso un coefficiente psi fra 0 e 1"},
        {Model("G;G1\nQ;Q;I;0,7;0,5\nW;Q;vento\n"),
         "riga 25, colonna 3: categoria: con la categoria I vanno dati psi0, psi1 e psi2"},
        {Model("G;G1\nQ;Q\nW;Q;vento\n"),
         "riga 25, colonna 3: categoria: senza categoria vanno dati psi0, psi1 e psi2"},
        {Model("G;G1;;0,5\nQ;Q;B\nW;Q;vento\n"),
         "riga 24, colonna 4: psi0: i coefficienti psi valgono solo per le azioni variabili"},
        {Model("G;G1;;;;;-1\nQ;Q;B\nW;Q;vento\n"),
         "riga 24, colonna 7: gamma_sfav: atteso un numero maggiore o uguale a zero"},
        {Model(sound, "COMBINAZIONI_NTC\ntipo\nSLU\nSLE\n"),
         "riga 30, colonna 1: tipo: atteso uno fra \"SLU\", \"RARA\", \"FREQUENTE\", "
         "\"QUASI_PERMANENTE\", \"SISMICA\", trovato \"SLE\""},
        {Model(sound, "COMBINAZIONI_NTC\ntipo\nRARA\nrara\n"),
         "riga 30, colonna 1: famiglia RARA ripetuta (gia' alla riga 29)"},
        {Model(sound, "COMBINAZIONI_NTC\ntipo\nSISMICA\n"),
         "riga 29, colonna 1: la combinazione SISMICA richiede l'analisi sismica (sezione "
         "SPETTRO)"},
        {Model("").substr(0, Model("").find("CASI")) + "COMBINAZIONI_NTC\ntipo\nSLU\n",
         "riga 22: la sezione COMBINAZIONI_NTC richiede la sezione CASI"},
    };
    std::string many;
    // With G, Q and W at rows 24 to 26, C0 to C64 take rows 27 to 91. The limit is 64 cases, so
    // the fault falls on the 65th, at row 24 + 64 = 88. The added cases carry no loads and give
    // faults of their own, so the text is searched for this one.
    for (int k = 0; k < 65; ++k) {
        many += 'C';
        many += std::to_string(k);
        many += ";G1\n";
    }
    ExpectEachPlaced(cases);
    EXPECT_NE(AllFaults(Model(sound + many))
                  .find("riga 88, colonna 1: le combinazioni della norma "
                        "si generano per al piu' 64 casi"),
              std::string::npos);
    EXPECT_EQ(AllFaults(Model(sound, "COMBINAZIONI_NTC\ntipo\nSLU\nFREQUENTE\n")), "");
}

// A stability check may name a family of the code's combinations that the model generates; a
// combination written by hand under a family's name is that combination, CASI or not.
TEST(DesignSections, AStabilityCheckNamesOnlyAFamilyTheModelGenerates) {
    const std::string sound = "G;G1\nQ;Q;B\nW;Q;vento\n";                 // 24-26
    const std::string check = "STABILITA\ncombinazione;secondo_ordine\n"; // 27-28 without more
    const std::string spectrum = "SPETTRO\nnome;direzione;ag;F0;Tc;suolo;topografia;q\n"
                                 "S;X;0,1;2,2;0,3;A;T1;1\n";
    // Cuts the text just before CASI, which leaves rows 1 to 21; whatever is appended starts at
    // row 22.
    const std::string uncased = Model("").substr(0, Model("").find("CASI"));
    // Four ways for a name to be accepted: CASI alone makes the four families other than SISMICA
    // available, SPETTRO adds SISMICA, a COMBINAZIONI_NTC list allows what it names, and a
    // combination written by hand is found without CASI.
    for (const std::string& text :
         {Model(sound, check + "SLU;1\nRARA\nFREQUENTE\nQUASI_PERMANENTE;1\n"),
          Model(sound, spectrum + check + "SISMICA\n"),
          Model(sound, "COMBINAZIONI_NTC\ntipo\nFREQUENTE\n" + check + "FREQUENTE\n"),
          uncased + "COMBINAZIONI\nnome;caso;coefficiente\nSLU;G;1,3\n" + check + "SLU;1\n"}) {
        EXPECT_EQ(AllFaults(text), "") << text;
    }
    // A list in COMBINAZIONI_NTC narrows the choice: with SLU alone at row 29, the check's title
    // and header are at 30 and 31, and RARA at 32 is refused. Lower-case slu is not found here,
    // unlike in COMBINAZIONI_NTC.
    const FaultCase cases[] = {
        {Model(sound, "COMBINAZIONI_NTC\ntipo\nSLU\n" + check + "RARA\n"),
         "riga 32, colonna 1: la famiglia RARA non e' fra quelle chieste in COMBINAZIONI_NTC"},
        {Model(sound, check + "SISMICA\n"),
         "riga 29, colonna 1: le combinazioni SISMICA richiedono l'analisi sismica (sezione "
         "SPETTRO), che il modello non ha"},
        {uncased + check + "FREQUENTE\n",
         "riga 24, colonna 1: le combinazioni FREQUENTE della norma si generano dai tipi di "
         "azione dei casi: manca la sezione CASI"},
        {Model(sound, check + "slu\n"),
         "riga 29, colonna 1: \"slu\" non e' un caso di carico ne' una combinazione del modello"},
        {Model(sound, check + "SLU\nSLU;1\n"),
         "riga 30, colonna 1: stabilita' di \"SLU\" gia' chiesta alla riga 29"},
    };
    ExpectEachPlaced(cases);
}

} // namespace
} // namespace orv::model
