// The scenario's steps of the crop stages' host pieces: a tool dragged over
// plots and a put on a building site (scenarios/README.md).
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds stages_crops_scenario();

}  // namespace moravale::sim
