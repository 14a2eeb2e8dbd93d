// The starter pack "ui_starter_pack_dlg", a time-limited store pack of
// premium currency, coins and items shown beside the ordinary pack's price
// (the offer key followed by ".old"), and the pack bonus "ui_pack_bonus"
// that shows what a completed purchase gave and flies it to the counters.
// The pack's rewards are registered before the purchase starts and
// withdrawn when it fails. Both fill their contents through the shared
// pack-info module "ui_starter_pack_common".
#pragma once

#include <string>
#include <vector>

#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

// One pair of a pack: an object type name and its count.
struct PackItem {
  std::string type;
  double count = 0;
};

// What a pack item gives: "gold", "coins" or an item type, and the summed
// count; type "" and count -1 without an item, count 0 for a type without
// an object info.
struct PackItemInfo {
  std::string type;
  double count = 0;
};
PackItemInfo get_start_pack_item_info(core::Layer& layer, const PackItem* item);

// Fills "acorn_count", "coins_count" and the cells "item_cell_0", ... of
// `widget` with the pack's items in order.
void show_pack_info(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                    const std::vector<PackItem>& items);

void register_starter_pack(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
