// What the scenario sets up for the tutorial kit's host pieces: layouts the
// host cannot build, the arrow's layout rectangle, the cursor's click offset
// and animation lengths, screen rectangles of field objects, whether the
// host has a field, and how long the loading screen of a room visit stays.
#pragma once

#include <map>
#include <set>
#include <string>

#include "host/geometry.h"

namespace moravale::sim {

struct TutorialKitConfig {
  // Layout resources `create_from_resource` cannot build ("tutorial_cursor").
  std::set<std::string, std::less<>> unbuildable_layouts;
  // The rect the layout "tutorial_arrow" gives its root: its y is the
  // pointing shift.
  host::Rect arrow_rect{0, 40, 60, 80};
  host::Point cursor_click_offset{60, -60};
  // Seconds a cursor animation ("touch", "long_touch") plays.
  double cursor_animation_seconds = 0.5;
  // Screen rectangles of field objects: by object id (records of the
  // field's lists) or by character type (characters); others have none.
  std::map<std::string, host::Rect, std::less<>> screen_rects;
  // Whether `get_field` answers a field.
  bool field = true;
  // How long the loading screen ("background_loader") shows after a room
  // visit; 0 shows none.
  int visit_room_loader_ms = 0;
};

}  // namespace moravale::sim
