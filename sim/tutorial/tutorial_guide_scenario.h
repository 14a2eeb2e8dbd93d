// The scenario's part for the tutorial guide's host pieces: the key
// `tutorial_guide` of the host section and the steps of the shop, the field
// tools, the touch capture and the field objects (scenarios/README.md).
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds tutorial_guide_scenario();

}  // namespace moravale::sim
