// The delivery leaderboard `ui_leaders`: two tabs of the host's tab frame.
// The friends page ranks the player's playing friends with a delivery
// rating above 0 together with the player, and shows how many places each
// moved since the last calendar day the page was seen (kept in three
// preference sections per player). The page of all players shows the host's
// global list, which may arrive late, with the host's change values. On
// both pages the own place panel shows the player's name, level, rating,
// place and change; a row's visit button loads that player's farm.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

void register_leaders_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
