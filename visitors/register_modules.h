// The farm visitors' modules.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::visitors {

// "npc_configs", "npc_base", "npc_visual", "npc_logic", "mora_npc_logic",
// "mora_npc_suggestion_manager", "ui_person_order", "ui_person_suggestion",
// "mora_npc_widget" and "mora_npc_widget_for_quests".
void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::visitors
