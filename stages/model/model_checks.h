// The checks of a model as read: references to missing items, repeated numbers, members of no
// length, loads that nothing can carry, supports that leave the frame free to move. Faults stop
// the preprocessor; warnings are worth a look but leave a model that can be solved.
#pragma once

#include "model/faults.h"
#include "model/model.h"
#include "model/spreadsheet_reader.h"
#include "model/unknown_numbering.h"

namespace orv::model {

// Everything that needs no numbering of the unknowns. A model that passes has every reference
// resolved, so it can be numbered.
void CheckModel(const Model& model, const SourcePlaces& places, FaultList& faults,
                FaultList& warnings);

// Loads on components that no member or spring resists: a node that nothing reaches, or a
// moment on a node where every member end is hinged.
void CheckLoadsAgainstUnknowns(const Model& model, const SourcePlaces& places,
                               const UnknownNumbering& numbering, FaultList& faults);

} // namespace orv::model
