// The search dialog "ui_boatman_search_dialog.lua", in which the player
// chooses the product the boatman is to search for: the storage dialog
// base with the item types of the barn and of the silo (the searchable
// ones, least held first), a selection mark, the selected item's text and
// picture, and the search button armed for the selected item. A search the
// host reports as successful closes the dialog and walks the boatman away
// and back. Its close button fires "npc_boatman:search_product" and ends
// the dialog; a tap beside the panel closes it, or, while the tutorial
// holds the dialog, fires "boatman:tap_search_dialog". A label counts the
// hire time down; the dialog goes once the hire has run out.
//
// One search per dialog at a time: a search tap while the host's search is
// pending starts none (its quest event still fires).
#pragma once

#include "host/script/module_table.h"
#include "ui/barn_silo_tabwidget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::boatman {

// The searchable entries of a storage's item types, least held first: on
// the barn tools, and what is neither a material nor a craft without
// "common_craft"; on the silo the sellable goods.
ui::StockList searchable_items(ui::BarnSiloTabWidget& dialog, ui::StockList list,
                               ui::StorageType type);

void register_search_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::boatman
