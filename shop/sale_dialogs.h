// The decor sale "ui_decor_sale" (up to 3 decorations, each handed to the
// host's decor-sale controller to be placed on the field) and the tools
// sale "ui_tools_sale" (up to 5 tools bought for gold with a server
// command, the first offer's discount in percent). Both close on the first
// timer tick past the sale's end. A tool purchase whose answer arrives
// after the sale has ended is cancelled with the reward display; its
// analytics still go.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

void register_sale_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
