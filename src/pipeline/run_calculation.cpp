#include "pipeline/run_calculation.h"

namespace orv::pipeline {

// The calculation sequence and its stage programs are not part of this build yet: say so through
// the run loop's error display rather than pretend that anything ran.
void RunCalculation(app::TCustomApplication& /*application*/) {
    app::Raise(app::Exception("The calculation run is not available in this build"));
}

} // namespace orv::pipeline
