// The checks of the seismic input: the cases whose loads become masses, the nodes that take
// masses, and the spectra, which need masses to act on and one value of g for them all.
#pragma once

#include "model/faults.h"
#include "model/id_index.h"
#include "model/model.h"
#include "model/spreadsheet_reader.h"

namespace orv::model {

// `nodes`: the index of the model's nodes.
void CheckSeismicInput(const Model& model, const SourcePlaces& places, const IdIndex& nodes,
                       FaultList& faults);

} // namespace orv::model
