/*
 * Drives one tutorial character through its script record: named actions, tap waits and the idle
 * loop. Actions run as sequences of the character object and report back through a completion
 * function, which a serial number ties to the action that started it. The tap wait is a coroutine
 * that borrows the host object's click callback and returns it at the end. The idle loop
 * alternates between a queued wait and a walk, each starting the other from its completion.
 */
#include "tutorial/kit_npc.h"

#include <memory>
#include <string>
#include <utility>

#include "core/layer.h"
#include "host/script/error.h"
#include "host/script/scope_exit.h"
#include "host/script/value.h"

namespace moravale::tutorial {
namespace {

using script::Args;
using script::Function;
using script::TableRef;
using script::Value;

constexpr std::string_view kMoveIn = "move_in";
constexpr std::string_view kMoveOut = "move_out";
constexpr std::string_view kIdle = "idle";
constexpr std::string_view kIdleMovePrefix = "idle_move_";

}  // namespace

ScriptedNpc::ScriptedNpc(core::Layer& layer, TableRef record, std::string npc_type,
                         TableRef actions)
    : data(std::move(actions)),
      layer_(layer),
      record_(std::move(record)),
      npc_type_(std::move(npc_type)) {}

std::string ScriptedNpc::model() const {
  return record_ ? record_->get_string("model").value_or("") : "";
}

// Read from the record on each call, so a removal shows at the next call. Callers test for null
// each time and keep no strong reference across ticks.
std::shared_ptr<host::NpcInteractiveObject> ScriptedNpc::object() const {
  return record_ ? script::object_as<host::NpcInteractiveObject>(record_->get("object")) : nullptr;
}

void ScriptedNpc::log_action(std::string_view action_name, std::string_view phase) {
  std::string line = "tutorial npc ";
  line += npc_type_;
  line += " action ";
  line += action_name;
  line += ' ';
  line += phase;
  // The trailing space belongs to the line; the tests match it exactly.
  line += ' ';
  layer_.print(line);
}

void ScriptedNpc::do_action(std::string_view action_name, std::function<void()> on_complete) {
  // Before the first action the optional is empty, which does not equal false, so that call
  // passes. A finished action holds true and may play again.
  if (action_complete == false && action == action_name) return;
  TableRef steps = data ? data->get_table(action_name) : nullptr;
  if (!steps) {
    // Thrown before any state changes: the running action, its serial and its completion stay as
    // they were.
    throw script::ScriptError("tutorial npc " + npc_type_ + " has no action " +
                              std::string(action_name));
  }
  action_complete = false;
  action = std::string(action_name);
  ++action_serial_;
  log_action(action_name, "start");
  auto obj = object();
  if (!obj) {
    // Removed from the field: the action cannot play, and stays unfinished.
    layer_.print("tutorial npc " + npc_type_ + " has no object");
    return;
  }
  if (action_name == kMoveIn) obj->fade_in(kMoveInFadeMs);
  // The record needs no null test here, since object() answered from it.
  const Function run = record_->get_function("do_animation_sequency");
  if (!run) return;
  // Weak, so that a pending sequence does not keep the character alive.
  std::weak_ptr<ScriptedNpc> weak = weak_from_this();
  const std::uint64_t serial = action_serial_;
  std::string name(action_name);
  Function done([weak, serial, name, on_complete = std::move(on_complete)](Args) {
    auto self = weak.lock();
    // A later action took over; this one's completion is void.
    if (!self || self->action_serial_ != serial) return Value();
    self->log_action(name, "complete");
    // Set before the caller's function runs, so that function may start the same action again
    // without being ignored.
    self->action_complete = true;
    if (on_complete) on_complete();
    return Value();
  });
  // The last argument is true for "move_out" alone; with it the sequence fades the character out.
  script::call(run, record_, steps, done, action_name == kMoveOut);
}

std::optional<host::Rect> ScriptedNpc::get_screen_rect() {
  auto obj = object();
  if (!obj) return std::nullopt;
  return layer_.host().tutorial_kit().get_screen_rect(Value(script::ObjectRef(obj)), std::nullopt);
}

std::array<double, 3> ScriptedNpc::get_world_position() {
  auto obj = object();
  return obj ? obj->get_world_position() : std::array<double, 3>{0, 0, 0};
}

script::Task<bool> ScriptedNpc::wait_click(KitContext* ctx) { return wait_tap(ctx, false, {}); }

script::Task<bool> ScriptedNpc::wait_click_with_bubble(KitContext* ctx,
                                                       std::function<bool()> stop) {
  return wait_tap(ctx, true, std::move(stop));
}

script::Task<bool> ScriptedNpc::wait_tap(KitContext* ctx, bool need_bubble,
                                         std::function<bool()> stop) {
  // The character lives as long as its wait, whoever else lets it go.
  const std::shared_ptr<ScriptedNpc> self = shared_from_this();
  // Weak, and the strong pointer stays inside the block below, so the waiting coroutine does not
  // hold a removed object alive.
  std::weak_ptr<host::NpcInteractiveObject> weak_object;
  Function saved;
  {
    auto obj = object();
    if (!obj) {
      layer_.print("tutorial npc " + npc_type_ + " wait_click: no character object");
      co_return false;
    }
    weak_object = obj;
    saved = obj->get_click_callback();
  }
  // The context is a raw pointer used again when the wait ends, so it must outlive the coroutine.
  if (ctx) ctx->set_allowed_npc(npc_type_, true);
  // Shared between the coroutine and the callback, so the flag stays valid for whichever lasts
  // longer.
  auto tapped = std::make_shared<bool>(false);
  // Put back whatever way the wait ends, also when its thread is dropped.
  script::ScopeExit restore([this, ctx, weak_object, saved] {
    if (auto obj = weak_object.lock()) obj->set_click_callback(saved);
    if (ctx) ctx->set_allowed_npc(npc_type_, false);
  });
  if (auto obj = weak_object.lock()) {
    obj->set_click_callback(Function([tapped, weak_object, need_bubble](Args) {
      if (need_bubble) {
        auto o = weak_object.lock();
        if (!o || !o->is_bubble_show()) return Value();
      }
      *tapped = true;
      return Value();
    }));
  }
  // The callback just sets the flag; the wait sees it when it resumes after a tick.
  while (!*tapped) {
    if (stop && stop()) break;
    if (!object()) {
      layer_.print("tutorial npc " + npc_type_ + " wait_click: character gone");
      break;
    }
    co_await script::next_tick();
  }
  co_return false;
}

void ScriptedNpc::force(std::optional<int> mode) {
  if (auto obj = object()) obj->force(mode.value_or(2));
}

void ScriptedNpc::set_click_behavior_bypass() {
  if (auto obj = object()) obj->set_click_behavior_bypass();
}

void ScriptedNpc::reset_click_behavior() {
  if (auto obj = object()) obj->reset_click_behavior();
}

void ScriptedNpc::moving_for_wait(int count, std::string image) {
  if (count < 1) {
    layer_.print("tutorial npc " + npc_type_ + " moving_for_wait: no walks");
    return;
  }
  idle_count_ = count;
  // Back to 0 so the first walk is number 1, also when the loop is started anew.
  idle_counter_ = 0;
  idle_image_ = std::move(image);
  npc_idle();
}

// The table must hold "idle" and each walk up to the count, as do_action throws for a missing one.
// Once the object is gone, this step and the next return early and the loop ends.
void ScriptedNpc::npc_idle() {
  auto obj = object();
  if (!obj) return;
  obj->show_bubble(idle_image_);
  do_action(kIdle);
  const double wait_ms = kIdleWaitBaseMs + static_cast<double>(layer_.host().random().random_int(
                                               1, kIdleWaitRandomMs));
  obj->add_wait_time_task(wait_ms, obj->get_transform());
  std::weak_ptr<ScriptedNpc> weak = weak_from_this();
  // Set before start(), so the end of the queued wait finds it.
  obj->set_complete_callback(Function([weak](Args) {
    if (auto self = weak.lock()) self->npc_idle_move();
    return Value();
  }));
  obj->start();
}

void ScriptedNpc::npc_idle_move() {
  auto obj = object();
  if (!obj) return;
  obj->hide_bubble();
  // With a count of 3 the counter goes 0, 1, 2, 3, 1. The count is at least 1 here, as
  // moving_for_wait refuses less, so the remainder is defined.
  idle_counter_ = idle_counter_ % idle_count_ + 1;
  std::weak_ptr<ScriptedNpc> weak = weak_from_this();
  // If another action replaces the walk, its completion is void and this function does not bring
  // the loop back to idle.
  do_action(std::string(kIdleMovePrefix) + std::to_string(idle_counter_), [weak] {
    if (auto self = weak.lock()) self->npc_idle();
  });
}

void ScriptedNpc::destroy() {
  if (!record_) return;
  if (const Function fn = record_->get_function("destroy")) script::call(fn, record_);
}

}  // namespace moravale::tutorial
