/*
 * Runs the hint loops of a tool lesson as coroutines that look at the game once per tick, and
 * supplies the operations their hints are built from. Each loop compares whether the tool bubble
 * is visible with a shared flag that says which hint is due, so a hint runs on a change of state
 * and not on every tick unless sync mode asks for it. Drag events reach the loop through callbacks
 * that change the same flag. The remaining functions look up bubble items, drive the multi tool
 * and building effects, and publish the camera name to scripts.
 */
#include "tutorial/tool_hints.h"

#include <utility>

#include "core/layer.h"
#include "host/tutorial_guide.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"

namespace moravale::tutorial {
namespace {

using script::Value;

std::string num(double d) { return script::number_to_text(d); }

// The hint flag of a loop, shared with the event callbacks it registers:
// they may fire after the loop has gone.
struct HintFlag {
  // True when the bubble hint is due next, false when the tap hint is. A hint that has run flips
  // it, which keeps that hint from repeating while the state lasts.
  bool trigger = false;
};

// The two one-shot callbacks of a drag from the bubble. `arrow` null: the
// arrow is left alone.
void register_drag_callbacks(Ctx& ctx, StageServices& services, const CursorRef& cursor,
                             Arrow* arrow, const std::shared_ptr<HintFlag>& hint) {
  // The kit and the arrow are captured as plain pointers and must stay valid for as long as the
  // callbacks can fire. The cursor is held weakly, so a registered callback does not keep it
  // alive.
  Kit* kit = &ctx.utils();
  std::weak_ptr<host::TutorialCursor> weak_cursor = cursor;
  ctx.set_event_callback(kMoveToolEvent, [kit, weak_cursor, arrow] {
    if (CursorRef c = weak_cursor.lock()) {
      // Off the queue, the stop, hide and release act at once rather than
      // after the queued hint.
      c->queue_mode_off();
      kit->stop_and_hide_cursor(c);
      c->call(kReleaseToolCallback);
      c->queue_mode_on();
    }
    if (arrow) kit->stop_and_hide_arrow(arrow);
  });
  // Only the loop owns the flag. Once the loop has gone the lock fails, and the callback touches
  // neither the flag nor the services.
  std::weak_ptr<HintFlag> weak_hint = hint;
  StageServices* s = &services;
  ctx.set_event_callback(kMoveToolEndEvent, [s, weak_hint] {
    // The end of a drag makes a hint due again: with the bubble still open the bubble hint,
    // otherwise the tap hint.
    if (auto h = weak_hint.lock()) h->trigger = s->widget_is_visible("tool_bubble") != nullptr;
  });
}

struct FoundItem {
  std::shared_ptr<host::Widget> bubble;
  std::shared_ptr<host::Widget> item;
};

// Searches the item only inside the bubble, and returns both so that callers can log which of the
// two is missing.
FoundItem find_item(core::Layer& layer, std::string_view bubble, std::string_view item) {
  FoundItem found;
  std::shared_ptr<host::Widget> top = layer.host().framework().windows().top_desktop();
  found.bubble = top ? top->find_child(bubble, true) : nullptr;
  if (found.bubble) found.item = found.bubble->find_child(item, true);
  return found;
}

// `catch_tool` and `release_tool`: the image shown or hidden.
void show_tool_image(core::Layer& layer, std::string_view name, std::string_view done,
                     const std::shared_ptr<host::Widget>& image, std::string_view bubble,
                     std::string_view item, bool visible) {
  const std::string prefix = "[" + std::string(name) + "] ";
  layer.print(prefix + "find " + std::string(bubble) + "/" + std::string(item));
  const FoundItem found = find_item(layer, bubble, item);
  if (!found.bubble) {
    layer.print(prefix + "bubble is undefined");
    return;
  }
  if (!found.item) {
    layer.print(prefix + "item is undefined");
    return;
  }
  layer.print(prefix + std::string(done));
  // Reached only when bubble and item both exist. A null image is accepted, and the success line
  // has been logged by then.
  if (image) image->set("visible", Value(visible));
}

// The item's screen rect as a point: the centre (`top` false) or the
// middle of the top edge.
host::Point item_point(core::Layer& layer, std::string_view bubble, std::string_view item,
                       bool top) {
  layer.print("[get_item_point] find " + std::string(bubble) + "/" + std::string(item));
  const FoundItem found = find_item(layer, bubble, item);
  if (!found.bubble) {
    layer.print("[get_item_point] bubble is undefined");
    return {0, 0};
  }
  // A missing item and an item without a readable rect end the same way, with the same log line
  // and {0, 0}.
  const std::optional<host::Rect> r =
      found.item ? host::rect_of(found.item->get("screen_rect")) : std::nullopt;
  if (!r) {
    layer.print("[get_item_point] item is undefined");
    return {0, 0};
  }
  // y grows upwards here, so the top edge is y + h. A rect of {210, 320, 40, 30} gives the centre
  // (230, 335) and the top middle (230, 350).
  const host::Point p{r->x + 0.5 * r->w, top ? r->y + r->h : r->y + 0.5 * r->h};
  layer.print("[get_item_point] item found in point (" + num(p.x) + ", " + num(p.y) + ")");
  return p;
}

}  // namespace

// `wait` is taken by value and so lives in the coroutine's frame across the suspensions; the
// layer, context and services are references and must outlive the loop.
script::Task<> wait_quests_progress(core::Layer& layer, Ctx& ctx, StageServices& services,
                                    Arrow* arrow, ProgressWait wait) {
  host::TutorialGuideHost& guide = layer.host().tutorial_guide();
  Kit& kit = ctx.utils();
  auto hint = std::make_shared<HintFlag>();
  // Starting from the current visibility makes the matching hint due on the first pass, whichever
  // state the loop begins in.
  hint->trigger = services.widget_is_visible("tool_bubble") != nullptr;
  double last = ctx.get_tutorial_quest_progress();
  double progress = last;
  // The goal is tested before the report, so the rise that reaches it is not passed to
  // `on_progress_change`. With goal 5 and progress going 2, 4, 5, only (2, 4) is reported.
  while (progress < wait.goal) {
    if (wait.on_progress_change && progress > last) {
      wait.on_progress_change(last, progress);
      last = progress;
    }
    const bool shown = services.widget_is_visible("tool_bubble") != nullptr;
    if (shown && (hint->trigger || wait.sync_mode)) {
      // Registered again with each bubble hint because the callbacks are spent after one use, and
      // before the hint runs so that they are in place when it starts.
      register_drag_callbacks(ctx, services, wait.cursor, arrow, hint);
      if (wait.bubble_hint) wait.bubble_hint();
      hint->trigger = false;
    } else if (!shown && (!hint->trigger || wait.sync_mode)) {
      if (wait.cursor && wait.cursor->animating()) kit.stop_and_hide_cursor(wait.cursor);
      kit.stop_and_hide_arrow(arrow);
      // While a widget holds the touch nothing more happens on this tick.
      if (!guide.has_capture_widget()) {
        co_await script::wait_seconds(kTapHintDelaySeconds);
        // The player may have opened the bubble during the pause, so visibility is read again. The
        // flag is set even when the tap hint is skipped, which lets the bubble hint follow on the
        // next tick.
        if (!services.widget_is_visible("tool_bubble") && wait.tap_hint) wait.tap_hint();
        hint->trigger = true;
      }
    }
    co_await script::next_tick();
    // Progress is read only here, so several rises during the pause above arrive as one: 2 to 3 to
    // 4 is reported as (2, 4).
    progress = ctx.get_tutorial_quest_progress();
  }
}

// Unlike the progress loop, this one has no pause, does not look at a held touch and does not stop
// the cursor when the bubble closes. If an object is already in the wanted state it returns
// without running a hint.
script::Task<> wait_quests_factory_progress(core::Layer& /*layer*/, Ctx& ctx,
                                            StageServices& services, StateWait wait) {
  auto hint = std::make_shared<HintFlag>();
  hint->trigger = services.widget_is_visible("tool_bubble") != nullptr;
  while (services.get_objects(wait.type_name, wait.state).empty()) {
    const bool shown = services.widget_is_visible("tool_bubble") != nullptr;
    if (shown && (hint->trigger || wait.sync_mode)) {
      register_drag_callbacks(ctx, services, wait.cursor, nullptr, hint);
      if (wait.bubble_hint) wait.bubble_hint();
      hint->trigger = false;
    } else if (!shown && (!hint->trigger || wait.sync_mode)) {
      if (wait.tap_hint) wait.tap_hint();
      hint->trigger = true;
    }
    co_await script::next_tick();
  }
}

void catch_tool(core::Layer& layer, const std::shared_ptr<host::Widget>& image,
                std::string_view bubble, std::string_view item) {
  show_tool_image(layer, "catch_tool", "catch", image, bubble, item, true);
}

void release_tool(core::Layer& layer, const std::shared_ptr<host::Widget>& image,
                  std::string_view bubble, std::string_view item) {
  show_tool_image(layer, "release_tool", "release", image, bubble, item, false);
}

host::Point get_item_point(core::Layer& layer, std::string_view bubble, std::string_view item) {
  return item_point(layer, bubble, item, false);
}

host::Point get_top_item_point(core::Layer& layer, std::string_view bubble, std::string_view item) {
  return item_point(layer, bubble, item, true);
}

// A nil object is only logged and still goes to the multi tool. The cursor is raised last, when
// the bubble has already been requested.
void tap_on_object(core::Layer& layer, const Value& object, const CursorRef& cursor) {
  layer.print(std::string("[tap_on_object] object is ") +
              (object.is_nil() ? "undefined" : "defined"));
  host::MultiTool* multi = layer.host().tutorial_guide().multi_tool();
  if (!multi) {
    layer.print("[tap_on_object] multi_tool is undefined");
    return;
  }
  multi->show_object_bubble(object);
  if (cursor) cursor->raise();
}

void hide_bubble(core::Layer& layer) {
  layer.print("hide_bubble begin");
  if (host::MultiTool* multi = layer.host().tutorial_guide().multi_tool()) multi->close_bubble();
  layer.print("hide_bubble end");
}

// Acts on the first object in the list alone, and does nothing when the list is empty.
void disable_building_fx(core::Layer& layer, StageServices& services, std::string_view type_name) {
  const std::vector<script::TableRef> objects = services.get_objects(type_name, 0);
  if (!objects.empty()) layer.host().tutorial_guide().disable_fx(Value(objects.front()));
}

void show_building_fx(core::Layer& layer, StageServices& services, std::string_view type_name,
                      std::string_view fx_name) {
  const std::vector<script::TableRef> objects = services.get_objects(type_name, 0);
  if (!objects.empty()) layer.host().tutorial_guide().show_fx(Value(objects.front()), fx_name);
}

// The order of the suffixes is part of the file name: "camera_1" with both marks becomes
// "camera_1_new_tablet.json".
std::string get_camera_name(core::Layer& layer, std::string_view file_name, bool ab_test) {
  std::string name(file_name);
  if (ab_test) name += "_new";
  if (layer.host().device().is_tablet()) name += "_tablet";
  return name + ".json";
}

// The loader and the function it returns both refer to the layer, so it must outlive the module
// table and any script that keeps the function.
void register_tutorial_lib(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("tolv_tutorial_lib", [&layer](script::ModuleLoad&) {
    auto lib = script::Table::make();
    lib->set("get_camera_name", Value(script::Function([&layer](script::Args args) {
               // Script arguments are optional: a missing or non-text name falls back to empty
               // text, and a missing second argument means no variant.
               const std::string file =
                   args.empty() ? std::string() : script::text_or_number(args[0]).value_or("");
               const bool ab_test = args.size() > 1 && args[1].truthy();
               return Value(get_camera_name(layer, file, ab_test));
             })));
    return Value(lib);
  });
}

}  // namespace moravale::tutorial
