#include "quests/register_modules.h"

#include "quests/orders_board.h"
#include "quests/orders_strategy.h"

namespace moravale::quests {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_orders_strategy(layer, table);
  register_orders_board(layer, table);
}

}  // namespace moravale::quests
