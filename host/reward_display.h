// The reward display (`framework.country_view`) beyond registering and
// cancelling a list (`CountryView`): turning simple rewards into the host's
// reward list, flying a registered list in from a screen point, and
// refreshing the top counters. Every dialog and subsystem that grants or
// spends something through it uses this one service.
#pragma once

#include <optional>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

class RewardDisplay {
 public:
  virtual ~RewardDisplay() = default;
  // `convert_rewards`: a map from type name to amount (negative for
  // spending) as the host's reward list, which may be empty; null when the
  // host converts nothing.
  virtual script::TableRef convert_rewards(const script::TableRef& simple_rewards) = 0;
  // `show_artifacts_drop_on_screen(list, point, number, done)`: the
  // registered list flies from the screen point to the counters. `number`
  // is the third argument as the caller passes it (0), absent when the
  // caller passes none; `done` (when given) runs once, after the flight has
  // ended.
  virtual void show_artifacts_drop_on_screen(const script::TableRef& rewards, const Point& point,
                                             std::optional<double> number,
                                             script::Function done) = 0;
  // `update_top_gui`: the top counters show the player's amounts again.
  virtual void update_top_gui() = 0;
};

}  // namespace moravale::host
