// The scenario keys of the task quests: the `host.quests` section (the task
// and daily lists, the quest records with their goals, prerequisites,
// reward rolls and scripts, the ids without quest-complete command, the
// cluster unlocks) and the step kinds `update_quests` (the host's call of
// `npc_order_new_quests.update_quests`) and `quest_goal` (the server
// changes a quest's goal or prerequisites). Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds quests_scenario();

}  // namespace moravale::sim
