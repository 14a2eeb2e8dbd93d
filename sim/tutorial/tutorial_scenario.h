// The scenario keys of the tutorial: the `host.tutorial` section (quests by
// id, the host's tutorial switches, test stages under stage names) and the
// step kinds `quest_event` (the host counts a quest event), `quest` (a
// quest changes), `ask_tutorial` (the host asks the tutorial a question) and
// `tutorial` (the host calls a tutorial entry point) and `tap_tutorial_npc`
// (the player taps a character the tutorial keeps). Strict like the rest
// of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds tutorial_scenario();

}  // namespace moravale::sim
