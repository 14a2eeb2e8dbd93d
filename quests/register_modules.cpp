#include "quests/register_modules.h"

#include "quests/npc_persons.h"

namespace moravale::quests {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_npc_persons(layer, table);
}

}  // namespace moravale::quests
