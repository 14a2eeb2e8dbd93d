// The story-quest log, dialog module `ui_npc_order_quests_log`, which the
// host opens by name: one cell per entry of the story quests' log list
// (the character's icon, the quest's level, its text or a locked text, a
// button on the active quest that leads to it). It works on the one story
// quest module of the layer; with the mechanic switched off its list is
// empty and the dialog shows its title and an empty table.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

void register_story_log_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
