// What the simulated host is set up with for the visits of the friend
// lessons (`host.stages.visit`): how long the loader "background_loader"
// stays and `loader_active` holds after it, whether the way home fails, the
// home button of a friend's field and the friend's "market" object. The
// market model shows the friend's market (`host.market.friend_markets`)
// while the friend's field is shown.
#pragma once

#include <optional>
#include <string>

#include "host/geometry.h"

namespace moravale::sim {

struct StagesVisitConfig {
  // Ticks the loader stays on the desktop ("top_desktop": on the top
  // desktop) after a visit or the way home was asked; then ticks
  // `loader_active` stays true after it has gone.
  int loader_ticks = 3;
  std::string loader_on = "desktop";
  int loader_active_ticks = 1;
  // `back_home` loads the friend's field again: the view stays there.
  bool home_fails = false;
  // The player's coins (`coins` of `game.native`, `host.rewards.coins`)
  // become this much; nothing: as they are.
  std::optional<double> coins;
  // "button_home" on the desktop of a friend's field (its `rect`);
  // nothing: the field shows none.
  std::optional<host::Rect> button_home = host::Rect{900, 20, 80, 80};
  // The friend's "market" field object (its id and screen rect); nothing:
  // the friend's field has none.
  std::optional<double> market_id = 70;
  host::Rect market_rect{500, 300, 120, 100};
};

}  // namespace moravale::sim
