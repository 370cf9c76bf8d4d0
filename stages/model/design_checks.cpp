/*
 * Checks the load cases and combination families of the design sections against the rest of the
 * model, adding faults and leaving the model as it is. Both checks need the places to run parallel
 * to the model's lists: rows[k] is the row of item k. A section row of 0 stands for a section that
 * was not given. Where rows of a section were refused earlier, faults that could merely follow
 * from that are held back.
 */
#include "model/design_checks.h"

#include <map>
#include <set>
#include <string>

#include "model/design_actions.h"

namespace orv::model {
namespace {

// The row and column where each load case is first named by a load.
std::map<std::string, std::pair<int, int>> FirstUses(const Model& model,
                                                     const SourcePlaces& places) {
    std::map<std::string, std::pair<int, int>> first;
    const auto see = [&first](const auto& items, const SectionPlaces& p) {
        for (std::size_t k = 0; k < items.size(); ++k) {
            const std::pair<int, int> place(p.rows[k], p.Column("caso"));
            // emplace leaves an existing entry alone, so an earlier place has to be written over
            // it. The lists are visited in a fixed order, not that of the file: a case met at row
            // 40 among the nodal loads and at row 12 among the member loads ends at row 12. Pairs
            // compare by row, then by column.
            auto [at, fresh] = first.emplace(items[k].loadCase, place);
            if (!fresh && place < at->second) {
                at->second = place;
            }
        }
    };
    see(model.settlements, places.settlements);
    see(model.nodalLoads, places.nodalLoads);
    see(model.memberLoads, places.memberLoads);
    see(model.selfWeights, places.selfWeights);
    return first;
}

void CheckFamilies(const Model& model, const SourcePlaces& places, FaultList& faults) {
    const SectionPlaces& p = places.families;
    // Column 0 places the fault on the row as a whole, since the fault belongs to no single cell.
    if (p.row != 0 && places.caseActions.row == 0) {
        faults.Add(p.row, 0,
                   "la sezione COMBINAZIONI_NTC richiede la sezione CASI, che dice di che tipo e' "
                   "ogni caso di carico");
    }
    std::map<CombinationFamily, std::size_t> seen;
    for (std::size_t k = 0; k < model.families.size(); ++k) {
        const CombinationFamily family = model.families[k].family;
        const std::string word(LoadWord(family));
        // The map keeps the index of the first occurrence, so a third repetition also points back
        // to the first row. A repeated family gets this fault alone, without the spectrum check
        // below.
        const auto [first, fresh] = seen.emplace(family, k);
        if (!fresh) {
            faults.Add(p.rows[k], p.Column("tipo"),
                       "famiglia " + word + " ripetuta (gia' alla riga " +
                           std::to_string(p.rows[first->second]) + ")");
        } else if (family == CombinationFamily::kSeismic && model.spectra.empty() &&
                   !places.spectra.rowsRefused) {
            faults.Add(p.rows[k], p.Column("tipo"),
                       "la combinazione SISMICA richiede l'analisi sismica (sezione SPETTRO), che "
                       "il modello non ha");
        }
    }
}

void CheckCases(const Model& model, const SourcePlaces& places, FaultList& faults) {
    const SectionPlaces& p = places.caseActions;
    if (p.row == 0) {
        return;
    }
    // The names that loads refer to are compared with those of CASI in both directions: a listed
    // case without loads is a fault here, a loaded case that is not listed is one further down.
    const std::set<std::string> loaded(model.loadCases.begin(), model.loadCases.end());
    std::map<std::string, std::size_t> given;
    for (std::size_t k = 0; k < model.caseActions.size(); ++k) {
        const std::string& name = model.caseActions[k].loadCase;
        const auto [first, fresh] = given.emplace(name, k);
        if (!fresh) {
            faults.Add(p.rows[k], p.Column("caso"),
                       "caso \"" + Shown(name) + "\" ripetuto (gia' alla riga " +
                           std::to_string(p.rows[first->second]) + ")");
        } else if (loaded.count(name) == 0) {
            faults.Add(p.rows[k], p.Column("caso"),
                       "il caso \"" + Shown(name) + "\" non ha carichi");
        }
    }
    // The envelopes keep one bit per case for each choice.
    constexpr std::size_t kMostCases = 64;
    // Exactly 64 cases pass. With more, the fault goes to index 64, the 65th row and the first one
    // too many, which exists because the size exceeds 64.
    if (model.caseActions.size() > kMostCases) {
        faults.Add(p.rows[kMostCases], p.Column("caso"),
                   "le combinazioni della norma si generano per al piu' " +
                       std::to_string(kMostCases) + " casi di carico");
    }
    // A case whose rows of CASI were refused is already reported there.
    if (p.rowsRefused) {
        return;
    }
    const auto uses = FirstUses(model, places);
    for (const std::string& name : model.loadCases) {
        if (given.count(name) == 0) {
            const auto at = uses.find(name);
            // The fault is placed where a load first names the case, as that is the row to look
            // at; if none of the four load lists names it, it goes to the heading row of CASI.
            const auto [row, column] = at == uses.end() ? std::pair(p.row, 0) : at->second;
            faults.Add(row, column,
                       "il caso \"" + Shown(name) + "\" manca nella sezione CASI (riga " +
                           std::to_string(p.row) + "), che deve dare il tipo di ogni caso");
        }
    }
}

} // namespace

void CheckDesignCombinations(const Model& model, const SourcePlaces& places, FaultList& faults) {
    CheckFamilies(model, places, faults);
    CheckCases(model, places, faults);
}

} // namespace orv::model
