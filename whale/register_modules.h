// The whale's modules: the vehicle `whale_logic`, the offer libraries, the
// loading, arrival and send-empty dialogs with their libraries, and the
// railway scenery `tolv_railroad`.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::whale {

void register_modules(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::whale
