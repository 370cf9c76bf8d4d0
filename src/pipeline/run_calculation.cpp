#include "pipeline/run_calculation.h"

namespace orv::pipeline {

// The calculation sequence waits for the keyboard's line input, which this build does not have
// yet: say so through the run loop's error display rather than pretend that anything ran.
void RunCalculation(app::TCustomApplication& /*application*/, platform::SystemPort& /*system*/) {
    app::Raise(app::Exception("The calculation run is not available in this build"));
}

} // namespace orv::pipeline
