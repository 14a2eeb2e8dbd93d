/*
 * Gathers the registration functions of the market dialogs and helpers behind one call, so that a
 * caller hands over one layer and one module table for all of them.
 */
#include "market/register_modules.h"

#include "market/barn_helper.h"
#include "market/confirm_build_dialog.h"
#include "market/edit_sale_dialog.h"
#include "market/market_board.h"
#include "market/new_friend_slot_dialog.h"
#include "market/newspaper_dialog.h"
#include "market/sale_dialog.h"
#include "market/shed_dialog.h"
#include "market/storage_full_dialog.h"
#include "market/story_map.h"
#include "market/territory_fences.h"
#include "market/unlock_cluster_dialog.h"
#include "ui/barn_silo_tabwidget.h"

namespace moravale::market {

// Each function gets the same layer and table in turn, and no result is checked here. A new market
// module needs its header included above and its own call in this list.
void register_modules(core::Layer& layer, script::ModuleTable& table) {
  ui::register_barn_silo_tabwidget(layer, table);
  register_barn_helper(layer, table);
  register_market_board(layer, table);
  register_new_friend_slot_dialog(layer, table);
  register_sale_dialog(layer, table);
  register_shed_dialog(layer, table);
  register_storage_full_dialog(layer, table);
  register_edit_sale_dialog(layer, table);
  register_newspaper_dialog(layer, table);
  register_story_map(layer, table);
  register_territory_fences(layer, table);
  register_unlock_cluster_dialog(layer, table);
  register_confirm_build_dialog(layer, table);
}

}  // namespace moravale::market
