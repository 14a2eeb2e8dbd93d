// The scenario keys of the board's tutorial side: the `host.stages_board`
// section (the dodo's field object, its placeholder "arrow" and model, the
// view's message lock, the queued level-up, the rewards sent orders bring
// back) and the steps `stages_board` (those answers change), `tap_board`
// (the player taps the order board on the field) and `tap_dodo` (the
// player taps the dodo), each tap routed as the host routes it in tutorial
// mode.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds stages_board_scenario();

}  // namespace moravale::sim
