// The scenario keys of the board-order story quests: the `host.story_quests`
// section (whether the run clears the story quests' switch, the story
// quests the server holds, its lists, the field's order board object, the
// clusters' unlock levels) and the step kinds `story_quest` (the server
// changes a quest's flags), `story_goal` (the server completes a goal) and
// `story` (a caller of the story-quest module: the host, the level-up and
// map room dialogs, the board, the tutorial). Strict like the rest of the
// parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds story_scenario();

}  // namespace moravale::sim
