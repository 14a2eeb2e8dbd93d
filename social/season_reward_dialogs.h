// The three small dialogs around the seasonal tops:
//
// - `ui_top_ratings_reward`, the season reward dialog the host opens when
//   `top_logic` has read a season reward or consolation prize. It shows the
//   first prize of its `rewards` list; taking it (the receive button or the
//   frame's close button, once for both) flies the whole list into the
//   counters and pays it when the flight ends. A dialog that cannot show
//   its prize, or that the host closes, pays at once without a flight, so a
//   deferred reward is never lost and never paid twice.
// - `ui_top_ratings_rewards_list`, the place groups of one top with their
//   rewards, the player's group marked, the consolation group "N+" last,
//   and a countdown to the season's end that closes it.
// - `ui_top_ratings_info`, the rules page; its back action reopens the top
//   ratings dialog.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

void register_season_reward_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
