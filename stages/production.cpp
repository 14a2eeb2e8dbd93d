/*
 * Leads the player through producing one item at a factory: start it, speed it up, collect it.
 * `run` reads the factory's counts and awaits only the procedures still needed, and a
 * `ProductionConfig` row picks the texts, tags and hint variants. The start and speed-up
 * procedures open gates in the allowed action and tag tables, then hand a pair of hint coroutines
 * to `wait_quests_craft_progress`, which runs one or the other as the tool bubble opens and
 * closes. A `Step` in the procedure's own coroutine frame carries the arrow, cursor, dialog and
 * widgets to those hints. Each procedure closes most of its gates when it ends, so the next one
 * must open what it needs itself.
 */
#include "stages/production.h"

#include <utility>
#include <vector>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/production.h"
#include "host/script/scope_exit.h"
#include "host/tutorial_framework.h"
#include "host/widget.h"
#include "stages/analytics.h"
#include "stages/idioms.h"
#include "tutorial/arrow.h"
#include "tutorial/ctx.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"
#include "tutorial/tool_hints.h"
#include "ui/fader.h"

namespace moravale::stages {
namespace {

using script::Value;
using tutorial::Arrow;
using tutorial::CursorRef;

// The config row keeps a span over this array, so the array needs static storage. Order matters:
// the speed-up procedure opens all three tags but closes only the first two, so the crafting item
// button's tag stays allowed afterwards.
constexpr std::string_view kGlacierSpeedupTags[] = {
    "glacier",
    "main_crafting_queue_button#water_recipe1",
    "crafting_item_button#water_recipe1",
};
// Four tags are opened for the speed-up and the first three closed at its end. A tag added after
// the last one would take over its place as the one left open.
constexpr std::string_view kMillSpeedupTags[] = {
    "coconut_mill",
    "main_crafting_queue_button#coconut_shell",
    "main_crafting_queue_button#coconut_milk",
    "crafting_item_button#coconut_shell",
};

constexpr std::string_view kShowCraftMenu = "action_show_craft_menu";
constexpr std::string_view kPut = "action_put";
constexpr std::string_view kAccelerate = "action_accelerate";
constexpr std::string_view kPick = "action_pick";

// The names are the host's field names, so they must match it exactly. There is no default case,
// which lets a compiler warn when an enumerator is added without a name here.
constexpr std::string_view field_name(FactoryCount which) {
  switch (which) {
    case FactoryCount::crafting:
      return "crafting_items_count";
    case FactoryCount::crafted:
      return "crafted_items_count";
    case FactoryCount::crafted_visible:
      return "crafted_items_visible_count";
  }
  return "";
}

// Gives a zero rectangle when the arrow has no widget or the widget has no usable rect, so callers
// can do arithmetic on the result without a check.
host::Rect arrow_rect(Arrow& arrow) {
  const std::shared_ptr<host::Widget> w = arrow.widget();
  return w ? host::rect_of(w->get("rect")).value_or(host::Rect{}) : host::Rect{};
}

// The one-shot drag callbacks and the loop's trigger flag share this; a
// callback that fires after its loop has gone finds it expired.
struct LoopState {
  // Says which change the loop waits for: true means a visible bubble will run the open hint,
  // false means an absent bubble will run the closed hint.
  bool trigger = false;
};

}  // namespace

// `Production` keeps a reference to its row, so a row must outlive each run that uses it.
// Designated initialisers have to follow the field order of the struct, and a field left out would
// silently become an empty view or the first enumerator.
const ProductionConfig kGlacierProduction{
    .stage_number = "4",
    .factory_type = "glacier",
    .quest_key = "tutorial_quest1004",
    .step_start = "step1_click_clacier",
    .step_drag = "step2_start_drag_water",
    .step_started = "step3_finish_drag_water",
    .step_speedup = "step4_speedup_water",
    .step_collected = "step5_water_collected",
    .start_text = "*dialog_start2",
    .speedup_text = "*dialog_force_new",
    .fan_texture = "water_icon",
    .recipe_tag = "crafting_item_button#water_recipe1",
    .speedup_tags = kGlacierSpeedupTags,
    .ready_tag = "ui_ready_water_recipe1",
    .collected_event = "water:change_barn",
    .start_opening = StartOpening::dialog_first,
    .drag_funnel = DragFunnel::each_opening,
    .recipe_hint = RecipeHint::swing_and_drag,
    .factory_hint = FactoryHint::point,
    .start_closing = StartClosing::funnel_then_unblock,
    .speedup_funnel = SpeedupFunnel::at_end,
    .speedup_widget = SpeedupWidget::follows_bubble,
    .collect = Collect::wait_event,
};

// This row takes the opposite choice to the glacier row in every variant enum. Between them the
// two rows use both sides of each branch below, so a change to one side affects just one of these
// lessons.
const ProductionConfig kMillProduction{
    .stage_number = "12",
    .factory_type = "coconut_mill",
    .quest_key = "tutorial_quest1012",
    .step_start = "step1_click_coconut_crusher",
    .step_drag = "step2_start_drug_coconut_milk",
    .step_started = "step3_finish_drug_coconut_shell",
    .step_speedup = "step4_speedup_coconut_shell",
    .step_collected = "step5_pick_coconut_shell",
    .start_text = "*bubble_start_new",
    .speedup_text = "*bubble_force_new",
    .fan_texture = "coconut_shell_icon",
    .recipe_tag = "crafting_item_button#coconut_shell",
    .speedup_tags = kMillSpeedupTags,
    .ready_tag = "",
    .collected_event = "coconut_shell:change_barn",
    .start_opening = StartOpening::guidance_first,
    .drag_funnel = DragFunnel::once_before_wait,
    .recipe_hint = RecipeHint::point_drag_swing,
    .factory_hint = FactoryHint::swing,
    .start_closing = StartClosing::unblock_then_funnel,
    .speedup_funnel = SpeedupFunnel::at_beginning,
    .speedup_widget = SpeedupWidget::stays,
    .collect = Collect::watch_counts,
};

// --- Small parts.

std::string stage_text(tutorial::Ctx& ctx, const script::Env& sandbox, std::string_view key) {
  // The value is held while its text is copied out of it.
  if (const script::TableRef texts = sandbox.get("texts").as_table()) {
    const Value value = texts->get(key);
    if (const std::optional<std::string_view> line = value.as_string()) return std::string(*line);
  }
  // Reached when the sandbox has no `texts` table, or when the entry under the key is not a
  // string.
  return StageTexts(sandbox).get(ctx, key);
}

std::string Production::text(std::string_view key) const { return stage_text(ctx_, sandbox_, key); }

void Production::send_step(std::string_view step) { funnel(ctx_, config_.quest_key, step); }

void Production::log(std::string_view line) { layer_.print(line); }

// Any table name other than "tags" writes to the actions table, so a misspelt name would not be
// noticed. Closing a gate stores false under the key and does not remove the entry.
void Production::set_gate(std::string_view table, std::string_view key, bool value) {
  const script::TableRef& t = table == "tags" ? ctx_.allowed_tags() : ctx_.allowed_actions();
  t->set(key, Value(value));
}

// With several factories of the type, the first one the service lists is used. The wait loop makes
// this lookup again for itself and does not use the table given to the procedure.
script::TableRef Production::find_factory() {
  const std::vector<script::TableRef> found = ctx_.services().get_objects(config_.factory_type, 0);
  return found.empty() ? nullptr : found.front();
}

// An empty result means "unknown", which differs from 0. `count_or_zero` drops that difference,
// while `run` and the speed-up condition depend on it, so choose between the two with care.
std::optional<double> Production::count(const script::TableRef& factory, FactoryCount which) {
  if (!factory) return std::nullopt;
  return layer_.host()
      .production()
      .get_factory_field(Value(factory), field_name(which))
      .as_number();
}

// Only the top desktop is searched: a widget that exists in a window below it counts as not found.
std::shared_ptr<host::Widget> Production::find_on_top(std::string_view tag) {
  const std::shared_ptr<host::Widget> top = layer_.host().framework().windows().top_desktop();
  return top ? top->find_child(tag, true) : nullptr;
}

host::Point Production::get_arrow_position(std::string_view bubble, std::string_view item) {
  return tutorial::get_top_item_point(layer_, bubble, item);
}

std::shared_ptr<host::Widget> Production::make_fan_item(const CursorRef& cursor) {
  if (!cursor) return nullptr;
  std::shared_ptr<host::Widget> fan =
      layer_.host().framework().json_ui_manager().create_from_resource(kFanItemLayout, cursor);
  if (!fan) {
    log("tutorial stage " + std::string(config_.stage_number) + ": no " +
        std::string(kFanItemLayout));
    return nullptr;
  }
  fan->set("texture_name", Value(std::string(config_.fan_texture)));
  fan->set("visible", Value(false));
  // The callbacks are stored on the cursor and can outlast the fan item, which the procedures
  // destroy when they end. They therefore hold it weakly and pass on a null pointer once it is
  // gone. The layer is captured as a plain pointer and must outlive the callbacks.
  std::weak_ptr<host::Widget> weak = fan;
  core::Layer* layer = &layer_;
  cursor->register_callback("catch_tool", script::Function([layer, weak](script::Args) {
                              tutorial::catch_tool(*layer, weak.lock(), kCraftMenu, kFirstRecipe);
                              return Value();
                            }));
  cursor->register_callback(tutorial::kReleaseToolCallback,
                            script::Function([layer, weak](script::Args) {
                              tutorial::release_tool(*layer, weak.lock(), kCraftMenu, kFirstRecipe);
                              return Value();
                            }));
  return fan;
}

// Centres the arrow on `p` horizontally and moves it by its own height. For an arrow 40 wide and
// 60 high and `p` at (200, 100), it runs between (180, 100) and (180, 160). Without an arrow
// widget both ends are `p` itself.
void Production::swing_arrow_beside(Arrow& arrow, const host::Point& p) {
  const host::Rect r = arrow_rect(arrow);
  ctx_.utils().play_custom_arrow_animation({p.x - r.w / 2, p.y}, {p.x - r.w / 2, p.y + r.h}, 0);
}

void Production::point_at_factory(Arrow& arrow, const script::TableRef& factory) {
  tutorial::Kit& kit = ctx_.utils();
  kit.animate_arrow_pointing(&arrow, kit.get_factory_center(Value(factory)));
}

// --- The wait loop.

script::Task<> Production::wait_quests_craft_progress(CursorRef cursor_ref, Arrow* arrow_ref,
                                                      std::function<script::Task<>()> on_open,
                                                      std::function<script::Task<>()> on_closed,
                                                      std::function<bool()> not_done) {
  const CursorRef cursor = cursor_ref;
  Arrow* const arrow = arrow_ref;
  tutorial::StageServices* services = &ctx_.services();
  // This coroutine frame holds the only lasting strong reference. When the loop returns or is
  // dropped the state dies, and the event callbacks use that as the sign not to touch the arrow,
  // kit or services pointers.
  auto state = std::make_shared<LoopState>();
  // Starting from the bubble's present visibility makes the first pass always run a hint: shown
  // gives true and runs `on_open`, hidden gives false and runs `on_closed`.
  state->trigger = services->widget_is_visible(kToolBubble) != nullptr;
  const script::TableRef factory = find_factory();
  // Returning here runs neither hint and never asks `not_done`; the calling procedure simply goes
  // on with its closing steps.
  if (!factory) {
    log("tutorial stage " + std::string(config_.stage_number) +
        ",  check point 1: " + std::string(config_.factory_type) + " not found");
    co_return;
  }
  tutorial::Kit* kit = &ctx_.utils();
  // Read once and copied into the drag callback, so that callback needs no factory lookup. The
  // closed hints ask the kit for the centre afresh.
  const host::Point centre = kit->get_factory_center(Value(factory));
  while (not_done()) {
    // Example: the bubble is hidden at the start, so `on_closed` runs and the trigger becomes
    // true. Further hidden ticks match neither branch. When the bubble opens, `on_open` runs and
    // the trigger becomes false, so the hint is not repeated until the bubble closes or a drag
    // ends.
    const bool shown = services->widget_is_visible(kToolBubble) != nullptr;
    if (shown && state->trigger) {
      std::weak_ptr<LoopState> weak = state;
      std::weak_ptr<host::TutorialCursor> weak_cursor = cursor;
      // Both callbacks are one-shot, so they are armed again at each opening, and before `on_open`
      // so that a drag begun during the hint is already handled.
      ctx_.set_event_callback(tutorial::kMoveToolEvent, [weak, weak_cursor, arrow, kit, centre] {
        if (weak.expired()) return;
        if (CursorRef c = weak_cursor.lock()) {
          c->queue_mode_off();
          kit->stop_and_hide_cursor(c);
          c->call(tutorial::kReleaseToolCallback);
          c->queue_mode_on();
        }
        if (arrow && arrow->widget()) {
          kit->stop_and_hide_arrow(arrow);
          kit->animate_arrow_pointing(arrow, centre);
        }
      });
      ctx_.set_event_callback(tutorial::kMoveToolEndEvent, [weak, services] {
        // Makes the loop show a hint again after a drag. If the bubble is still visible the
        // trigger becomes true and `on_open` runs once more; if it has gone, the trigger becomes
        // false and `on_closed` runs.
        if (auto s = weak.lock()) s->trigger = services->widget_is_visible(kToolBubble) != nullptr;
      });
      // The hint is awaited inside the loop, so neither `not_done` nor the bubble is looked at
      // again until it finishes.
      co_await on_open();
      state->trigger = false;
    } else if (!shown && !state->trigger) {
      co_await on_closed();
      state->trigger = true;
    }
    co_await script::next_tick();
  }
}

// --- The procedures.

// What a start or speed-up procedure shares with its hints.
struct Production::Step {
  script::TableRef factory;
  // May be null; the hints check it before raising or animating the cursor.
  CursorRef cursor;
  // Must be set before the wait loop starts, because the hints dereference it without a check.
  Arrow* arrow = nullptr;
  // Filled only by `open_start_dialog`, so it stays empty throughout the speed-up procedure.
  DialogRef dialog;
  std::shared_ptr<host::Widget> fan;
  std::shared_ptr<host::Widget> npc_widget;
};

script::Task<> Production::start_open(Step& step) {
  tutorial::Kit& kit = ctx_.utils();
  Arrow& arrow = *step.arrow;
  ctx_.fader().block_all(true);
  if (step.dialog) step.dialog->hide();
  kit.stop_and_hide_arrow(&arrow);
  co_await ctx_.services().wait_camera_animation();
  if (step.cursor) step.cursor->raise();
  while (!find_on_top(kFirstRecipe)) co_await script::wait_seconds(kRecipePollSeconds);
  // Both points are read only after the camera has stopped and the first recipe exists on the top
  // desktop. Taken earlier, they could describe a menu that is not there yet or is still moving.
  const host::Point item = tutorial::get_item_point(layer_, kCraftMenu, kFirstRecipe);
  const host::Point slot = tutorial::get_item_point(layer_, kCraftMenu, kFirstSlot);
  // Sent on every run of this hint, so a player who opens the menu three times sends the step
  // three times. A drag that ends with the bubble still visible sends it again too.
  if (config_.drag_funnel == DragFunnel::each_opening) send_step(config_.step_drag);
  tutorial::ItemsAnimation drag{step.cursor, {item}, {slot}, step.fan, std::nullopt};
  if (config_.recipe_hint == RecipeHint::swing_and_drag) {
    swing_arrow_beside(arrow, item);
    kit.arrow_raise(&arrow);
    if (step.cursor) kit.make_cursor_animation_on_items1(drag);
  } else {
    kit.animate_arrow_pointing(&arrow, get_arrow_position(kCraftMenu, kFirstRecipe));
    kit.arrow_raise(&arrow);
    if (step.cursor) {
      // The arc starts and ends at the same item because only its first point is wanted, as the
      // cursor's starting position. If no arc is produced, the path keeps the item's own point.
      const std::optional<tutorial::Path> arc = kit.generate_arc_path(item, item);
      if (arc && !arc->empty()) drag.cursor_path1 = {arc->front()};
      kit.make_cursor_animation_on_items1(drag);
    }
    swing_arrow_beside(arrow, item);
    kit.arrow_raise(&arrow);
  }
}

script::Task<> Production::start_closed(Step& step) {
  tutorial::Kit& kit = ctx_.utils();
  // Undoes what `start_open` did: the block is lifted and the dialog shown again before the camera
  // wait, so neither is held back by it.
  ctx_.fader().block_all(false);
  if (step.dialog) step.dialog->show();
  kit.stop_and_hide_arrow(step.arrow);
  kit.stop_and_hide_cursor(step.cursor);
  co_await ctx_.services().wait_camera_animation();
  if (config_.factory_hint == FactoryHint::point) {
    point_at_factory(*step.arrow, step.factory);
  } else {
    swing_arrow_beside(*step.arrow, kit.get_factory_center(Value(step.factory)));
  }
}

script::Task<> Production::stage_start_produce(const script::TableRef& factory_ref) {
  tutorial::Kit& kit = ctx_.utils();
  ui::Fader& fader = ctx_.fader();
  // Declared before the guard, so it is destroyed after it and the guard's reference stays valid.
  // The hints receive a pointer to it, which holds because this frame stays suspended while the
  // loop runs.
  Step step;
  step.factory = factory_ref;
  // Also when the run is dropped: no dialog, fan item or block stays.
  const script::ScopeExit leave([&step, &fader] {
    close_dialog(step.dialog);
    if (step.fan) step.fan->destroy();
    fader.block_all(false);
  });

  if (config_.start_opening == StartOpening::dialog_first) open_start_dialog(step);
  Arrow& arrow = kit.get_arrow();
  step.arrow = &arrow;
  step.cursor = kit.get_cursor();
  kit.stop_and_hide_arrow(&arrow);
  kit.stop_and_hide_cursor(step.cursor);
  step.fan = make_fan_item(step.cursor);
  if (config_.start_opening == StartOpening::guidance_first) open_start_dialog(step);

  // These gates let the player open the menu and drop the recipe. They must be open before the
  // wait below, which ends only once the factory reports an item in production.
  set_gate("actions", kShowCraftMenu, true);
  set_gate("actions", kPut, true);
  set_gate("tags", config_.factory_type, true);
  set_gate("tags", config_.recipe_tag, true);
  ctx_.allowed_state() = 0;

  if (config_.drag_funnel == DragFunnel::once_before_wait) send_step(config_.step_drag);
  Step* s = &step;
  // An unknown crafting count reads as 0 here, so the loop goes on waiting. It ends at the first
  // count of 1 or more.
  co_await wait_quests_craft_progress(
      step.cursor, &arrow, [this, s] { return start_open(*s); },
      [this, s] { return start_closed(*s); },
      [this, s] { return count_or_zero(s->factory, FactoryCount::crafting) < 1; });

  if (config_.start_closing == StartClosing::funnel_then_unblock) send_step(config_.step_started);
  kit.stop_and_hide_arrow(&arrow);
  kit.stop_and_hide_cursor(step.cursor);
  fader.block_all(false);
  if (config_.start_closing == StartClosing::unblock_then_funnel) send_step(config_.step_started);
  set_gate("actions", kShowCraftMenu, false);
  set_gate("actions", kPut, false);
  set_gate("tags", config_.factory_type, false);
  set_gate("tags", config_.recipe_tag, false);
  close_dialog(step.dialog);
  arrow.destroy();
}

void Production::open_start_dialog(Step& step) {
  send_step(config_.step_start);
  const std::string line = text(config_.start_text);
  step.dialog = instruct(ctx_, line, kGuidePortrait);
}

script::Task<> Production::speedup_open(Step& step) {
  tutorial::Kit& kit = ctx_.utils();
  Arrow& arrow = *step.arrow;
  kit.stop_and_hide_arrow(&arrow);
  if (config_.speedup_widget == SpeedupWidget::stays) {
    kit.stop_and_hide_cursor(step.cursor);
    kit.arrow_raise(&arrow);
  }
  if (step.cursor) step.cursor->raise();
  co_await ctx_.services().wait_camera_animation();
  // `get_arrow_position` forwards to `get_top_item_point`, so both branches aim at the same spot.
  // What differs is that this one also makes the character widget visible.
  if (config_.speedup_widget == SpeedupWidget::follows_bubble) {
    if (step.npc_widget) step.npc_widget->set("visible", Value(true));
    kit.animate_arrow_pointing(&arrow, get_arrow_position(kCraftMenu, kSpeedupButton));
  } else {
    kit.animate_arrow_pointing(&arrow,
                               tutorial::get_top_item_point(layer_, kCraftMenu, kSpeedupButton));
  }
  // The bubble is raised first and the arrow last, so the arrow ends up above the bubble. In the
  // opposite order the bubble could cover it.
  if (const std::shared_ptr<host::Widget> bubble = find_on_top(kToolBubble)) bubble->raise();
  kit.arrow_raise(&arrow);
}

script::Task<> Production::speedup_closed(Step& step) {
  // Here the wait comes first, so the arrow and character widget keep their state from the open
  // hint until the camera is still.
  co_await ctx_.services().wait_camera_animation();
  ctx_.utils().stop_and_hide_arrow(step.arrow);
  if (config_.speedup_widget == SpeedupWidget::follows_bubble && step.npc_widget)
    step.npc_widget->set("visible", Value(false));
  point_at_factory(*step.arrow, step.factory);
}

script::Task<> Production::stage_accelerate_produce(const script::TableRef& factory_ref) {
  tutorial::Kit& kit = ctx_.utils();
  Step step;
  step.factory = factory_ref;
  // Covers a run dropped in the middle of the wait, when the cleanup at the end of the procedure
  // is not reached.
  const script::ScopeExit leave([&step] {
    if (step.npc_widget) step.npc_widget->destroy();
    if (step.fan) step.fan->destroy();
  });

  if (config_.speedup_funnel == SpeedupFunnel::at_beginning) send_step(config_.step_speedup);
  const std::string line = text(config_.speedup_text);
  step.npc_widget = ctx_.create_factory_npc(line);
  Arrow& arrow = kit.get_arrow();
  step.arrow = &arrow;
  step.cursor = kit.get_cursor();
  kit.stop_and_hide_arrow(&arrow);
  kit.stop_and_hide_cursor(step.cursor);
  step.fan = make_fan_item(step.cursor);

  set_gate("actions", kShowCraftMenu, true);
  set_gate("actions", kAccelerate, true);
  // The start procedure closed the craft menu and factory gates when it ended, and on a resumed
  // lesson it may not have run at all, so everything needed is opened here.
  for (std::string_view tag : config_.speedup_tags) set_gate("tags", tag, true);

  Step* s = &step;
  // The loop goes on only while exactly one item is in production. A count of 0, 2 or unknown ends
  // it, so a host that stops reporting cannot hold the player here, unlike in the start procedure.
  co_await wait_quests_craft_progress(
      step.cursor, &arrow, [this, s] { return speedup_open(*s); },
      [this, s] { return speedup_closed(*s); },
      [this, s] { return count(s->factory, FactoryCount::crafting) == std::optional<double>(1); });

  kit.stop_and_hide_cursor(step.cursor);
  kit.stop_and_hide_arrow(&arrow);
  set_gate("actions", kAccelerate, false);
  set_gate("actions", kShowCraftMenu, false);
  // Stops one short to leave the last tag open. Writing `i + 1 < size` also avoids the unsigned
  // wrap that `size - 1` would give for an empty list.
  for (std::size_t i = 0; i + 1 < config_.speedup_tags.size(); ++i)
    set_gate("tags", config_.speedup_tags[i], false);
  tutorial::hide_bubble(layer_);
  if (step.npc_widget) step.npc_widget->destroy();
  // Cleared after the destroy so that the guard does not destroy the widget a second time.
  step.npc_widget.reset();
  layer_.host().tutorial_framework().hide_active_tool();
  if (config_.speedup_funnel == SpeedupFunnel::at_end) send_step(config_.step_speedup);
}

script::Task<> Production::stage_collect_produce(const script::TableRef& factory_ref) {
  // The coroutine frame stores a reference parameter as a reference only. This copy keeps the
  // table alive across the suspensions below, even if the caller's handle goes away.
  const script::TableRef factory = factory_ref;
  tutorial::Kit& kit = ctx_.utils();
  Arrow& arrow = kit.get_arrow();
  kit.stop_and_hide_arrow(&arrow);
  if (config_.collect == Collect::wait_event) {
    set_gate("actions", kPick, true);
    set_gate("tags", config_.factory_type, true);
    set_gate("tags", config_.ready_tag, true);
    ctx_.fader().focus_on_additional_widget_by_tag(config_.ready_tag);
    point_at_factory(arrow, factory);
    // Nothing may suspend between opening the pick gate and this wait. A pick made in such a gap
    // would raise the event before anything was waiting for it.
    co_await ctx_.wait_single_event(std::string(config_.collected_event));
    send_step(config_.step_collected);
    tutorial::hide_bubble(layer_);
    kit.stop_and_hide_arrow(&arrow);
    set_gate("actions", kShowCraftMenu, false);
    set_gate("actions", kPick, false);
    set_gate("tags", config_.factory_type, false);
    set_gate("tags", config_.ready_tag, false);
  } else {
    while (count_or_zero(factory, FactoryCount::crafted) == 0) co_await script::next_tick();
    // Sent when the finished count leaves 0, which is before the pick; the event branch sends it
    // after. Example: the count goes from 0 to 1, the step is sent and the gates open, then the
    // pick takes it back to 0 and the second loop ends. An unknown count reads as 0, so it
    // prolongs the first loop but ends the second.
    send_step(config_.step_collected);
    set_gate("actions", kShowCraftMenu, true);
    set_gate("actions", kPick, true);
    set_gate("tags", config_.factory_type, true);
    point_at_factory(arrow, factory);
    while (count_or_zero(factory, FactoryCount::crafted) == 1) co_await script::next_tick();
    tutorial::hide_bubble(layer_);
    kit.stop_and_hide_arrow(&arrow);
    set_gate("actions", kShowCraftMenu, false);
    set_gate("actions", kPick, false);
    set_gate("tags", config_.factory_type, false);
  }
  // The speed-up procedure only hides its arrow, so the arrow is finally removed here, on both
  // branches.
  arrow.destroy();
}

script::Task<> Production::run(const script::TableRef& factory_ref) {
  const script::TableRef factory = factory_ref;
  const std::optional<double> crafting = count(factory, FactoryCount::crafting);
  const std::optional<double> crafted = count(factory, FactoryCount::crafted);
  // Logged but not fatal: the missing counts are read as 0 below, so with both missing the lesson
  // begins with the start procedure.
  if (!crafting || !crafted) {
    log("tutorial stage " + std::string(config_.stage_number) + ": " +
        std::string(config_.factory_type) + " gives no crafting counts, read as 0");
  }
  // With one item in production and none finished, the start is skipped and the player resumes at
  // the speed-up. With one finished, it is skipped as well.
  if (crafted.value_or(0) < 1 && crafting.value_or(0) < 1) {
    co_await stage_start_produce(factory);
  }
  // Read only now, because the start procedure may have changed the counts while it was awaited.
  // If the host gives no number, the speed-up is skipped and the lesson goes straight to
  // collecting.
  const std::optional<double> visible = count(factory, FactoryCount::crafted_visible);
  if (visible && *visible < 1) {
    co_await stage_accelerate_produce(factory);
  }
  co_await stage_collect_produce(factory);
}

}  // namespace moravale::stages
