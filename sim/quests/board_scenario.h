// The scenario keys of the order board: the `host.board` section (the nine
// slots the server holds, the levels that unlock slots, the send process,
// the bonuses, the remembered slot, how long cancel and speed-up answers
// take, the player's experience and the dodo carrier) and the step kinds
// `open_board` (the host opens the board as a tap on it does),
// `board_slot` (the server puts an order into a slot), `board_host` (the
// host's answers change) and `wagon` (the board's wagon leaves or comes
// back); then the rows of the board's tutorial side
// (sim/quests/board_tutorial_scenario.h). Strict like the rest of the
// parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds board_scenario();

}  // namespace moravale::sim
