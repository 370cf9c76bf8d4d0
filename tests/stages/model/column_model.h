// The smallest sound model, a column clamped at its foot (rows 1 to 16), for the model's tests
// to spoil or to extend, and every placed fault of a spreadsheet's text as the preprocessor
// words it.
#pragma once

#include <functional>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "model/model_checks.h"
#include "model/spreadsheet_reader.h"
#include "model/unknown_numbering.h"

namespace orv::model {

inline const std::string kColumn = "NODI\n"                               // 1
                                   "id;x;y\n"                             // 2
                                   "1;0;0\n"                              // 3
                                   "2;0;3\n"                              // 4
                                   "MATERIALI\n"                          // 5
                                   "id;E;G\n"                             // 6
                                   "1;210;80\n"                           // 7
                                   "SEZIONI\n"                            // 8
                                   "id;A;I\n"                             // 9
                                   "1;1;1\n"                              // 10
                                   "ASTE\n"                               // 11
                                   "id;nodo_i;nodo_j;materiale;sezione\n" // 12
                                   "1;1;2;1;1\n"                          // 13
                                   "VINCOLI\n"                            // 14
                                   "nodo;ux;uy;rz\n"                      // 15
                                   "1;1;1;1\n";                           // 16

// Every fault of the model: the reading, the checks and, for a model that passes them, the
// checks of the loads against the numbered unknowns.
inline std::string AllFaults(const std::string& text,
                             std::size_t limit = FaultList::kDefaultLimit) {
    FaultList faults("telaio.csv", limit);
    FaultList warnings("telaio.csv");
    const SpreadsheetRead read = ReadSpreadsheet(text, "telaio.csv", faults);
    CheckModel(read.model, read.places, faults, warnings);
    if (faults.Empty()) {
        CheckLoadsAgainstUnknowns(read.model, read.places, NumberUnknowns(read.model), faults);
    }
    std::string all;
    for (const Fault& fault : faults.Kept()) {
        all += faults.Format(fault) + "\n";
    }
    return faults.Consequences() > 0 ? all + faults.ConsequenceLine() + "\n" : all;
}

struct FaultCase {
    std::string text;
    // Where the fault must be placed and words its message must hold.
    std::string placeAndWords;
};

// Each case's text gives, among the faults `list` finds in it, the one expected of it.
inline void ExpectEachPlaced(
    std::span<const FaultCase> cases, const std::function<std::string(const std::string&)>& list =
                                          [](const std::string& text) { return AllFaults(text); }) {
    for (const FaultCase& c : cases) {
        const std::string all = list(c.text);
        EXPECT_NE(all.find(c.placeAndWords), std::string::npos)
            << "expected: " << c.placeAndWords << "\ngot:\n"
            << all;
    }
}

} // namespace orv::model
