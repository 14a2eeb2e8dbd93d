// The farm statistics "ui_statistics": the name, today's board orders,
// friends, visits and market income, the likes rating and the owner's level
// of the farm on screen, the player's own or a visited friend's. On the own
// farm its rename action opens the farm name dialog.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

void register_statistics_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
