/*
 * Runs the order board lessons as coroutines that suspend until the player acts: one step waits
 * for the board to open, the next locks the screen to the send button until the order goes, and
 * the last leads to the dodo until the reward is taken. The steps share the bubble on screen, the
 * arrow and a cached order id. The board step leaves the processor paused, and the send step lifts
 * that pause unless its config says otherwise. Missing objects are mostly logged and the step goes
 * on.
 */
#include "stages/board_steps.h"

#include <array>
#include <utility>

#include "core/layer.h"
#include "core/services/order_board.h"
#include "core/services/system_dialog.h"
#include "host/board_orders.h"
#include "host/dialog.h"
#include "host/script/scope_exit.h"
#include "host/tutorial_guide.h"
#include "host/tutorial_kit.h"
#include "stages/analytics.h"
#include "tutorial/kit.h"
#include "tutorial/stage_services.h"
#include "ui/fader.h"
#include "ui/ui_utils.h"

namespace moravale::stages {
namespace {

using script::next_tick;
using script::Value;

constexpr std::string_view kEnterHouse = "action_enter_house";
constexpr std::string_view kClick = "action_click";
constexpr std::string_view kDodoModel = "dodo_orders";
constexpr std::string_view kDodoPlaceholder = "arrow";
// The board point's share of the board's rectangle.
constexpr double kBoardPointX = 0.4;
constexpr double kBoardPointY = 0.6;

}  // namespace

// The context and the sandbox are kept by reference and must outlive this object. The two names
// are copied, so views of temporary strings are fine here.
BoardSteps::BoardSteps(Ctx& ctx, const script::Env& sandbox, std::string_view name,
                       std::string_view funnel)
    : ctx_(ctx), layer_(layer_of(ctx)), sandbox_(sandbox), name_(name), funnel_(funnel) {}

// Cleans up after a run dropped in the middle of a step, when a bubble may still be up. The
// board's tutorial mode is switched off only if this object switched it on.
BoardSteps::~BoardSteps() {
  close_dialog(dialog_);
  if (in_tutor_) set_in_tutor(false);
}

void BoardSteps::log(std::string_view line) {
  layer_.print("[" + name_ + "] " + std::string(line));
}

// --- Points

host::Point BoardSteps::calculate_order_center() {
  // Script tables count from 1, so entry 1 is the first board and others are ignored. A missing
  // table and an empty one end in the same log line. Callers point the arrow at whatever comes
  // back, so a missing board does not stop the lesson.
  const script::TableRef objects = layer_.host().tutorial_guide().get_field_objects(kBoardObject);
  const Value first = objects ? objects->get(1) : Value();
  if (!first.as_table()) {
    log("calculate_order_center: no orders_board on the field");
    return {0, 0};
  }
  const std::optional<host::Rect> r =
      layer_.host().tutorial_kit().get_screen_rect(first, std::nullopt);
  if (!r) {
    log("calculate_order_center: orders_board has no screen rect");
    return {0, 0};
  }
  // A board at x 100, y 200, 300 wide and 100 high gives (100 + 0.4 * 300, 200 + 0.6 * 100) =
  // (220, 260).
  return {r->x + kBoardPointX * r->w, r->y + kBoardPointY * r->h};
}

host::Point BoardSteps::calculate_wagon_point() {
  const std::shared_ptr<host::DodoOrders>& dodo = layer_.game().field.dodo_orders;
  const std::shared_ptr<host::CarrierObject> object = dodo ? dodo->object() : nullptr;
  if (!object) {
    log("calculate_wagon_point: no dodo_orders object");
    return {0, 0};
  }
  const std::optional<std::array<double, 3>> p =
      object->get_world_3dposition_for_placeholder(kDodoModel, kDodoPlaceholder);
  if (!p) {
    log("calculate_wagon_point: no placeholder arrow");
    return {0, 0};
  }
  // The conversion takes the ground position as a point and the third coordinate separately.
  return layer_.host().framework().scene_view().world_to_screen({(*p)[0], (*p)[1]}, (*p)[2]);
}

// Static, so it has no log prefix to use: a `screen_rect` that is no rectangle gives {0, 0}
// silently.
host::Point BoardSteps::send_button_point(const host::Widget& button) {
  const std::optional<host::Rect> r = host::rect_of(button.get("screen_rect"));
  return r ? top_of(*r) : host::Point{0, 0};
}

// --- The board's state

void BoardSteps::set_in_tutor(bool on) {
  // Recorded before the board is looked up, so the destructor tries to switch the mode off even if
  // no board was there at this moment.
  in_tutor_ = on;
  if (host::BoardOrders* board = layer_.host().board().board_orders()) {
    board->set_in_tutor(on);
  } else {
    log("no board_orders");
  }
}

// Without a board model nothing counts as waiting.
bool BoardSteps::reward_waiting() {
  host::BoardOrders* board = layer_.host().board().board_orders();
  return board && !board->is_order_bonuses_collected();
}

std::optional<double> BoardSteps::slot_preset() {
  host::BoardOrders* board = layer_.host().board().board_orders();
  if (!board) {
    log("no board_orders");
    return std::nullopt;
  }
  const double id = board->get_id_order_by_index(kLessonSlot);
  // A negative preset is logged but still returned, so callers must tell it apart from the empty
  // result, which means that there is no board model.
  const double preset = board->get_order_preset_id(id);
  if (preset < 0) {
    log("slot 0 holds no preset order (order " + script::number_to_text(id) + ")");
  }
  return preset;
}

double BoardSteps::order_id() {
  // The id is kept after the first read, -1 included, so a strategy that appears later goes unseen
  // until `send_step` clears the cache. The source is the order strategy, whereas `slot_preset`
  // asks the board model.
  if (!order_id_) {
    const std::shared_ptr<services::OrderBoard>& strategy = layer_.game().orders_strategy;
    if (!strategy) log("no ui_orders_strategy");
    order_id_ = strategy ? strategy->get_id_order_by_index(kLessonSlot) : -1;
    if (*order_id_ < 0) log("no order in slot 0: " + script::number_to_text(*order_id_));
  }
  return *order_id_;
}

// Reports the cached id, so after a send step it still names the order that was sent, even if slot
// 0 has since been given another.
void BoardSteps::send_complete_preset() {
  generic("order_board", "complete_preset", "0", script::number_to_text(order_id()), 0);
}

// The qualification is needed: inside the class a plain `funnel` finds this member, which hides
// the free function.
void BoardSteps::funnel(std::string_view step) { stages::funnel(ctx_, funnel_, step); }

void BoardSteps::generic(std::string_view category, std::string_view action, std::string_view text,
                         std::string_view label, double number) {
  stages::event(ctx_, category, action, text, label, number);
}

void BoardSteps::fire(std::string_view event) {
  layer_.host().framework().fire_quest_event(event, 1);
}

script::Task<NpcRef> BoardSteps::show_guide() {
  NpcRef npc = co_await ctx_.show_npc(guide_config(Walk::stand), true, false, true);
  if (!npc) log("no guide character");
  co_return npc;
}

// A value that is not a string is treated like a missing one. The empty result still goes into a
// bubble, so the lesson continues without its words.
std::string BoardSteps::text(std::string_view key) {
  const script::TableRef texts = sandbox_.get("texts").as_table();
  const Value value = texts ? texts->get(key) : Value();
  if (const std::optional<std::string_view> t = value.as_string()) return std::string(*t);
  log("no text " + std::string(key));
  return {};
}

DialogRef BoardSteps::line(std::string_view key, Gray gray, TapHint tap_hint) {
  return ctx_.show_system_dialog(text(key), kGuidePortrait, gray == Gray::on,
                                 tap_hint == TapHint::on);
}

// The bubble is held in a local and not in `dialog_`, so a line that a step has left up is not
// replaced.
script::Task<> BoardSteps::say_line(std::string_view key, Gray gray) {
  DialogRef dialog = line(key, gray, TapHint::on);
  if (!dialog) co_return;
  co_await dialog->wait_for_click();
  dialog->destroy();
}

// --- The board lock

void BoardSteps::block_field() {
  // Blanks the record of any earlier fader click first. `send_step` does not undo what is set up
  // here, so the veil, the lock and the allowed tag and action are still in force when it ends.
  ctx_.events().set(kFaderClick, tutorial::EventRecord{});
  ui::Fader& fader = ctx_.fader();
  fader.activate(true);
  ctx_.services().lock_ui_main_out(true);
  fader.focus_on_widget(ui::WidgetPath{std::vector<std::string>{std::string(kBoardDialogTag),
                                                                std::string(kSendButton)}},
                        false, true);
  ctx_.allowed_tags()->set(kBoardDialogTag, Value(true));
  ctx_.allowed_actions()->set(kClick, Value(true));
  // A handler or action left on the fader by an earlier step would otherwise still run on a tap
  // outside the button.
  fader.set_on_click(script::Function());
  fader.set_click_action(std::nullopt);
}

// --- The steps

script::Task<> BoardSteps::board_step(BoardStepConfig config) {
  // The config is copied into the coroutine, but its string views are not: they are read after
  // suspensions, so the characters must outlive the step. String literals do.
  if (config.show_guide) {
    NpcRef guide = co_await show_guide();
    co_await wait_action_complete(guide);
  }
  dialog_ = line(config.invitation_key, Gray::on, TapHint::off);
  // The arrow is pointed exactly once, either here or after the gate has been set up, depending on
  // `arrow_after_gate`.
  if (!config.arrow_after_gate) point_arrow(ctx_, calculate_order_center());
  GateStep gate(ctx_);
  gate.grab_field();
  set_fader_click_action(ctx_);
  gate.tag(kBoardObject).interactive(kBoardObject).action(kEnterHouse);
  if (config.arrow_after_gate) {
    take_arrow(ctx_);
    point_arrow(ctx_, calculate_order_center());
  }
  funnel("step1_click_board");
  co_await ctx_.wait_single_event(std::string(kBoardShown));
  close_dialog(dialog_);
  hide_arrow(ctx_);
  // Paused before the gate closes, and deliberately still paused on return; `send_step` lifts it.
  ctx_.set_pause();
  gate.close();
}

std::shared_ptr<host::Widget> BoardSteps::find_board_dialog() {
  const std::shared_ptr<host::Widget> desktop = layer_.host().framework().windows().desktop();
  return desktop ? desktop->find_child(kBoardDialogTag, true, false) : nullptr;
}

script::Task<> BoardSteps::send_step(SendStepConfig config) {
  if (config.opening_funnel_step) funnel(*config.opening_funnel_step);
  // With an opening line the stage opens the board itself, after the tap. Without one the player
  // has already opened it in `board_step`.
  if (config.opening_line_key) {
    dialog_ = line(*config.opening_line_key, Gray::on, TapHint::off);
    if (dialog_) co_await dialog_->wait_for_click();
    close_dialog(dialog_);
    layer_.host().board().show_orders_dialog(kLessonSlot);
  }
  std::shared_ptr<host::Dialog> board;
  // The dialog may take a while to appear. A null result and a widget that is not a dialog both
  // fail the cast, so the search repeats with a pause in between and no time limit.
  while (!board) {
    board = std::dynamic_pointer_cast<host::Dialog>(find_board_dialog());
    if (!board) co_await script::wait_seconds(kDialogPollSeconds);
  }
  const bool marked_by_stage = config.opening_line_key.has_value();
  // The guard is set exactly once: before the window report when the stage opened the board,
  // otherwise after the dialog has been told that it is in a tutorial.
  if (marked_by_stage) guard_dialog(ctx_, kBoardDialogTag);
  generic("window", "open", "", "orderboard", 0);
  board->scripting_object().set("is_tutorial", Value(true));
  if (!marked_by_stage) guard_dialog(ctx_, kBoardDialogTag);
  if (config.marked_funnel_step) funnel(*config.marked_funnel_step);

  const std::shared_ptr<host::Widget> button = board->find_child(kSendButton, true, false);
  if (!button) log("send_step: no send_btn in ui_orders");
  // Clears the id of an earlier send so that slot 0 is read afresh. The value is taken before the
  // wait because the slot may hold another order once this one has gone, and the tap report below
  // needs the old id.
  order_id_.reset();
  const double id = order_id();
  block_field();
  if (button) point_arrow(ctx_, send_button_point(*button));
  if (config.pointed_funnel_step) funnel(*config.pointed_funnel_step);
  co_await ctx_.wait_single_event(std::string(kOrderSent));
  if (config.sent_event) fire(*config.sent_event);
  generic("window", "tap", "", "orderboard", id);
  hide_arrow(ctx_);
  if (config.unpause) ctx_.unset_pause();
}

script::Task<> BoardSteps::wait_dodo_at_station() {
  for (;;) {
    // Looked up again on each tick, so a dodo that disappears during the wait ends it with a log
    // line instead of hanging the step.
    const std::shared_ptr<host::DodoOrders> dodo = layer_.game().field.dodo_orders;
    if (!dodo) {
      log("collect_step: no dodo_orders");
      co_return;
    }
    if (dodo->is_wagon_on_station()) co_return;
    co_await next_tick();
  }
}

script::Task<> BoardSteps::collect_step(CollectStepConfig config) {
  if (config.opening_funnel_step) funnel(*config.opening_funnel_step);
  if (config.early_line_key && config.early_line_tapped) {
    dialog_ = line(*config.early_line_key, Gray::off, TapHint::on);
    if (dialog_) co_await dialog_->wait_for_click();
    close_dialog(dialog_);
  }
  hide_arrow(ctx_);
  // An untapped line stays in `dialog_` while the dodo travels, until the pointing line replaces
  // it or the reward is taken.
  if (config.early_line_key && !config.early_line_tapped) {
    dialog_ = line(*config.early_line_key, Gray::on, TapHint::off);
  }
  co_await wait_dodo_at_station();

  GateStep gate(ctx_);
  // Runs exactly once, before or after the delivery wait. Unlike in `board_step`, the allowed tag
  // is the board's while the object made interactive is the dodo.
  auto open_gate = [&] {
    gate.grab_field();
    gate.tag(kBoardObject).interactive(kDodoObject).action(kEnterHouse);
  };
  if (config.gate_before_delivery_wait) open_gate();
  if (config.wait_delivery_time) {
    const std::shared_ptr<host::DodoOrders> dodo = layer_.game().field.dodo_orders;
    if (dodo && dodo->has_remaining_delivery_time()) {
      while (dodo->get_remaining_delivery_time() > 0) co_await next_tick();
    } else if (dodo) {
      log("collect_step: dodo_orders gives no remaining delivery time");
    }
  }
  if (config.wait_model_ready) {
    const std::shared_ptr<host::DodoOrders> dodo = layer_.game().field.dodo_orders;
    const std::shared_ptr<host::CarrierObject> object = dodo ? dodo->object() : nullptr;
    // `calculate_wagon_point` takes the arrow's placeholder from this same model, so the wait
    // comes before the pointing. With no model the wait is skipped.
    if (const std::shared_ptr<host::CarrierModel> model =
            object ? object->get_model(kDodoModel) : nullptr) {
      while (!model->is_ready(false)) co_await next_tick();
    }
  }
  if (config.pointing_line_key) {
    // `dialog_` holds a single bubble, so the early line must be closed before the new one
    // overwrites it.
    close_dialog(dialog_);
    dialog_ = line(*config.pointing_line_key, config.pointing_line_gray ? Gray::on : Gray::off,
                   TapHint::off);
  }
  if (!config.gate_before_delivery_wait) open_gate();
  // The point is computed once and does not follow the wagon, hence the wait at the station first.
  point_arrow(ctx_, calculate_wagon_point());
  if (config.pointing_funnel_step) funnel(*config.pointing_funnel_step);
  co_await ctx_.wait_single_event(std::string(kRewardCollected));
  close_dialog(dialog_);
  hide_arrow(ctx_);
  if (config.hide_cursor) ctx_.utils().stop_and_hide_cursor(ctx_.utils().get_cursor());
  gate.close();
}

script::Task<> BoardSteps::wait_messages_released() {
  host::Framework& fw = layer_.host().framework();
  // Both conditions are tested again on each tick, so a dialog that opens just as the messages are
  // released prolongs the wait. If neither holds at the start, no tick passes.
  while (fw.country_view().show_message_locked() || fw.windows().has_active_modal_dialog())
    co_await next_tick();
}

}  // namespace moravale::stages
