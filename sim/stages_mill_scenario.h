// The scenario's part for the production and building lessons: the key
// `stages_mill` of the host section (the factories and the craft menu) and
// the steps `factory` and `site`, the player's inputs on a factory and on a
// building site (scenarios/README.md).
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds stages_mill_scenario();

}  // namespace moravale::sim
