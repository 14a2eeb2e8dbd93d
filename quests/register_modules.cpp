/*
 * Passes one layer and one module table to the register function of each quest module in turn.
 */
#include "quests/register_modules.h"

#include "quests/npc_advisor.h"
#include "quests/npc_persons.h"
#include "quests/orders_board.h"
#include "quests/orders_strategy.h"
#include "quests/story_log_dialog.h"
#include "quests/story_orders_in_process.h"
#include "quests/story_quests.h"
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
  register_orders_strategy(layer, table);
  register_orders_board(layer, table);
  // The log dialog registered next does not receive the story quests from here: it requests
  // `mora_npc_order_quests` from the layer by name in its install(), so the two registrations
  // share nothing but the layer and the table.
  register_npc_order_quests(layer, table);
  register_story_log_dialog(layer, table);
  register_orders_in_process_dialog(layer, table);
}

}  // namespace moravale::quests
