// The quests subsystem's modules.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

// The quest characters' registry and configs, the task quests, the advisor,
// the story quests and the order board with their dialogs.
void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
