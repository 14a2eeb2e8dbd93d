#include "quests/register_modules.h"

#include "quests/npc_persons.h"
#include "quests/task_quests.h"

namespace moravale::quests {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_npc_persons(layer, table);
  register_task_quests(layer, table);
}

}  // namespace moravale::quests
