// One calculation: the whole script of a pass when the command line holds no option.
#pragma once

#include "app/custom_application.h"

namespace orv::pipeline {

void RunCalculation(app::TCustomApplication& application);

} // namespace orv::pipeline
