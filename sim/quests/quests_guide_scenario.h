// The scenario keys of the task guide and the advisor: the `host` sections
// `carousel` (the cell size of the host's scroll list) and `advisor` (gives
// the host the advisor's class: his model's animations, how long one plays,
// where he is seen), and the step kinds `drag_list` (the player drags a scroll
// list), `touch` (the player touches the screen) and `tap_advisor` (a tap on
// the advisor's object). Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds quests_guide_scenario();

}  // namespace moravale::sim
