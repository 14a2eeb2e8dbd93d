// The whale arrival dialog `ui_platform_arrival_dlg`: while the whale is
// away, its platform shows when the next whale comes and what it will ask
// for, and the player may pay gold to bring it at once. Only the host opens
// it, with `cooldown_time` (the whole length of the absence in seconds, a
// number or its text) in its environment. The speed-up price is worked out
// at every timer call; its label changes at most about once a minute.
#pragma once

#include <memory>

#include "host/script/module_table.h"
#include "whale/whale_shared.h"

namespace moravale::core {
class Layer;
}

namespace moravale::whale {

void register_platform_arrival_dialog(core::Layer& layer, script::ModuleTable& table,
                                      std::shared_ptr<WhaleShared> shared);

}  // namespace moravale::whale
