// What the shop's reward dialogs need of the reward display
// (`framework.country_view`) beyond registering and cancelling a list
// (`CountryView`): turning simple rewards into the host's reward list,
// flying a registered list in from a screen point, and refreshing the top
// counters.
#pragma once

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

class RewardDisplay {
 public:
  virtual ~RewardDisplay() = default;
  // `convert_rewards`: a map from type name to amount (negative for
  // spending) as the host's reward list; null when nothing converts.
  virtual script::TableRef convert_rewards(const script::TableRef& simple_rewards) = 0;
  // `show_artifacts_drop_on_screen(list, point, 0, done)`: the registered
  // list flies from the screen point to the counters; `done` (when given)
  // runs once, after the flight has ended.
  virtual void show_artifacts_drop_on_screen(const script::TableRef& rewards, const Point& point,
                                             script::Function done) = 0;
  // `update_top_gui`: the top counters show the player's amounts again.
  virtual void update_top_gui() = 0;
};

}  // namespace moravale::host
