// The design combinations of the Italian code (NTC 2018, §2.5.3), generated from the kind of
// action of each load case: for each family asked for, one combination per leading variable
// case, every permanent case unfavourable and every variable case present.
//
//   SLU               gG1 G1 + gG2 G2 + gP P + gQ1 Qk1 + sum gQi psi0i Qki
//   RARA              G1 + G2 + P + Qk1 + sum psi0i Qki
//   FREQUENTE         G1 + G2 + P + psi11 Qk1 + sum psi2i Qki
//   QUASI_PERMANENTE  G1 + G2 + P + sum psi2i Qki  (one combination: no case leads)
//   SISMICA           E + G1 + G2 + P + sum psi2i Qki, one family per spectrum; E, the
//                     magnitude of the seismic action, joins with either sign in the envelopes
#pragma once

#include <string>

#include "model/model.h"
#include "solver/analysis/frame.h"

namespace orv::solver {

// How a family weighs each case of the model, the cases given as positions in `caseNames`.
DesignFamily FamilyRule(model::CombinationFamily family,
                        const std::vector<model::CaseAction>& actions,
                        const std::vector<std::string>& caseNames);

// The families the model asks for, each with its generated combinations appended to the
// frame's combinations. Nothing for a model without CASI. Without COMBINAZIONI_NTC: SLU, RARA,
// FREQUENTE and QUASI_PERMANENTE, and SISMICA when the model has spectra.
void AddDesignCombinations(const model::Model& model, Frame& frame);

// Whether a load state (the cases, then the combinations) is one of the generated combinations,
// which follow those of the user.
bool GeneratedCombination(const Frame& frame, std::size_t state);

// The choice in words for a person: the generated combination it is, or the one it departs
// from and how ("SLU 2 (neve principale), G2 favorevole, vento assente").
std::string DescribeChoice(const Frame& frame, const DesignFamily& family, const Choice& choice);

// The family's word (SLU, RARA, ...) as its sections and drawings are named; with several
// spectra, a seismic family's word followed by its spectrum's name.
std::string FamilyLabel(const Frame& frame, const DesignFamily& family);

} // namespace orv::solver
