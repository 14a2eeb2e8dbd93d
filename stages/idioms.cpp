/*
 * Builds the small moves that a tutorial stage strings together, mostly short sequences of calls
 * on the services reached through `Ctx`. The waits are coroutines that poll, once per tick or at a
 * fixed interval, and hand control back between checks. Gate entries and watched event records are
 * taken back in destructors, so a dropped run undoes them just as a finished one does. A missing
 * text, guide or final dialog is logged, and the stage carries on without it.
 */
#include "stages/idioms.h"

#include <algorithm>
#include <utility>

#include "core/layer.h"
#include "core/services/system_dialog.h"
#include "host/framework.h"
#include "host/host.h"
#include "host/script/scope_exit.h"
#include "host/script/value.h"
#include "host/widget.h"
#include "host/windows.h"
#include "tutorial/arrow.h"
#include "tutorial/kit.h"
#include "tutorial/kit_npc.h"
#include "tutorial/stage_services.h"
#include "ui/fader.h"
#include "ui/ui_utils.h"

namespace moravale::stages {
namespace {

using script::Table;
using script::TableRef;
using script::Value;

constexpr std::string_view kLogPrefix = "[tolv_tutorial_stages] ";
constexpr std::string_view kCloseFinalDialog = "tutorial:close_final_dialog";
constexpr std::string_view kFinalDialogTag = "ui_final_tutorial_dlg";

// Optional keys are left out rather than stored as false: without a spline and with `is_point`
// false the result is just {animation = {name, loop}}.
TableRef step(std::string_view animation, bool loop, std::optional<std::string_view> spline,
              bool is_point) {
  auto anim = Table::make();
  anim->set("name", Value(animation));
  anim->set("loop", Value(loop));
  auto s = Table::make();
  s->set("animation", Value(anim));
  if (spline) s->set("spline", Value(*spline));
  if (is_point) s->set("is_point", Value(true));
  return s;
}

// An action is a list of steps, so even a single step has to be wrapped in a table.
TableRef action(TableRef only_step) {
  auto a = Table::make();
  a->push(Value(std::move(only_step)));
  return a;
}

// Null means either that there is no desktop or that nothing on it carries the tag; callers treat
// both as "not open".
std::shared_ptr<host::Widget> desktop_child(Ctx& ctx, std::string_view tag) {
  const std::shared_ptr<host::Widget> desktop =
      layer_of(ctx).host().framework().windows().desktop();
  return desktop ? desktop->find_child(tag, true, false) : nullptr;
}

}  // namespace

core::Layer& layer_of(Ctx& ctx) { return ctx.services().layer(); }

std::string StageTexts::get(Ctx& ctx, std::string_view key) const {
  // A sandbox without a `texts` table, an undefined key and a value that is not a string all fall
  // through to the log line and the empty text.
  if (const TableRef texts = sandbox_.get("texts").as_table()) {
    // The view points into the value: keep it while the text is copied.
    const Value value = texts->get(key);
    if (const std::optional<std::string_view> text = value.as_string()) return std::string(*text);
  }
  layer_of(ctx).print(std::string(kLogPrefix) + "no text " + std::string(key));
  return {};
}

TableRef guide_config(Walk walk, std::string_view show_animation) {
  auto npc = Table::make();
  npc->set("type", Value("garrow"));
  npc->set("idle_animation", Value("idle_1"));
  const bool looping = true;
  npc->set("show", Value(action(step(show_animation, looping, kGuideTrack, walk == Walk::stand))));
  npc->set("idle", Value(action(step("idle_1", true, std::nullopt, false))));
  return npc;
}

// --- 1.

void register_fader_click(Ctx& ctx) {
  tutorial::EventRecord record;
  record.handle = true;
  ctx.events().set(kFaderClick, std::move(record));
}

void activate_fader(Ctx& ctx, Fade fade) { ctx.fader().activate(fade == Fade::on); }

void set_fader_click_action(Ctx& ctx) { ctx.fader().set_click_action(std::string(kFaderClick)); }

// --- 2.

script::Task<NpcRef> arrive(Ctx& ctx, TableRef npc_config, std::string camera_file) {
  // The guide is made before the camera starts, so its show action runs alongside the camera path.
  // The two waits follow one another, and the slower of the two decides when the stage continues;
  // if the guide is done first, the last wait returns at once.
  NpcRef npc = co_await ctx.show_npc(std::move(npc_config), true, false, true);
  if (!npc) layer_of(ctx).print(std::string(kLogPrefix) + "no guide: going on without it");
  ctx.services().play_camera_animation(camera_file);
  co_await ctx.services().wait_camera_animation();
  co_await wait_action_complete(npc);
  co_return npc;
}

// The coroutine holds its own reference to the character, so it stays alive during the wait. An
// `action_complete` that has not been set yet reads as not complete.
script::Task<> wait_action_complete(NpcRef npc) {
  if (!npc) co_return;
  while (!npc->action_complete.value_or(false)) co_await script::next_tick();
}

// --- 3.

script::Task<> say(Ctx& ctx, std::string text, std::optional<std::string> portrait) {
  // The view points into `portrait`, which lives in the coroutine frame and so outlasts the
  // suspension below.
  std::optional<std::string_view> portrait_view;
  if (portrait) portrait_view = *portrait;
  DialogRef dialog = ctx.show_system_dialog(text, portrait_view, true, true);
  if (!dialog) co_return;
  // A run dropped while the line is up (a field reset, the skip) takes it away.
  const script::ScopeExit gone([dialog] { dialog->destroy(); });
  // The normal close goes through the guard too: once the click has come the body ends and `gone`
  // destroys the dialog.
  co_await dialog->wait_for_click();
}

// May answer null when no dialog could be made; `close_dialog` accepts that, so callers can pass
// the result on unchecked.
DialogRef instruct(Ctx& ctx, std::string_view text, std::optional<std::string_view> portrait) {
  return ctx.show_system_dialog(text, portrait, true, false);
}

// Takes the caller's own reference and empties it, which makes a second call on the same variable
// do nothing.
void close_dialog(DialogRef& dialog) {
  if (dialog) dialog->destroy();
  dialog.reset();
}

// --- 4.

GateStep::GateStep(Ctx& ctx) : ctx_(&ctx) {}

// Harmless after an explicit `close`, which leaves nothing recorded to shut.
GateStep::~GateStep() { close(); }

// Not recorded in the gate: `close` does not touch the field grab.
GateStep& GateStep::grab_field() {
  ctx_->fader().grab_field();
  return *this;
}

GateStep& GateStep::action(std::string_view name) {
  ctx_->allowed_actions()->set(name, Value(true));
  actions_.emplace_back(name);
  return *this;
}

GateStep& GateStep::tag(std::string_view name) {
  ctx_->allowed_tags()->set(name, Value(true));
  tags_.emplace_back(name);
  return *this;
}

// Stores the pair {true, count}, so a count of 3 becomes {true, 3}. It uses the same key as the
// plain form, so the later call for a name wins, and `close` replaces the whole pair with false.
GateStep& GateStep::tag(std::string_view name, double count) {
  auto counted = Table::make();
  counted->push(Value(true));
  counted->push(Value(count));
  ctx_->allowed_tags()->set(name, Value(counted));
  tags_.emplace_back(name);
  return *this;
}

// A flag is enough here, without a list of names, because `close` swaps the whole table for an
// empty one.
GateStep& GateStep::interactive(std::string_view name) {
  ctx_->allowed_interactive()->set(name, Value(true));
  interactive_ = true;
  return *this;
}

GateStep& GateStep::npc(std::string_view type) {
  ctx_->allowed_npc()->set(type, Value(true));
  npcs_.emplace_back(type);
  return *this;
}

GateStep& GateStep::state(double state) {
  ctx_->allowed_state() = state;
  state_ = true;
  return *this;
}

// Entries are set to false, not removed. Forgetting the names afterwards matters: otherwise the
// destructor of a gate closed early would shut entries that a later gate has opened under the same
// names.
void GateStep::close() {
  for (const std::string& a : actions_) ctx_->allowed_actions()->set(a, Value(false));
  for (const std::string& t : tags_) ctx_->allowed_tags()->set(t, Value(false));
  for (const std::string& n : npcs_) ctx_->allowed_npc()->set(n, Value(false));
  if (interactive_) ctx_->allowed_interactive() = Table::make();
  if (state_) ctx_->allowed_state().reset();
  actions_.clear();
  tags_.clear();
  npcs_.clear();
  interactive_ = false;
  state_ = false;
}

// --- 5.

host::Point centre_of(const host::Rect& rect) { return {rect.x + rect.w / 2, rect.y + rect.h / 2}; }

// The top edge is at y + h because y grows upwards: {100, 100, 40, 80} gives (120, 180).
host::Point top_of(const host::Rect& rect) { return {rect.x + rect.w / 2, rect.y + rect.h}; }

tutorial::Arrow& take_arrow(Ctx& ctx) {
  tutorial::Arrow& arrow = ctx.utils().get_arrow();
  ctx.utils().stop_and_hide_arrow(&arrow);
  return arrow;
}

void point_arrow(Ctx& ctx, const host::Point& point) {
  ctx.utils().animate_arrow_pointing(&take_arrow(ctx), point);
}

// Uses the lookup that may answer null, so that hiding an arrow nobody has shown does not make
// one.
void hide_arrow(Ctx& ctx) {
  if (tutorial::Arrow* arrow = ctx.utils().get_arrow_nocreate())
    ctx.utils().stop_and_hide_arrow(arrow);
}

void destroy_arrow(Ctx& ctx) {
  if (tutorial::Arrow* arrow = ctx.utils().get_arrow_nocreate()) arrow->destroy();
}

// --- 6.

script::Task<> wait_progress(Ctx& ctx, double target) {
  while (ctx.get_tutorial_quest_progress() < target) co_await script::next_tick();
}

// With goal 3, progress 0 and 2 available the target is 2, so the stage does not wait for a third
// that cannot come. A negative `available` counts as 0. The result does not exceed the goal.
double capped_target(double goal, double progress, double available) {
  return std::min(goal, progress + std::max(available, 0.0));
}

// The first look comes before the first pause, so a dialog that is already open is answered
// without delay. There is no timeout: the wait ends when the dialog appears or the run is dropped.
script::Task<std::shared_ptr<host::Widget>> wait_for_dialog(Ctx& ctx, std::string tag) {
  for (;;) {
    if (std::shared_ptr<host::Widget> dialog = desktop_child(ctx, tag)) co_return dialog;
    co_await script::wait_seconds(kDialogPollSeconds);
  }
}

// Members are initialised in the order they are declared, so `name_` must stay declared before
// `record_`, which is registered under it.
EventWatch::EventWatch(tutorial::Ctx& ctx, std::string name)
    : ctx_(ctx), name_(std::move(name)), record_(ctx.events().set(name_)) {}

EventWatch::~EventWatch() {
  // Only our own record: a later watch of the same name keeps its own.
  if (record_ && ctx_.events().find(name_) == record_) ctx_.events().erase(name_);
}

script::Task<> EventWatch::wait() {
  do {
    co_await script::next_tick();
  } while (!fired());
}

// --- 7.

script::Task<> final_dialog(Ctx& ctx, double part, std::string feature, FinalDialogSteps steps) {
  ctx.set_pause();
  // Calling an empty `std::function` throws, hence the check on both steps.
  if (steps.after_pause) steps.after_pause();
  layer_of(ctx).host().native().statistics().send_statistics("window", "open", "",
                                                             "tutorial_" + feature, 0);
  // Registered before the dialog is shown, so that a close event raised during the opening is
  // already counted.
  const std::shared_ptr<tutorial::EventRecord> closed = ctx.events().set(kCloseFinalDialog);
  ctx.show_final_dialog(part);
  // Held weakly: a strong reference would keep the widget alive and hide its destruction from the
  // wait below.
  std::weak_ptr<host::Widget> dialog = desktop_child(ctx, kFinalDialogTag);
  // No widget alone does not prove a failure, since the dialog may have opened and closed within
  // the call; a counter of 1 tells that case apart and skips the log.
  if (dialog.expired() && closed->counter < 1) {
    layer_of(ctx).print(std::string(kLogPrefix) +
                        "final dialog not opened: going on as if it was closed");
  } else {
    // A dialog the player or host destroyed without its event counts as
    // closed as well.
    while (closed->counter < 1 && !dialog.expired()) co_await script::next_tick();
  }
  ctx.events().erase(kCloseFinalDialog);
  if (steps.before_unpause) steps.before_unpause();
  ctx.unset_pause();
}

// --- 8.

void guard_dialog(Ctx& ctx, std::string_view tag) {
  if (ui::UiUtils* toolkit = layer_of(ctx).ui_utils())
    toolkit->set_dont_close_dialog_by_back_button(tag);
}

// --- 9.

void end_stage(Ctx& ctx, CloseAll close) {
  // The arrow goes in all three cases; `CloseAll::no` leaves the rest of the scene for the next
  // stage.
  destroy_arrow(ctx);
  if (close == CloseAll::keep_characters) ctx.close_all(false);
  if (close == CloseAll::remove_characters) ctx.close_all(true);
}

}  // namespace moravale::stages
