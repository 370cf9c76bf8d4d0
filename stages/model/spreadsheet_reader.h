// The reader of the user's spreadsheet (CSV, either dialect): sections of named columns turned
// into a Model, every fault of the text placed at its row and column.
//
// A section starts with a row whose first cell is its name (NODI, MATERIALI, SEZIONI, ASTE,
// VINCOLI, MOLLE, CEDIMENTI, CARICHI_NODALI, CARICHI_ASTE, PESO_PROPRIO, COMBINAZIONI, MASSE,
// MASSE_NODALI, SPETTRO, CASI, COMBINAZIONI_NTC, UNITA, CARICHI_TERMICI, STABILITA); the next
// row names its columns, in any order and case; data rows follow up to the next section. Rows
// whose first cell begins with "#" are comments; rows of empty cells are skipped.
//
//   NODI            id, x, y
//   MATERIALI       id, E, G or nu, gamma (optional; weight per unit volume),
//                   alfa (optional; thermal expansion coefficient)
//   SEZIONI         id, A, I, As (optional; 0 or absent: no shear deformation),
//                   h (optional; depth in the frame's plane)
//   ASTE            id, nodo_i, nodo_j, materiale, sezione, cerniera_i, cerniera_j (0/1, optional)
//   VINCOLI         nodo, ux, uy, rz (1 restrained; 0 or empty free)
//   MOLLE           nodo, kx, ky, kr
//   CEDIMENTI       caso, nodo, ux, uy, rz
//   CARICHI_NODALI  caso, nodo, Fx, Fy, Mz
//   CARICHI_ASTE    caso, asta, tipo (distribuito | concentrato | coppia),
//                   direzione (locale | assiale | X | Y; empty for a couple), q_i,
//                   q_j (empty: q_i), a
//   PESO_PROPRIO    caso, fattore
//   COMBINAZIONI    nome, caso, coefficiente
//   MASSE           caso, fattore (the case's vertical loads as weights become masses)
//   MASSE_NODALI    nodo, m, J (optional; rotational inertia)
//   SPETTRO         nome, direzione (X | Y), ag (fraction of g), F0, Tc (TC* in s), suolo (A-E),
//                   topografia (T1-T4), q, smorzamento (% of critical, 5 if absent),
//                   g (in the model's units, 9.81 if absent), modi (optional; most modes)
//   CASI            caso, tipo (G1 | G2 | P | Q), categoria (for Q: A ... K, vento, neve,
//                   neve_alta, temperatura), psi0, psi1, psi2, gamma_sfav, gamma_fav (optional:
//                   the category's psi and the code's partial factors)
//   COMBINAZIONI_NTC tipo (SLU | RARA | FREQUENTE | QUASI_PERMANENTE | SISMICA)
//   UNITA           forza, lunghezza (names of the units, one row: kN;m)
//   CARICHI_TERMICI caso, asta, dT (uniform change), dT_facce (positive y face warmer by)
//   STABILITA       combinazione (a case, a combination or a family such as SLU: each of its
//                   generated combinations), secondo_ordine (0/1, optional)
//
// "caso" names a load case; without the column every load is in case "1". NODI, MATERIALI,
// SEZIONI and ASTE are required, the other sections optional.
//
// The dialect is the file's, not each cell's: ";" or "," between cells, and with ";" a decimal
// comma or a point, the same in every number (decimal_marks.h: a file mixing them is refused,
// since its points are likely thousands separators). A row has at most as many cells as the
// widest section has columns; empty cells beyond them are dropped. A file separated by tabs or
// written in UTF-16 gets one fault saying how to save it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/faults.h"
#include "model/model.h"

namespace orv::model {

// Where the items of one section came from, for messages about them.
struct SectionPlaces {
    int row = 0; // row of the section's name; 0 when the spreadsheet has none
    // Names of the columns of the header row, lower case, with their column numbers.
    std::vector<std::pair<std::string, int>> columns;
    // Row of each item, in the order of the model's list of those items.
    std::vector<int> rows;
    // Whether a cell of that row was faulty (and read as zero): checks of the values it gave
    // would only add faults of their own.
    std::vector<bool> faulty;
    // Whether rows of the section gave no item (a faulty own number or reference, a header that
    // could not be read, the section given twice): a reference to a missing item of the section
    // may only follow from that.
    bool rowsRefused = false;

    // Whether items of the section may be missing because of a fault already reported.
    bool MayLackItems() const { return row == 0 || rowsRefused; }

    // The column number of a column, given by its lower-case name; 0 when absent.
    int Column(std::string_view name) const;
};

struct SourcePlaces {
    SectionPlaces nodes, materials, sections, members, restraints, springs, settlements, nodalLoads,
        memberLoads, selfWeights, combinations, caseActions, families, units, thermalLoads,
        stability;
    SectionPlaces massCases, nodalMasses, spectra;
};

struct SpreadsheetRead {
    Model model;
    SourcePlaces places;
};

// Called now and then with how much of the text has been read.
using ReadProgress = std::function<void(std::size_t done, std::size_t total)>;

// Reads the file's bytes, reporting every faulty cell in `faults`. An item whose own number or
// a reference cannot be read is left out; one with another bad cell is kept with that value at
// zero, so that references to it add no faults of their own. The model's sourceFile is
// `fileName`.
SpreadsheetRead ReadSpreadsheet(std::string_view bytes, const std::string& fileName,
                                FaultList& faults, const ReadProgress& progress = {});

} // namespace orv::model
