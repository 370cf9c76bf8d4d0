/*
 * Cross-checks the seismic rows already read into the model against the rest of it, adding what it
 * finds to the caller's fault list and changing nothing else. Three independent passes cover the
 * mass cases, the nodal masses and the spectra. All rely on the reader appending a section's item
 * and its row number together, so index k finds both. A fault does not end a pass, so one run
 * reports several.
 */
#include "model/seismic_checks.h"

#include <map>
#include <set>
#include <string>

#include "model/design_actions.h"
#include "model/id_index.h"
#include "model/number_text.h"

namespace orv::model {
namespace {

void CheckMassCases(const Model& model, const SourcePlaces& places, FaultList& faults) {
    // The reader notes a load's case even when it leaves the row out, so a mass naming that case
    // gets no second fault here.
    const std::set<std::string> cases(model.loadCases.begin(), model.loadCases.end());
    std::map<std::string, std::size_t> seen;
    for (std::size_t k = 0; k < model.massCases.size(); ++k) {
        const MassCase& c = model.massCases[k];
        const int row = places.massCases.rows[k];
        if (cases.count(c.loadCase) == 0) {
            faults.Add(row, places.massCases.Column("caso"),
                       "le masse usano il caso \"" + Shown(c.loadCase) + "\", che non ha carichi");
        }
        // emplace keeps the first index: with one case on rows 40, 42 and 45, both later rows cite
        // row 40.
        const auto [first, fresh] = seen.emplace(c.loadCase, k);
        if (!fresh) {
            faults.Add(row, places.massCases.Column("caso"),
                       "caso \"" + Shown(c.loadCase) + "\" ripetuto nelle masse (gia' alla riga " +
                           std::to_string(places.massCases.rows[first->second]) + ")");
        }
    }
}

void CheckNodalMasses(const Model& model, const SourcePlaces& places, const IdIndex& nodes,
                      FaultList& faults) {
    for (std::size_t k = 0; k < model.nodalMasses.size(); ++k) {
        const int node = model.nodalMasses[k].node;
        if (nodes.Contains(node)) {
            continue;
        }
        // The node may be absent only because the nodes were not read whole; the row is then
        // recorded as a consequence, without a message of its own.
        if (places.nodes.MayLackItems()) {
            faults.AddConsequence(places.nodalMasses.rows[k]);
        } else {
            faults.Add(places.nodalMasses.rows[k], places.nodalMasses.Column("nodo"),
                       "la massa fa riferimento al nodo " + std::to_string(node) +
                           ", che non esiste");
        }
    }
}

void CheckSpectra(const Model& model, const SourcePlaces& places, FaultList& faults) {
    const SectionPlaces& p = places.spectra;
    // A refused mass row or header means masses were given but not read, so saying there are none
    // would mislead.
    if (!model.spectra.empty() && SeismicMassCases(model).empty() && model.nodalMasses.empty() &&
        !places.massCases.rowsRefused && !places.nodalMasses.rowsRefused) {
        faults.Add(p.rows[0], 0,
                   "lo spettro \"" + Shown(model.spectra[0].name) +
                       "\" non ha masse su cui agire: dare la sezione MASSE o MASSE_NODALI");
    }
    // The effects of a spectrum are reported under its name beside those of the cases and the
    // combinations: each name must say one thing.
    std::set<std::string> taken(model.loadCases.begin(), model.loadCases.end());
    for (const CombinationTerm& t : model.combinations) {
        taken.insert(t.combination);
    }
    std::map<std::string, std::size_t> seen;
    for (std::size_t k = 0; k < model.spectra.size(); ++k) {
        const ResponseSpectrum& s = model.spectra[k];
        const auto [first, fresh] = seen.emplace(s.name, k);
        if (!fresh) {
            faults.Add(p.rows[k], p.Column("nome"),
                       "spettro \"" + Shown(s.name) + "\" ripetuto (gia' alla riga " +
                           std::to_string(p.rows[first->second]) + ")");
        } else if (taken.count(s.name) != 0) {
            // Reached only by a name's first spectrum; repeats already have their fault.
            faults.Add(p.rows[k], p.Column("nome"),
                       "lo spettro \"" + Shown(s.name) +
                           "\" ha il nome di un caso o di una combinazione: dargli un altro nome");
        }
        // The masses are the weights divided by g: one g for all.
        const ResponseSpectrum& front = model.spectra[0];
        // Exact comparison works because equal texts read to equal doubles, and an empty cell
        // gives 9.81. Faulty rows are passed over since a refused g is stored as 0; if the first
        // row is faulty, no row is compared.
        if (s.g != front.g && !p.faulty[k] && !p.faulty[0]) {
            faults.Add(p.rows[k], p.Column("g"),
                       "g = " + FormatNumber(s.g) + " diverso da quello dello spettro \"" +
                           Shown(front.name) + "\" (" + FormatNumber(front.g) +
                           "): le masse ne usano uno solo");
        }
    }
}

} // namespace

void CheckSeismicInput(const Model& model, const SourcePlaces& places, const IdIndex& nodes,
                       FaultList& faults) {
    CheckMassCases(model, places, faults);
    CheckNodalMasses(model, places, nodes, faults);
    CheckSpectra(model, places, faults);
}

} // namespace orv::model
