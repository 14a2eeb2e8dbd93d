// The notice "ui_market_new_friend_slot", which the host opens when the
// player has made enough friends for one more market slot: it tells how many
// friends the player has now (`friends_count`, written by the host) and that
// one more trading slot is open. Its OK button and its close button both
// close it and do nothing else.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

void register_new_friend_slot_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
