// What the scenario sets up for the simulated host's side of the tutorial's
// stage services, guided routines and tool hints: field positions and
// just-built objects, the scene view's rotation, zoom and scroll times, the
// multi tool's bubble and its items, and the shop dialog "ui_shop".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/geometry.h"

namespace moravale::sim {

struct TutorialGuideConfig {
  // Field positions {x, y} of the field's objects, by object id.
  std::map<double, host::Point> positions;
  // The ids of the objects the field lists as just built.
  std::vector<double> just_built;
  // The scene view: its rotation and zoom at start, the zoom bounds, and how
  // many ticks a scroll to a focus and a turn take.
  double phi = 0;
  double zoom = 1;
  double min_zoom = 0.5;
  double max_zoom = 1.5;
  int scroll_ticks = 2;
  int phi_ticks = 2;
  // How many ticks a scripted camera path plays.
  int camera_animation_ticks = 2;
  // `field_to_screen`: a field cell is this many screen points wide.
  double cell_size = 20;
  // Whether the field tools have a multi tool.
  bool multi_tool = true;
  // The tool bubble's rect on the top desktop and its items (tag -> rect
  // inside the bubble).
  host::Rect bubble_rect{200, 300, 240, 80};
  std::map<std::string, host::Rect, std::less<>> bubble_items;
  // The layout the bubble shows ("ui_progress_bubble"): a child of that tag
  // over the whole bubble holds the items; "" puts them in the bubble itself.
  std::string bubble_layout;
  // The layout by the tapped object's state, in place of `bubble_layout`
  // ("ui_harvesting_bubble" for a ripe plot, "ui_seeding_bubble" for an
  // empty one).
  std::map<double, std::string> bubble_layouts;
  // The shop: its tab categories, the category it opens on when no last one
  // was set up, and the items by object type (rect in the shop).
  std::vector<int> shop_categories{0, 1, 2};
  int shop_category = 0;
  // Whether the shop opens on the category last set up for it.
  bool shop_keeps_last_category = true;
  std::map<std::string, host::Rect, std::less<>> shop_items;
};

}  // namespace moravale::sim
