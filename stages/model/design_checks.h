// The checks of the sections that ask for the code's design combinations (CASI,
// COMBINAZIONI_NTC): every load case given one kind of action, once, and only families the
// model can have.
#pragma once

#include "model/faults.h"
#include "model/model.h"
#include "model/spreadsheet_reader.h"

namespace orv::model {

void CheckDesignCombinations(const Model& model, const SourcePlaces& places, FaultList& faults);

} // namespace orv::model
