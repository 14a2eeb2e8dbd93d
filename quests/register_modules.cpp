#include "quests/register_modules.h"

#include "quests/npc_advisor.h"
#include "quests/npc_persons.h"
#include "quests/task_cell.h"
#include "quests/task_element.h"
#include "quests/task_guide.h"
#include "quests/task_quests.h"
#include "quests/task_reward_dialog.h"

namespace moravale::quests {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_npc_persons(layer, table);
  register_task_quests(layer, table);
  register_task_element(layer, table);
  register_task_cell(layer, table);
  register_task_guide(layer, table);
  register_task_reward_dialog(layer, table);
  register_npc_advisor(layer, table);
}

}  // namespace moravale::quests
