// The scenario's part for the tutorial stages: the key `stages` of the host
// section (camera path files, model animations) and the stages' steps
// (`tick_until`, `tap_object`, ...). The stages' helpers add their rows to
// the tables of sim/stages/stages_scenario.cpp.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds stages_scenario();

}  // namespace moravale::sim
