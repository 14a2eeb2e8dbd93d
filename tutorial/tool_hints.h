// Tool hints: the two waiting loops of a tool lesson, which switch between
// the tap hint (no tool bubble open: where to tap) and the bubble hint (a
// bubble open: what to drag) until the lesson's goal is reached, and the
// small kit operations those hints are made of: bubble items and their
// points, the dragged item's image, opening and closing an object's bubble,
// building effects, and the camera file name of the module
// "tolv_tutorial_lib".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/geometry.h"
#include "host/script/module_table.h"
#include "host/script/task.h"
#include "host/script/value.h"
#include "host/widget.h"
#include "tutorial/cursor.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

class Arrow;
class Ctx;
class StageServices;

// The quest events of a drag from the tool bubble.
inline constexpr std::string_view kMoveToolEvent = "bubble:move_tool";
inline constexpr std::string_view kMoveToolEndEvent = "bubble:move_tool_end";
// The cursor callback that drops the dragged item's image.
inline constexpr std::string_view kReleaseToolCallback = "release_tool";
// The progress loop's pause before a tap hint once the touch is free.
inline constexpr double kTapHintDelaySeconds = 0.3;

// `wait_quests_progress`: until the stage quest's progress reaches `goal`.
struct ProgressWait {
  double goal = 0;
  CursorRef cursor;
  // Runs when a bubble shows and its hint is due.
  std::function<void()> bubble_hint;
  // Runs when no bubble shows and its hint is due.
  std::function<void()> tap_hint;
  // Runs the current state's hint on every tick.
  bool sync_mode = false;
  // (last, current) once per rise of the progress.
  std::function<void(double, double)> on_progress_change;
};

// `wait_quests_factory_progress`: until an object of `type_name` is in
// `state`.
struct StateWait {
  double state = 0;
  std::string type_name;
  CursorRef cursor;
  std::function<void()> bubble_hint;
  std::function<void()> tap_hint;
  bool sync_mode = false;
};

// The progress loop; `arrow` is the kit's arrow (stopped with the cursor).
script::Task<> wait_quests_progress(core::Layer& layer, Ctx& ctx, StageServices& services,
                                    Arrow* arrow, ProgressWait wait);
// The object-state loop: the tap hint at once, the arrow left alone.
script::Task<> wait_quests_factory_progress(core::Layer& layer, Ctx& ctx, StageServices& services,
                                            StateWait wait);

// Shows (catch) or hides (release) `image` when the bubble of tag `bubble`
// on the top desktop holds `item`; logged either way.
void catch_tool(core::Layer& layer, const std::shared_ptr<host::Widget>& image,
                std::string_view bubble, std::string_view item);
void release_tool(core::Layer& layer, const std::shared_ptr<host::Widget>& image,
                  std::string_view bubble, std::string_view item);
// The centre, and the middle of the top edge, of the item's screen rect;
// {0, 0} when the bubble, the item or its rect is missing.
host::Point get_item_point(core::Layer& layer, std::string_view bubble, std::string_view item);
host::Point get_top_item_point(core::Layer& layer, std::string_view bubble, std::string_view item);
// Opens the object's tool bubble through the multi tool, as a tap would,
// and raises the cursor; nothing without a multi tool.
void tap_on_object(core::Layer& layer, const script::Value& object, const CursorRef& cursor);
inline void tap_on_plot(core::Layer& layer, const script::Value& object, const CursorRef& cursor) {
  tap_on_object(layer, object, cursor);
}
inline void tap_on_cow(core::Layer& layer, const script::Value& object, const CursorRef& cursor) {
  tap_on_object(layer, object, cursor);
}
// Closes the multi tool's bubble.
void hide_bubble(core::Layer& layer);
// The effects of the first object of the type in state 0.
void disable_building_fx(core::Layer& layer, StageServices& services, std::string_view type_name);
void show_building_fx(core::Layer& layer, StageServices& services, std::string_view type_name,
                      std::string_view fx_name);
// The camera file: the name, "_new" with `ab_test`, "_tablet" on a tablet,
// ".json".
std::string get_camera_name(core::Layer& layer, std::string_view file_name, bool ab_test);
// The module "tolv_tutorial_lib": a table holding `get_camera_name`.
void register_tutorial_lib(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::tutorial
