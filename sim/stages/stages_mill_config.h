// What a scenario sets up for the simulated host's side of the factory and
// building lessons: the factories' production queues by field object id,
// and the craft menu a tap on a factory opens in its tool bubble.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "host/geometry.h"
#include "host/script/value.h"

namespace moravale::sim {

// A factory's queue. A count may be absent (nil) or of any type: the host
// reports what it has.
struct FactoryDecl {
  // The recipe its first slot takes ("water_recipe1") and the product it
  // puts into the barn ("water").
  std::string recipe;
  std::string product;
  script::Value crafting_items_count = script::Value(0.0);
  script::Value crafted_items_count = script::Value(0.0);
  script::Value crafted_items_visible_count = script::Value(0.0);
};

struct StagesMillConfig {
  // By field object id.
  std::map<double, FactoryDecl> factories;
  // The craft menu "ui_factory" over the whole tool bubble, and its items
  // (tag -> rect inside the menu).
  std::map<std::string, host::Rect, std::less<>> craft_menu_items{
      {"ui_fan_item_0", {10, 10, 40, 40}},
      {"slot0", {120, 10, 40, 40}},
      {"speedup_button_touch", {180, 10, 50, 30}},
  };
  // Where a factory's ready icon ("ui_ready_<recipe>") shows on the top
  // desktop.
  host::Rect ready_icon_rect{300, 420, 40, 40};
  // The multi tool opens the shop when asked to open it at a type.
  bool multi_tool_opens_shop = false;
};

}  // namespace moravale::sim
