/*
 * Teaches the player to drag a tool from the bubble over the farm plots. `open_gate_and_tool`
 * allows the action and puts the tool's image on the cursor; `run` then waits for quest progress
 * and hands over two hints. While the bubble is open the first hint blocks the fader and
 * demonstrates the drag; when it is closed the second one points the arrow at a plot. Both hints
 * drop the running demonstration before they do anything else.
 */
#include "stages/drag_lesson.h"

#include <utility>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/field_native.h"
#include "host/json_ui_manager.h"
#include "host/script/value.h"
#include "host/tutorial_guide.h"
#include "stages/analytics.h"
#include "stages/idioms.h"
#include "tutorial/arrow.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/tool_hints.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::Value;

std::string num(double d) { return script::number_to_text(d); }

// Without a widget or a rectangle the width is 0, so the arrow's positions below are simply not
// shifted.
double arrow_width(tutorial::Arrow& arrow) {
  const auto w = arrow.widget();
  const auto r = w ? w->rect() : std::nullopt;
  return r ? r->w : 0;
}

double arrow_height(tutorial::Arrow& arrow) {
  const auto w = arrow.widget();
  const auto r = w ? w->rect() : std::nullopt;
  return r ? r->h : 0;
}

}  // namespace

std::string stage_text(const script::Env& sandbox, std::string_view key) {
  const script::TableRef texts = sandbox.get("texts").as_table();
  // The Value is held: the text views its string.
  const Value text = texts ? texts->get(key) : Value();
  return std::string(text.as_string().value_or(""));
}

double plots_in_state(tutorial::Ctx& ctx, double state) {
  return ctx.services().layer().host().field_native().get_objects_count_by_type_name(kFarmPlot,
                                                                                     state);
}

// Keeps the goal within what the field can still give. With a goal of 5, two plots in `state` and
// a progress of 1, the target is 3; with six plots it stays 5.
double capped_target(tutorial::Ctx& ctx, double goal, double state) {
  const double reachable = plots_in_state(ctx, state) + ctx.get_tutorial_quest_progress();
  return reachable < goal ? reachable : goal;
}

DragLesson::DragLesson(tutorial::Ctx& ctx, const DragLessonParams& params)
    : ctx_(ctx), params_(params), cursor_(ctx.utils().get_cursor()) {
  ctx_.utils().stop_and_hide_cursor(cursor_);
}

DragLesson::~DragLesson() {
  // The demonstration works on this object's cursor and image, so its handle is dropped before the
  // image is destroyed.
  demonstration_.reset();
  // The host may have taken it with the cursor already.
  if (fan_item_ && fan_item_->is_attached()) fan_item_->destroy();
}

void DragLesson::open_gate_and_tool() {
  ctx_.allowed_actions()->set(params_.action, Value(true));
  for (std::string_view tag : params_.tags) ctx_.allowed_tags()->set(tag, Value(true));

  core::Layer& layer = ctx_.services().layer();
  if (cursor_) {
    fan_item_ =
        layer.host().framework().json_ui_manager().create_from_resource(kFanItemLayout, cursor_);
  }
  // The action and the tags stay allowed without an image; only the catch and release callbacks
  // are left out.
  if (!fan_item_) {
    layer.print("tutorial: no fan item");
    return;
  }
  fan_item_->set("texture_name", Value(std::string(params_.fan_texture)));
  // The callbacks outlive the run on the cursor: they act only while the
  // image of this lesson is there.
  const std::weak_ptr<host::Widget> image = fan_item_;
  const std::string bubble(params_.bubble_tag);
  const std::string item(params_.item_tag);
  cursor_->register_callback("catch_tool",
                             script::Function([&layer, image, bubble, item](script::Args) {
                               if (auto w = image.lock())
                                 tutorial::catch_tool(layer, w, bubble, item);
                               return Value();
                             }));
  cursor_->register_callback("release_tool",
                             script::Function([&layer, image, bubble, item](script::Args) {
                               if (auto w = image.lock())
                                 tutorial::release_tool(layer, w, bubble, item);
                               return Value();
                             }));
}

void DragLesson::set_instruction(std::shared_ptr<services::SystemDialog> dialog, std::string text) {
  instruction_ = std::move(dialog);
  instruction_text_ = std::move(text);
}

// The two hints capture `this`, so the lesson must stay alive until this wait has ended.
script::Task<> DragLesson::run(double target) {
  tutorial::ProgressWait wait;
  wait.goal = target;
  wait.cursor = cursor_;
  wait.bubble_hint = [this] { on_bubble_open(); };
  wait.tap_hint = [this] { on_bubble_closed(); };
  co_await ctx_.services().wait_quests_progress(std::move(wait));
  demonstration_.reset();
}

void DragLesson::close_gate() {
  ctx_.allowed_actions()->set(params_.action, Value(false));
  ctx_.allowed_tags()->set(kPlotBaseTag, Value(false));
}

void DragLesson::reaction_funnel(std::string_view step) {
  switch (params_.funnel_gate) {
    case FunnelGate::none:
      return;
    case FunnelGate::always:
      break;
    case FunnelGate::while_instruction:
      // The funnel step is sent only while the instruction is still on screen, and its text is set
      // again first. If the dialog or its widget is gone, nothing is reported.
      if (!instruction_ || !instruction_->widget()) return;
      instruction_->set_text(instruction_text_);
      break;
  }
  funnel(ctx_, params_.funnel_key, step);
}

tutorial::PlotBed DragLesson::sorted_plots() {
  std::vector<script::TableRef> plots = ctx_.services().get_objects(kFarmPlot, params_.plot_state);
  tutorial::PlotBed bed;
  // Under `complete_quest` an empty list is still passed on to the sorting; the other modes get an
  // empty bed at once.
  if (plots.empty() && params_.no_plots != NoPlots::complete_quest) return bed;
  ctx_.services().sort_farm_plots(plots, bed,
                                  layer_of(ctx_).host().tutorial_guide().get_selected_object());
  return bed;
}

void DragLesson::on_bubble_open() {
  demonstration_.reset();
  ctx_.fader().block_all(true);
  reaction_funnel(params_.open_step);
  tutorial::Kit& kit = ctx_.utils();
  kit.stop_and_hide_arrow(&kit.get_arrow());
  kit.stop_and_hide_cursor(cursor_);
  demonstration_ = ctx_.services().layer().host().scripting_server().start_thread(demonstrate());
}

script::Task<> DragLesson::demonstrate() {
  co_await ctx_.services().wait_camera_animation();
  if (cursor_) cursor_->raise();
  core::Layer& layer = ctx_.services().layer();
  // The plots are read only after the camera has stopped, so the path is built from those in the
  // wanted state at that moment.
  if (ctx_.services().get_objects(kFarmPlot, params_.plot_state).empty()) {
    if (params_.no_plots == NoPlots::log_and_end) layer.print(params_.no_plots_line);
    co_return;
  }
  const tutorial::PlotBed bed = sorted_plots();
  const tutorial::Path path = ctx_.services().calculate_plots_path(bed);
  const host::Point item = tutorial::get_item_point(layer, params_.bubble_tag, params_.item_tag);
  tutorial::Kit& kit = ctx_.utils();
  tutorial::ItemsAnimation demo;
  demo.cursor = cursor_;
  // Both ends of the arc are the item's point, so the cursor's first path starts and ends at the
  // tool before the second leads over the plots.
  demo.cursor_path1 = kit.generate_arc_path(item, item).value_or(tutorial::Path{});
  demo.cursor_path2 = path;
  demo.item_widget = fan_item_;
  demo.time = params_.drag_time;
  kit.make_cursor_animation_on_items(demo);

  tutorial::Arrow& arrow = kit.get_arrow();
  const double w = arrow_width(arrow);
  // The arrow starts one width left of the item and moves one more: for an item at x 200 and a
  // width of 40 it goes from 160 to 120.
  const host::Point from{item.x - w, item.y};
  kit.play_custom_arrow_animation(from, {from.x - w, from.y}, 90);
  kit.arrow_raise(&arrow);
}

void DragLesson::on_bubble_closed() {
  demonstration_.reset();
  ctx_.fader().block_all(false);
  reaction_funnel(params_.closed_step);
  tutorial::Kit& kit = ctx_.utils();
  if (params_.closed_waits_on_cursor) kit.stop_and_hide_arrow(&kit.get_arrow());
  kit.stop_and_hide_cursor(cursor_);
  if (params_.closed_waits_on_cursor && cursor_) cursor_->wait(0.1);

  core::Layer& layer = ctx_.services().layer();
  if (ctx_.services().get_objects(kFarmPlot, params_.plot_state).empty()) {
    switch (params_.no_plots) {
      case NoPlots::log_and_end:
        layer.print(params_.no_plots_line);
        return;
      case NoPlots::point_nowhere:
        return;
      case NoPlots::complete_quest:
        // Reports the quest event in place of the missing plots and then goes on, so the code
        // below must cope with an empty bed.
        layer.host().framework().fire_quest_event(params_.complete_event, params_.complete_count);
        break;
    }
  }
  const tutorial::PlotBed bed = sorted_plots();
  const tutorial::Path path = ctx_.services().calculate_plots_path(bed);
  host::Point crop{0, 0};
  // The point wanted is the last plot of the first row: a row of 4 takes `path[3]`. The size check
  // keeps the index inside a path shorter than the row.
  if (!bed.empty() && !bed.front().empty() && bed.front().size() <= path.size()) {
    crop = path[bed.front().size() - 1];
  } else if (!params_.logs_crop_point) {
    return;
  }
  if (params_.logs_crop_point) layer.print("crop_point = " + num(crop.x) + ", " + num(crop.y));
  tutorial::Arrow& arrow = kit.get_arrow();
  // Centres the arrow on the point: at (100, 60), with an arrow 40 wide and 50 high, it moves from
  // (80, 60) to (80, 110).
  const host::Point from{crop.x - arrow_width(arrow) / 2, crop.y};
  kit.play_custom_arrow_animation(from, {from.x, from.y + arrow_height(arrow)}, 0);
}

}  // namespace moravale::stages
