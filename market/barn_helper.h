// The library module "barn_helper": loading it into an environment gives
// that environment the helper (`barn_helper`, the services::BarnHelper
// contract) and the global function `get_barn_free_place_for_item`.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

void register_barn_helper(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
