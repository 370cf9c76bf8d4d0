// Faulty models and the placed message each must give, from the reading of the cells to the
// checks of the whole model.
#include "model/model_checks.h"
#include "model/spreadsheet_reader.h"
#include "model/unknown_numbering.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "column_model.h"

namespace orv::model {
namespace {

// The sound column; each case below spoils one thing in it.
const std::string& kSound = kColumn;

// Replaces the first match only, so a piece can carry its neighbour to be sure of its place, as in
// 1;1;1 followed by ASTE. Calls nest through text, the inner one first. A replacement with as many
// line breaks as the piece it replaces keeps the later row numbers; each row added moves them down
// by one.
std::string Replaced(const std::string& from, const std::string& to, std::string text = kSound) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // When the piece is absent, replace throws std::out_of_range after the failed expectation, so
    // a case whose piece no longer matches cannot go on to test an unspoiled text.
    return text.replace(at, from.size(), to);
}

// Gives the warnings of a text that must have no faults, one per line. Unlike AllFaults it stops
// after CheckModel and does not number the unknowns.
std::string AllWarnings(const std::string& text) {
    FaultList faults("telaio.csv");
    FaultList warnings("telaio.csv");
    const SpreadsheetRead read = ReadSpreadsheet(text, "telaio.csv", faults);
    CheckModel(read.model, read.places, faults, warnings);
    EXPECT_TRUE(faults.Empty()) << text;
    std::string all;
    for (const Fault& warning : warnings.Kept()) {
        all += warnings.Format(warning) + "\n";
    }
    return all;
}

// The ground for the cases below: as the unspoiled column gives no fault, whatever a spoiled one
// gives comes from the change.
TEST(FaultyModel, TheSoundModelHasNoFaults) {
    EXPECT_EQ(AllFaults(kSound), "");
}

TEST(FaultyModel, EachFaultOfTheCellsIsPlacedAndSaysWhatWasExpected) {
    // A bad value is placed at its row and column, a missing column at the header row alone, a
    // missing section or an empty file at the file alone. Values in range can still give one out
    // of range: with E = 1e30 and nu = -0.75, G = 1e30 / (2 * 0.25) = 2e30, above the limit of
    // 1e30, and the fault goes to nu. inf and nan are refused as not finite, 1e999 as no number at
    // all. E must be above zero, while As may be zero.
    const FaultCase cases[] = {
        {Replaced("2;0;3", "2;0;tre"), "riga 4, colonna 3: y: atteso un numero, trovato \"tre\""},
        {Replaced("2;0;3", "2;;3"), "riga 4, colonna 2: x: cella vuota, atteso un numero"},
        {Replaced("2;0;3", "2;0;inf"), "riga 4, colonna 3: y: atteso un numero finito"},
        {Replaced("2;0;3", "2;0;nan"), "riga 4, colonna 3: y: atteso un numero finito"},
        {Replaced("2;0;3", "2;0;1e999"), "riga 4, colonna 3: y: atteso un numero, trovato"},
        {Replaced("2;0;3", "2;0;1.234,5"), "riga 4, colonna 3: y: atteso un numero"},
        {Replaced("2;0;3", "-2;0;3"), "riga 4, colonna 1: id: atteso un numero intero positivo"},
        {Replaced("2;0;3", "2.5;0;3"), "riga 4, colonna 1: id: atteso un numero intero positivo"},
        {Replaced("2;0;3", "99999999999;0;3"), "riga 4, colonna 1: id: atteso un numero intero"},
        {Replaced("1;210;80", "1;0;80"),
         "riga 7, colonna 2: E: atteso un numero maggiore di zero, trovato \"0\""},
        {Replaced("1;210;80", "1;-210;80"), "riga 7, colonna 2: E: atteso un numero maggiore di"},
        {Replaced("1;1;1\nASTE", "1;0;1\nASTE"),
         "riga 10, colonna 2: A: atteso un numero maggiore"},
        {Replaced("1;1;1\nASTE", "1;1;-1\nASTE"),
         "riga 10, colonna 3: I: atteso un numero maggiore"},
        {Replaced("id;A;I\n1;1;1", "id;A;I;As\n1;1;1;-1"),
         "riga 10, colonna 4: As: atteso un numero maggiore o uguale a zero"},
        {Replaced("id;E;G\n1;210;80", "id;E;nu\n1;210;0,7"),
         "riga 7, colonna 3: nu: atteso un coefficiente di Poisson"},
        {Replaced("id;E;G\n1;210;80", "id;E;G;nu\n1;210;80;0,3"),
         "riga 7, colonna 4: nu: dare G oppure nu, non entrambi"},
        {Replaced("id;E;G\n1;210;80", "id;E;G;nu\n1;210;;"),
         "riga 7, colonna 3: G: cella vuota, atteso G oppure nu"},
        {Replaced("id;E;G", "id;E"), "riga 6: nella sezione MATERIALI manca la colonna \"G\" o"},
        {Replaced("id;x;y", "id;x;z"), "riga 2, colonna 3: colonna sconosciuta \"z\" nella sezione "
                                       "NODI; le colonne sono id, x, y"},
        {Replaced("id;x;y", "id;x;y;x"), "riga 2, colonna 4: colonna \"x\" ripetuta"},
        {Replaced("id;x;y", "id;y"), "riga 2: nella sezione NODI manca la colonna \"x\""},
        {Replaced("1;1;2;1;1", "1;1;2;1;1;7"),
         "riga 13, colonna 6: cella fuori dalle colonne della sezione ASTE: \"7\""},
        {Replaced("id;nodo_i;nodo_j;materiale;sezione\n1;1;2;1;1",
                  "id;nodo_i;nodo_j;materiale;sezione;cerniera_i\n1;1;2;1;1;2"),
         "riga 13, colonna 6: cerniera_i: atteso 0 o 1, trovato \"2\""},
        {Replaced("NODI\n", "NODI;x\n"),
         "riga 1, colonna 2: nella riga col nome della sezione NODI le altre celle devono"},
        {Replaced("NODI\nid;x;y", "NODI\nMATERIALI"),
         "riga 1: dopo il nome della sezione NODI manca la riga con i nomi delle colonne"},
        {"Telaio 1\n" + kSound, "riga 1, colonna 1: atteso il nome di una sezione (NODI,"},
        {Replaced("SEZIONI", "SEZIONE"), "riga 8, colonna 1: sezione sconosciuta \"SEZIONE\"; le "
                                         "sezioni sono NODI, MATERIALI, SEZIONI, ASTE, VINCOLI,"},
        {kSound + "NODI\nid;x;y\n3;1;1\n", "riga 17, colonna 1: sezione NODI ripetuta (gia' alla "
                                           "riga 1)"},
        {Replaced("SEZIONI\nid;A;I\n1;1;1\n", ""), "telaio.csv: manca la sezione SEZIONI"},
        {"", "telaio.csv: il file e' vuoto"},
        {"\r\n  \n", "telaio.csv: il file e' vuoto"},
        {kSound + "CARICHI_ASTE\nasta;tipo;direzione;q_i\n1;uniforme;Y;1\n",
         "riga 19, colonna 2: tipo: atteso uno fra \"distribuito\", \"concentrato\", \"coppia\", "
         "trovato "
         "\"uniforme\""},
        {kSound + "CARICHI_ASTE\nasta;tipo;direzione;q_i\n1;distribuito;Z;1\n",
         "riga 19, colonna 3: direzione: atteso uno fra \"locale\", \"assiale\", \"X\", \"Y\""},
        {kSound + "CARICHI_ASTE\nasta;tipo;direzione;q_i;a\n1;concentrato;Y;1;\n",
         "riga 19, colonna 5: a: cella vuota, atteso un numero maggiore o uguale a zero"},
        {kSound + "CARICHI_NODALI\ncaso;nodo;Fx\n;1;1\n",
         "riga 19, colonna 1: caso: cella vuota, atteso un nome"},
        {kSound + "UNITA\nforza;lunghezza\nkN;m\nN;mm\n",
         "riga 20: la sezione UNITA ha una sola riga"},
        {kSound + "UNITA\nforza\nkN\n",
         "riga 18: nella sezione UNITA manca la colonna \"lunghezza\""},
        {kSound + "MOLLE\nnodo;kx\n1;-5\n",
         "riga 19, colonna 2: kx: atteso un numero maggiore o uguale a zero"},
        {kSound + "COMBINAZIONI\nnome;caso;coefficiente\nSLU;G;\n",
         "riga 19, colonna 3: coefficiente: cella vuota, atteso un numero"},
        {kSound + "CARICHI_NODALI\ncaso;nodo;Fx\n\"vento;1;1\n",
         "riga 19, colonna 1: virgolette aperte e mai chiuse"},
        {kSound + "CARICHI_ASTE\nasta;tipo;direzione;q_i;a\n1;distribuito;Y;1;2\n",
         "riga 19, colonna 5: a: un carico distribuito agisce su tutta l'asta e non usa a: "
         "lasciare la cella vuota o 0 (per un carico su un tratto, dividere l'asta con un nodo)"},
        {kSound + "CARICHI_ASTE\nasta;tipo;direzione;q_i;q_j;a\n1;concentrato;Y;1;2;1\n",
         "riga 19, colonna 5: q_j: un carico concentrato non usa q_j (la forza e' q_i)"},
        {Replaced("1;210;80", "1;4.9e-324;80"),
         "riga 7, colonna 2: E: \"4.9e-324\" e' fuori dai valori che il calcolo puo' usare (in "
         "valore assoluto da 1e-30 a 1e+30): controllare le unita' di misura"},
        {Replaced("1;1;1\nASTE", "1;1e31;1\nASTE"), "riga 10, colonna 2: A: \"1e31\" e' fuori"},
        {Replaced("id;A;I\n1;1;1", "id;A;I;As\n1;1;1;1e-40"),
         "riga 10, colonna 4: As: \"1e-40\" e'"},
        {Replaced("id;E;G\n1;210;80", "id;E;nu\n1;1e30;-0,75"),
         "riga 7, colonna 3: nu: G = E / (2 (1 + nu)) = 2e+30 e' fuori dai valori"},
        {Replaced("2;0;3", "2;0;-2e30"), "riga 4, colonna 3: y: \"-2e30\" supera in valore"},
    };
    // Looks for each expected piece within the text of the faults, so a case may cut its message
    // short and a spoiled cell may cause further faults.
    ExpectEachPlaced(cases);
}

// `text` in UTF-16, as Notepad and the "Unicode text" of spreadsheets save it.
std::string Utf16(const std::string& text, bool bigEndian, bool byteOrderMark) {
    // The marks hold no zero byte, so building the string from a literal keeps both bytes. Without
    // a mark the reader has to tell the byte order from the text itself.
    std::string bytes = byteOrderMark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (const char c : text) {
        // Each byte becomes one unit, which is right for ASCII text: N, 0x4E, is written 00 4E in
        // big endian and 4E 00 in little endian. The lists of two characters keep the zero, which
        // would end a plain literal.
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

// Turns every semicolon into the separator. With a comma as separator, a decimal comma in the text
// would split its cell, so the case below that has such numbers puts them in quotes first.
std::string WithSeparator(char separator, std::string text = kSound) {
    std::replace(text.begin(), text.end(), ';', separator);
    return text;
}

TEST(FaultyModel, TextThatWouldBeMisreadGivesOneMessageSayingWhatToDo) {
    // Sections written with decimal commas, and with decimal points.
    const std::string commas = Replaced("1;1;1\nASTE", "1;0,12;0,0016\nASTE");
    const std::string points = Replaced("1;1;1\nASTE", "1;0.12;0.0016\nASTE");
    // The percent sign holds the place of the byte order, which Replaced fills in for each case.
    const std::string utf16 =
        "telaio.csv: il file e' scritto in UTF-16 (%), non come testo semplice: salvarlo dal "
        "foglio elettronico come \"CSV (delimitato dal separatore di elenco)\" o \"CSV UTF-8\", "
        "oppure dal Blocco note con la codifica UTF-8\n";
    // A mark followed by three digits has two readings, so 1.200 is asked about, while 3.5 has one
    // and the message gives it. In the wide row, seven separators after the fifth cell put x in
    // column 12, the first past column 11; y in column 13 and the 100000 separators behind it add
    // no message.
    const FaultCase cases[] = {
        {Replaced("2;0;3", "2;0;1.200", commas),
         "telaio.csv, riga 4, colonna 3: y: \"1.200\": punto in un file con la virgola decimale: "
         "1,2 oppure 1200?\n"},
        {Replaced("2;0;3", "2;0;3.000", commas),
         "telaio.csv, riga 4, colonna 3: y: \"3.000\": punto in un file con la virgola decimale: "
         "3 oppure 3000?\n"},
        {Replaced("2;0;3", "2;0;3.5", commas),
         "telaio.csv, riga 4, colonna 3: y: \"3.5\": punto in un file con la virgola decimale: "
         "scrivere 3,5\n"},
        {Replaced("2;0;3", "2;0;1,200", points),
         "telaio.csv, riga 4, colonna 3: y: \"1,200\": virgola in un file con il punto decimale: "
         "1.2 oppure 1200?\n"},
        // Two of each: the kind met later is the odd one out.
        {Replaced("1;210;80", "1;2,1e8;8.1e7", Replaced("2;0;3", "2;0.5;3,5")),
         "telaio.csv, riga 4, colonna 3: y: \"3,5\": virgola in un file con il punto decimale: "
         "scrivere 3.5\n"},
        {WithSeparator(',', Replaced("2;0;3", "2;\"0,5\";\"3,5\"")),
         "telaio.csv, riga 4, colonna 2: x: \"0,5\": con la virgola come separatore delle celle i "
         "decimali vanno scritti col punto, e questo file ha 2 numeri con la virgola decimale fra "
         "virgolette: salvarlo col punto e virgola come separatore, oppure coi decimali col "
         "punto\n"},
        {WithSeparator('\t', commas),
         "telaio.csv: le celle vanno separate col punto e virgola \";\" o con la virgola \",\", e "
         "questo file le separa col tabulatore: salvarlo dal foglio elettronico come \"CSV "
         "(delimitato dal separatore di elenco)\"\n"},
        {Utf16(kSound, false, true), Replaced("%", "little endian", utf16)},
        {Utf16(kSound, true, true), Replaced("%", "big endian", utf16)},
        {Utf16(kSound, false, false), Replaced("%", "little endian", utf16)},
        {Utf16(kSound, true, false), Replaced("%", "big endian", utf16)},
        {Replaced("1;1;2;1;1", "1;1;2;1;1;;;;;;;x;y;" + std::string(100000, ';')),
         "telaio.csv, riga 13, colonna 12: cella oltre la colonna 11, che nessuna sezione ha: "
         "trovato \"x\"\n"},
    };
    for (const FaultCase& c : cases) {
        // Compares the whole output, since a second message beside the expected one would also be
        // wrong here.
        EXPECT_EQ(AllFaults(c.text), c.placeAndWords);
    }
}

// Counterparts of the test above that must read without a fault: blank cells are allowed past
// column 11, a line starting with # is skipped, and either decimal mark is accepted while it is
// the only one in the file. Tabs around a separator do not make the file tab-separated.
TEST(FaultyModel, PaddedRowsCommentsAndOneMarkAloneReadAsBefore) {
    const std::string padding = std::string(100000, ';') + "\n";
    const std::string cases[] = {
        Replaced("1;1;1\nASTE", "1;0,12;0,0016\nASTE"),
        Replaced("1;1;1\nASTE", "1;0.12;0.0016\nASTE"),
        WithSeparator(',', Replaced("1;1;1\nASTE", "1;0.12;\"0.0016\"\nASTE")),
        Replaced("1;1;2;1;1\n", "1;1;2;1;1;;;;;;;;;;\n" + padding + "# 1;2;3;4;5;6;7;8;9\n"),
        // Tabs beside the separators are blanks.
        Replaced("2;0;3", "2\t;\t0;\t3\t"),
        WithSeparator(',', Replaced("2;0;3", "2,\t0\t,3")),
    };
    for (const std::string& text : cases) {
        EXPECT_EQ(AllFaults(text), "") << text;
    }
}

TEST(FaultyModel, EachFaultOfTheWholeModelIsPlaced) {
    // Appended to the column, the title is row 17, the header row 18 and the first load row 19. A
    // case that also inserts a node has its load at row 20.
    const std::string loads = "CARICHI_NODALI\ncaso;nodo;Fx;Fy;Mz\n";
    // A repeated row is placed at the second and names the first; a reference to something absent
    // is placed at the cell that refers. Settlements repeat only within a case: node 1 may have
    // one in G and one in Q, and the second G at row 21 is the fault. A structure free to move is
    // placed at the VINCOLI title, row 14, when the restraints leave a movement, at a node when a
    // part hangs loose, and at the file when there are none. Nodes 1 and 2 are 3 apart, so a = 3.5
    // is too far.
    const FaultCase cases[] = {
        {Replaced("2;0;3\n", "2;0;3\n1;5;5\n"),
         "riga 5, colonna 1: nodo 1 ripetuto (gia' alla riga 3)"},
        {Replaced("1;1;2;1;1\n", "1;1;2;1;1\n1;2;1;1;1\n"),
         "riga 14, colonna 1: asta 1 ripetuto (gia' alla riga 13)"},
        {Replaced("1;210;80\n", "1;210;80\n1;100;40\n"),
         "riga 8, colonna 1: materiale 1 ripetuto (gia' alla riga 7)"},
        {Replaced("1;1;2;1;1", "1;1;9;1;1"),
         "riga 13, colonna 3: l'asta 1 fa riferimento al nodo 9, che non esiste"},
        {Replaced("1;1;2;1;1", "1;1;2;4;1"),
         "riga 13, colonna 4: l'asta 1 fa riferimento al materiale 4, che non esiste"},
        {Replaced("1;1;2;1;1", "1;1;2;1;3"),
         "riga 13, colonna 5: l'asta 1 fa riferimento alla sezione 3, che non esiste"},
        {Replaced("1;1;2;1;1", "1;2;2;1;1"),
         "riga 13, colonna 3: l'asta 1 ha lo stesso nodo 2 alle due estremita'"},
        {Replaced("2;0;3", "2;0;0"),
         "riga 13, colonna 3: l'asta 1 ha lunghezza nulla: i nodi 1 e 2 coincidono"},
        {Replaced("1;0;0\n2;0;3", "1;0;0\n2;0;1e-200"),
         "riga 13, colonna 3: l'asta 1 e' lunga 1e-200, meno del minimo che il calcolo puo' "
         "usare (1e-30): controllare le coordinate dei nodi 1 e 2"},
        {kSound + "CEDIMENTI\ncaso;nodo;ux;uy;rz\nG;1;0;-0,01;0\nQ;1;0;0,01;0\nG;1;0;-0,02;0\n",
         "riga 21, colonna 2: cedimento del nodo 1 nel caso \"G\" ripetuto (gia' alla riga 19): "
         "dare i cedimenti di un nodo in una sola riga per caso"},
        {Replaced("1;1;1;1\n", "8;1;1;1\n"),
         "riga 16, colonna 1: il vincolo fa riferimento al nodo 8, che non esiste"},
        {Replaced("1;1;1;1\n", "1;1;1;1\n1;0;0;1\n"),
         "riga 17, colonna 1: vincolo del nodo 1 ripetuto (gia' alla riga 16)"},
        {kSound + loads + "Q;5;1;0;0\n",
         "riga 19, colonna 2: il carico fa riferimento al nodo 5, che non esiste"},
        {kSound + "CARICHI_ASTE\nasta;tipo;direzione;q_i\n4;distribuito;Y;1\n",
         "riga 19, colonna 1: il carico fa riferimento all'asta 4, che non esiste"},
        {kSound + "CARICHI_ASTE\nasta;tipo;direzione;q_i;a\n1;concentrato;Y;1;3,5\n",
         "riga 19, colonna 5: a = 3.5 cade oltre la fine dell'asta 1, lunga 3"},
        {kSound + "CEDIMENTI\nnodo;ux;uy;rz\n2;0;-0,01;0\n",
         "riga 19, colonna 3: cedimento uy del nodo 2, che in uy non e' vincolato"},
        {kSound + loads + "Q;1;1;0;0\nCOMBINAZIONI\nnome;caso;coefficiente\nSLU;G;1,3\n",
         "riga 22, colonna 2: la combinazione \"SLU\" usa il caso \"G\", che non ha carichi"},
        {kSound + loads + "Q;1;1;0;0\nCOMBINAZIONI\nnome;caso;coefficiente\nSLU;Q;1\nSLU;Q;2\n",
         "riga 23, colonna 2: caso \"Q\" ripetuto nella combinazione \"SLU\" (gia' alla riga 22)"},
        {kSound + "PESO_PROPRIO\ncaso;fattore\nG;1\nG;1\n",
         "riga 20, colonna 1: peso proprio del caso \"G\" ripetuto (gia' alla riga 19)"},
        {Replaced("VINCOLI\nnodo;ux;uy;rz\n1;1;1;1\n", ""),
         "telaio.csv: il modello non ha vincoli ne' molle: la struttura e' labile"},
        {Replaced("1;1;1;1\n", "1;1;0;1\n"),
         "riga 14: nessun vincolo ne' molla impedisce lo spostamento in Y: la struttura e' labile"},
        {Replaced("1;1;1;1\n", "1;1;1;0\n"),
         "riga 14: tutti i vincoli sono nel nodo 1 e lasciano libera la rotazione attorno ad "
         "esso: la struttura e' labile"},
        {Replaced("1;1;2;1;1\n", "1;1;2;1;1\n2;3;4;1;1\n",
                  Replaced("2;0;3\n", "2;0;3\n3;5;0\n4;5;3\n")),
         "riga 5, colonna 1: le aste collegate al nodo 3 formano una parte senza vincoli ne' "
         "molle: la struttura e' labile"},
        {Replaced("2;0;3\n", "2;0;3\n3;4;0\n") + loads + "Q;3;5;0;0\n",
         "riga 20, colonna 3: il nodo 3 non e' trattenuto da aste ne' molle in quella direzione: "
         "non puo' portare Fx"},
        {Replaced("id;nodo_i;nodo_j;materiale;sezione\n1;1;2;1;1",
                  "id;nodo_i;nodo_j;materiale;sezione;cerniera_j\n1;1;2;1;1;1") +
             loads + "Q;2;1;0;2\n",
         "riga 19, colonna 5: il nodo 2 ha una cerniera in ogni asta che vi arriva: non puo' "
         "portare il momento Mz"},
    };
    ExpectEachPlaced(cases);
}

// Temperatures need the expansion and the depth; a couple has no direction and no q_j; a
// stability check names a case or a combination.
TEST(FaultyModel, ThermalLoadsCouplesAndStabilityChecksArePlaced) {
    // Each replacement keeps the number of rows, so the added sections start at row 17. The inner
    // one adds alfa to the material, the outer one h to the section; the thermal load at row 22
    // needs both, its dT the first and its dT_facce the second.
    const std::string sound = Replaced("id;A;I\n1;1;1", "id;A;I;h\n1;1;1;0,5",
                                       Replaced("id;E;G\n1;210;80", "id;E;G;alfa\n1;210;80;1e-5")) +
                              "CARICHI_ASTE\ncaso;asta;tipo;direzione;q_i;q_j;a\n" // 17, 18
                              "G;1;coppia;;10;;1,5\n"                              // 19
                              "CARICHI_TERMICI\ncaso;asta;dT;dT_facce\n"           // 20, 21
                              "T;1;20;5\n"                                         // 22
                              "STABILITA\ncombinazione;secondo_ordine\n"           // 23, 24
                              "G;1\n";                                             // 25
    EXPECT_EQ(AllFaults(sound), "");
    EXPECT_EQ(AllFaults(Replaced("G;1\n", "G;\n", sound)), "") << "a name alone is a row";
    // A missing property is placed at the load that needs it, not at the material or section it
    // belongs to, since without a thermal load it may be left out. The member is 3 long, so the
    // couple at a = 4 is past its end.
    const FaultCase cases[] = {
        {Replaced("1;210;80;1e-5", "1;210;80;", sound),
         "riga 22, colonna 3: il carico termico dell'asta 1 richiede il coefficiente di "
         "dilatazione del materiale 1: dare la colonna alfa in MATERIALI"},
        {Replaced("1;1;1;0,5", "1;1;1;", sound),
         "riga 22, colonna 4: la differenza di temperatura fra le facce dell'asta 1 richiede "
         "l'altezza della sezione 1: dare la colonna h in SEZIONI"},
        {Replaced("T;1;20;5", "T;7;20;5", sound),
         "riga 22, colonna 2: il carico termico fa riferimento all'asta 7, che non esiste"},
        {Replaced("G;1\n", "SLE;1\n", sound),
         "riga 25, colonna 1: \"SLE\" non e' un caso di carico ne' una combinazione del modello"},
        {Replaced("G;1\n", "G;1\nG;0\n", sound),
         "riga 26, colonna 1: stabilita' di \"G\" gia' chiesta alla riga 25"},
        {Replaced("G;1\n", "G;2\n", sound), "riga 25, colonna 2: secondo_ordine: atteso 0 o 1"},
        {Replaced("coppia;;", "coppia;X;", sound),
         "riga 19, colonna 4: direzione: una coppia agisce nel piano del telaio e non ha "
         "direzione"},
        {Replaced("coppia;;10;;", "coppia;;10;3;", sound),
         "riga 19, colonna 6: q_j: una coppia non usa q_j"},
        {Replaced("coppia;;10;;1,5", "coppia;;10;;", sound), "riga 19, colonna 7: a: cella vuota"},
        {Replaced("coppia;;10;;1,5", "coppia;;10;;4", sound),
         "riga 19, colonna 7: a = 4 cade oltre la fine dell'asta 1, lunga 3"},
    };
    ExpectEachPlaced(cases);
}

TEST(FaultyModel, ABadCoordinateAddsNoFaultsOfTheValueReadInItsPlace) {
    // The length of member 1 depends on the y that could not be read. A 0 kept in its place would
    // make nodes 1 and 2 coincide and put the load at a = 2 past the end; neither may be reported.
    const std::string text = Replaced("2;0;3", "2;0;tre") +
                             "CARICHI_ASTE\nasta;tipo;direzione;q_i;a\n1;concentrato;Y;1;2\n";
    EXPECT_EQ(AllFaults(text), "telaio.csv, riga 4, colonna 3: y: atteso un numero, trovato "
                               "\"tre\"\n");
}

// The fault that refused a row is listed; the faults that only follow from it are one line.
TEST(FaultyModel, FaultsFollowingFromARefusedRowAreCountedInOneLine) {
    // Material 1 is refused at row 7, so the member at row 13 refers to nothing; that follows from
    // the first fault and is counted, not listed. When the following fault has no row, as with the
    // only restraint gone, the line gives none. Several are counted together with the range of
    // their rows, 13 to 19 in the last case.
    const FaultCase cases[] = {
        {Replaced("1;210;80", "1x;210;80"),
         "telaio.csv, riga 7, colonna 1: id: atteso un numero intero positivo, trovato \"1x\"\n"
         "telaio.csv: un altro errore (riga 13) segue dagli errori sopra e sparisce correggendo "
         "quelli\n"},
        {Replaced("1;1;1;1", "1;1;x;1"),
         "telaio.csv, riga 16, colonna 3: uy: atteso 0 o 1, trovato \"x\"\n"
         "telaio.csv: un altro errore (riga 14) segue dagli errori sopra e sparisce correggendo "
         "quelli\n"},
        {Replaced("1;1;1;1", "u;1;1;1"),
         "telaio.csv, riga 16, colonna 1: nodo: atteso un numero intero positivo, trovato \"u\"\n"
         "telaio.csv: un altro errore segue dagli errori sopra e sparisce correggendo quelli\n"},
        {Replaced("id;x;y", "id;x;z") + "CARICHI_NODALI\nnodo;Fx\n2;1\n",
         "telaio.csv, riga 2: nella sezione NODI manca la colonna \"y\"\n"
         "telaio.csv, riga 2, colonna 3: colonna sconosciuta \"z\" nella sezione NODI; le colonne "
         "sono id, x, y\n"
         "telaio.csv: altri 5 errori (righe 13-19) seguono dagli errori sopra e spariscono "
         "correggendo quelli\n"},
    };
    for (const FaultCase& c : cases) {
        EXPECT_EQ(AllFaults(c.text), c.placeAndWords) << c.text;
    }
}

// Subnormal E: the modulus is refused where it is written, and G, computed from it, adds
// nothing. A far node says nothing about two nodes 3 apart.
TEST(FaultyModel, ExtremeMagnitudesAreRefusedWhereTheyAreWritten) {
    // G would be 4.9e-324 / 2.6, which rounds to zero in a double, yet only E is reported.
    EXPECT_EQ(
        AllFaults(Replaced("id;E;G\n1;210;80", "id;E;nu\n1;4.9e-324;0.3")),
        "telaio.csv, riga 7, colonna 2: E: \"4.9e-324\" e' fuori dai valori che il calcolo "
        "puo' usare (in valore assoluto da 1e-30 a 1e+30): controllare le unita' di misura\n");
    // 1e29 is below the limit of 1e30, so the node is accepted. It is joined to no member, which
    // is a warning and not a fault.
    EXPECT_EQ(AllFaults(Replaced("2;0;3\n", "2;0;3\n3;1e29;0\n")), "");
    EXPECT_EQ(AllFaults(Replaced("2;0;3\n", "2;0;3\n3;1e200;0\n")),
              "telaio.csv, riga 5, colonna 2: x: \"1e200\" supera in valore assoluto 1e+30, il "
              "massimo che il calcolo puo' usare: controllare le unita' di misura\n");
}

TEST(FaultyModel, EachWarningIsPlaced) {
    // Takes rows 17 to 19 when appended to the column. The load of 100 is what E is judged against
    // in the cases that use it.
    const std::string memberLoad = "CARICHI_ASTE\nasta;tipo;direzione;q_i\n1;distribuito;Y;-100\n";
    // Nodes count as being at one point within a tolerance: 3 and 3.000000000001 differ by 1e-12
    // and are taken as one. The later row gets the warning and names the earlier, whatever the
    // node numbers, as with node 2 at row 5 and node 3 at row 4. Beside a gamma of 78.5 an E of
    // 210 is too small and 2.1e11 too large, while 2.1e8 passes at the end of the test.
    const FaultCase cases[] = {
        {Replaced("2;0;3\n", "2;0;3\n3;0;3\n"),
         "riga 5, colonna 1: il nodo 3 e' nello stesso punto del nodo 2 (riga 4): le aste "
         "dell'uno non sono collegate a quelle dell'altro"},
        {Replaced("2;0;3\n", "3;0;3,000000000001\n2;0;3\n"),
         "riga 5, colonna 1: il nodo 2 e' nello stesso punto del nodo 3 (riga 4)"},
        {Replaced("2;0;3\n", "2;0;3\n3;5;0\n"),
         "riga 5, colonna 1: il nodo 3 non e' collegato a nessuna asta"},
        {kSound + memberLoad,
         "riga 7, colonna 2: E = 210 sembra troppo piccolo rispetto ai carichi: forse e' in "
         "un'altra unita' di misura (per esempio N/mm2 con kN e m)"},
        {Replaced("id;E;G\n1;210;80", "id;E;G;gamma\n1;2,1e11;8e10;78,5"),
         "riga 7, colonna 2: E = 2.1e+11 sembra troppo grande rispetto a gamma: forse e' in "
         "un'altra unita' di misura (per esempio kN/m2 con N e mm)"},
        {Replaced("id;E;G\n1;210;80", "id;E;G;gamma\n1;210;80;78,5"),
         "riga 7, colonna 2: E = 210 sembra troppo piccolo rispetto ai carichi"},
    };
    // AllWarnings takes the place of AllFaults as the source of the text, so each case must also
    // be free of faults.
    ExpectEachPlaced(cases, AllWarnings);
    // Ordinary moduli, loads and weights, and nodes apart: only the missing loads are said.
    EXPECT_EQ(
        AllWarnings(Replaced("id;E;G\n1;210;80", "id;E;G;gamma\n1;2,1e8;8e7;78,5") + memberLoad),
        "");
}

TEST(FaultyModel, EveryFaultIsReportedUpToTheLimit) {
    std::string text = kSound;
    for (int k = 0; k < 150; ++k) {
        // The replacement begins with the row it matched, so each pass finds it again and puts one
        // more bad row after node 2. The bad rows end up at 5 to 154.
        text = Replaced("2;0;3\n", "2;0;3\nx;y;z\n", text);
    }
    FaultList faults("telaio.csv", 100);
    // Reading alone, without CheckModel, so just the faults of the reading are counted.
    ReadSpreadsheet(text, "telaio.csv", faults);
    // Three bad cells in each of 150 rows.
    EXPECT_EQ(faults.Total(), 450u);
    // The total goes on counting past the limit, while the list of kept faults stops at 100.
    EXPECT_EQ(faults.Kept().size(), 100u);
}

TEST(FaultyModel, RowsUnderAnUnreadableHeaderAddNoFaultsOfTheirOwn) {
    FaultList faults("telaio.csv");
    // The header lacks y and has an unknown q, which makes two faults. The bad cells of the two
    // rows below it, z and tre, would add more if they were judged.
    ReadSpreadsheet(Replaced("id;x;y\n1;0;0\n2;0;3", "id;x;q\nz;z;z\n2;0;tre"), "telaio.csv",
                    faults);
    // Fatal, because the next line takes the first kept fault by index.
    ASSERT_EQ(faults.Total(), 2u);
    // The missing column is placed at the row alone and comes before the unknown one at column 3.
    // The first 20 characters reach the m of manca.
    EXPECT_EQ(faults.Kept()[0].message.substr(0, 20), "nella sezione NODI m");
}

} // namespace
} // namespace orv::model
