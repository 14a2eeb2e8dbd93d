/*
 * Teaches watering by dragging, with two hints handed to the palm lesson: tap_hint points at a
 * hungry palm, and drag_hint demonstrates the drag from the tool bubble. The coroutine narrows
 * input with a GateStep, builds the water widget on the cursor, hooks its catch and release
 * callbacks, and passes goal and hints to run_palm_lesson. Both hints share the arrow, cursor,
 * dialog and fader, and each first resets what the other may have left. Fader, gate and dialog are
 * released before the wait for the capture.
 */
#include "stages/stage_7.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "stages/analytics.h"
#include "stages/idioms.h"
#include "stages/palms.h"
#include "stages/stage_module.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"
#include "tutorial/tool_hints.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::Value;
namespace state = host::kel_object_state;

constexpr StageText kTexts[] = {
    {"*do_new", "Tap a palm and drag the water across it and all the other palms!"},
};

constexpr std::string_view kQuestKey = "tutorial_quest1007";
constexpr std::string_view kYardBubble = "ui_yard_bubble";
constexpr std::string_view kWaterItem = "ui_fan_item_0";
constexpr std::string_view kFanItemLayout = "tutor_fan_item";
constexpr std::string_view kWaterIcon = "rhinoceros_palm_feed_icon";
constexpr std::string_view kPutEvent = "rhinoceros_palm:put";
constexpr double kPalmsToWater = 3;
constexpr double kDragSeconds = 1.0;

// Gives 0 when the arrow has no widget or no readable rect; drag_hint then starts and ends the
// arrow at the item itself.
double arrow_width(tutorial::Arrow& arrow) {
  const std::shared_ptr<host::Widget> w = arrow.widget();
  const std::optional<host::Rect> r = w ? host::rect_of(w->get("rect")) : std::nullopt;
  return r ? r->w : 0;
}

class Stage7 final : public tutorial::StageScript {
 public:
  explicit Stage7(const script::Env& sandbox) : sandbox_(sandbox) {}

  script::Task<> process(tutorial::Ctx& ctx) override {
    core::Layer& layer = ctx.services().layer();
    tutorial::Kit& kit = ctx.utils();
    const double hungry = palm_count(layer, state::animal_state_hungry);
    co_await open_palm_stage(ctx, false, 7);
    // Only hungry palms answer while the lesson runs.
    GateStep gate(ctx);
    gate.grab_field()
        .action("action_put")
        .action("action_show_craft_menu")
        .tag(kPalmType)
        .tag(kPalmWaterElement)
        .state(state::animal_state_hungry);

    tutorial::Arrow& arrow = kit.get_arrow();
    const tutorial::CursorRef cursor = kit.get_cursor();
    kit.stop_and_hide_arrow(&arrow);
    kit.stop_and_hide_cursor(cursor);
    funnel(ctx, kQuestKey, "step1_tap_coconut_grove");
    DialogRef dialog = instruct_over_grey(ctx, palm_text(sandbox_, "*do_new"));

    const double fed = palm_count(layer, state::animal_state_product_ready) +
                       palm_count(layer, state::animal_state_make_product);
    // Palms already watered count toward the goal: 2 hungry and 1 making its product give min(3,
    // 3) = 3, while 1 hungry palm and no other gives 1, so a field short of palms lowers the goal.
    const double target = std::min(kPalmsToWater, hungry + fed);

    const std::shared_ptr<host::Widget> item = make_drag_item(layer, cursor);
    if (cursor) {
      core::Layer* l = &layer;
      // Weak, because the cursor keeps these callbacks and the item is built under the cursor; a
      // strong pointer could leave the two holding each other. Once the item is gone the callbacks
      // pass null.
      std::weak_ptr<host::Widget> weak_item = item;
      cursor->register_callback("catch_tool", script::Function([l, weak_item](script::Args) {
                                  tutorial::catch_tool(*l, weak_item.lock(), kYardBubble,
                                                       kWaterItem);
                                  return Value();
                                }));
      cursor->register_callback("release_tool", script::Function([l, weak_item](script::Args) {
                                  tutorial::release_tool(*l, weak_item.lock(), kYardBubble,
                                                         kWaterItem);
                                  return Value();
                                }));
    }

    tutorial::Ctx* c = &ctx;
    tutorial::Arrow* a = &arrow;
    PalmLesson lesson;
    lesson.goal = target;
    lesson.cursor = cursor;
    // The lambda is no coroutine itself: it copies cursor, item and dialog into the parameters of
    // drag_hint, whose frame then owns them and does not lean on the lambda's captures.
    lesson.bubble_hint = [c, a, cursor, item, dialog]() -> script::Task<> {
      return drag_hint(*c, *a, cursor, item, dialog);
    };
    lesson.tap_hint = [c, a, cursor, dialog]() -> script::Task<> {
      return tap_hint(*c, *a, cursor, dialog);
    };
    co_await run_palm_lesson(ctx, std::move(lesson));

    arrow.destroy();
    kit.stop_and_hide_cursor(cursor);
    ctx.fader().block_all(false);
    gate.close();
    close_dialog(dialog);
    co_await ctx.services().wait_release_capture();
  }

 private:
  // The water the cursor carries: the fan item under the cursor with the
  // water's icon, hidden until the demonstration catches it.
  static std::shared_ptr<host::Widget> make_drag_item(core::Layer& layer,
                                                      const tutorial::CursorRef& cursor) {
    // Without a cursor there is nothing to carry the water; the lesson still runs, with a null
    // item.
    if (!cursor) return nullptr;
    std::shared_ptr<host::Widget> item =
        layer.host().framework().json_ui_manager().create_from_resource(kFanItemLayout, cursor);
    if (!item) {
      layer.print("[mora_tutorial_new_stage_7] no drag item: tutor_fan_item not built");
      return nullptr;
    }
    item->set("texture_name", Value(kWaterIcon));
    item->set("visible", Value(false));
    return item;
  }

  // Leaves block_all on when it returns; tap_hint or the end of process turns it off again.
  static script::Task<> drag_hint(tutorial::Ctx& ctx, tutorial::Arrow& arrow,
                                  tutorial::CursorRef cursor, std::shared_ptr<host::Widget> item,
                                  DialogRef dialog) {
    core::Layer& layer = ctx.services().layer();
    tutorial::Kit& kit = ctx.utils();
    ctx.fader().block_all(true);
    funnel(ctx, kQuestKey, "step2_feed_palms");
    if (dialog) dialog->hide();
    kit.stop_and_hide_arrow(&arrow);
    kit.stop_and_hide_cursor(cursor);
    // The points below are read after the camera has come to rest, since a move could leave them
    // off target.
    co_await ctx.services().wait_camera_animation();
    if (cursor) cursor->raise();
    const std::vector<host::Point> palms = get_hungry_palm_positions(ctx);
    const host::Point ip = tutorial::get_item_point(layer, kYardBubble, kWaterItem);
    tutorial::ItemsAnimation drag;
    drag.cursor = cursor;
    // Start and end are the same point, so the first leg ends where it begins, at the item; a
    // failed path becomes an empty one.
    drag.cursor_path1 = kit.generate_arc_path(ip, ip).value_or(tutorial::Path{});
    drag.cursor_path2 = palms;
    drag.item_widget = item;
    drag.time = kDragSeconds;
    kit.make_cursor_animation_on_items(drag);
    const double aw = arrow_width(arrow);
    // The arrow stays left of the item and moves away from it: with the item at x 400 and a width
    // of 50 it goes from 350 to 300.
    kit.play_custom_arrow_animation({ip.x - aw, ip.y}, {ip.x - 2 * aw, ip.y}, 90);
    kit.arrow_raise(&arrow);
  }

  // Reverses drag_hint by unblocking the fader and showing the instruction again, before it looks
  // for a palm to point at.
  static script::Task<> tap_hint(tutorial::Ctx& ctx, tutorial::Arrow& arrow,
                                 tutorial::CursorRef cursor, DialogRef dialog) {
    core::Layer& layer = ctx.services().layer();
    tutorial::Kit& kit = ctx.utils();
    ctx.fader().block_all(false);
    if (dialog) dialog->show();
    kit.stop_and_hide_cursor(cursor);
    kit.stop_and_hide_arrow(&arrow);
    const std::vector<script::TableRef> palms =
        ctx.services().get_objects(kPalmType, state::animal_state_hungry);
    if (palms.empty()) {
      // Nothing is left to water: the quest gets its goal.
      layer.host().framework().fire_quest_event(kPutEvent, 3);
      co_return;
    }
    kit.animate_arrow_pointing(&arrow, palm_point(layer, palms.front()).value_or(host::Point{}));
  }

  const script::Env& sandbox_;
};

}  // namespace

std::vector<host::Point> get_hungry_palm_positions(tutorial::Ctx& ctx) {
  return palm_points(ctx, state::animal_state_hungry);
}

void register_stage_7(script::ModuleTable& table) {
  register_stage(table, {kStage7Module, "tutorial_stage_feeding_palm", kTexts,
                         [](const script::Env& s) { return std::make_shared<Stage7>(s); }});
}

}  // namespace moravale::stages
