#include "quests/register_modules.h"

#include "quests/npc_persons.h"
#include "quests/orders_board.h"
#include "quests/orders_strategy.h"
#include "quests/story_log_dialog.h"
#include "quests/story_orders_in_process.h"
#include "quests/story_quests.h"

namespace moravale::quests {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_npc_persons(layer, table);
  register_npc_order_quests(layer, table);
  register_story_log_dialog(layer, table);
  register_orders_in_process_dialog(layer, table);
  register_orders_strategy(layer, table);
  register_orders_board(layer, table);
}

}  // namespace moravale::quests
