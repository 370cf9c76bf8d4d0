// The two reports for a person to check: the model as understood (preinput1.txt) and the
// checks with the numbering of the unknowns (preinput2.txt).
#pragma once

#include <ostream>

#include "model/faults.h"
#include "model/model.h"
#include "model/unknown_numbering.h"

namespace orv::preproc {

void WriteModelReport(const model::Model& model, std::ostream& out);

struct CheckOutcome {
    const model::FaultList& faults;
    const model::FaultList& warnings;
    // Null when the model did not get as far as being numbered.
    const model::UnknownNumbering* numbering = nullptr;
};

void WriteCheckReport(const model::Model& model, const CheckOutcome& outcome, std::ostream& out);

} // namespace orv::preproc
