// What the simulated host holds for the palm lessons (`host.stages.palms`):
// the coconut grove's placeholders, where the palms' tool bubbles and their
// items sit, and the ready bubbles over ripe palms.
#pragma once

#include <map>
#include <string>

#include "host/geometry.h"

namespace moravale::sim {

struct PalmsConfig {
  // The grove's placeholders by name ("0", "1", "2"): where each is seen on
  // the screen. A name not listed is no placeholder of the grove.
  std::map<std::string, host::Point, std::less<>> grove_placeholders;
  // The palm's tool bubble `tool_bubble` on the top desktop, and its items:
  // the water "ui_fan_item_0" of the yard bubble, the "clock" and the
  // "speedup_button" of the progress bubble (rects inside the bubble).
  host::Rect bubble_rect{200, 300, 240, 80};
  host::Rect water_rect{20, 10, 60, 60};
  host::Rect clock_rect{20, 10, 60, 60};
  host::Rect speedup_rect{120, 10, 100, 60};
  // A ready palm's product bubble: this rect offset by the palm's screen
  // rect's top-left corner, its "coconut_icon" inside it.
  host::Rect ready_bubble_rect{0, 80, 60, 60};
  host::Rect coconut_icon_rect{10, 10, 40, 40};
};

}  // namespace moravale::sim
