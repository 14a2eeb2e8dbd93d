/*
 * Carries out the layer's cursor commands, either inside the call or later from a queue that host
 * time works through. With the queue off, `step` runs a command's action right away; with it on,
 * the action waits in `queue_` with its text and seconds until `advance` reaches it. `advance`
 * spends each tick's time along the queue from `next_` and jumps back at the end mark of a cycle.
 * Played steps therefore stay in the queue until it runs out or `stop` clears it. The cursor
 * registers itself with the UI and must be removed there when it dies.
 */
#include "sim/tutorial/tutorial_kit_cursor.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "host/script/value.h"

namespace moravale::sim {
namespace {

constexpr double kEpsilon = 1e-9;

std::string num(double d) { return script::number_to_text(d); }
std::string point(const host::Point& p) { return num(p.x) + "," + num(p.y); }
std::string flag_text(bool b) { return b ? "true" : "false"; }
std::string optional_flag(std::optional<bool> flag) {
  return flag ? " " + flag_text(*flag) : std::string();
}

}  // namespace

SimTutorialCursor::SimTutorialCursor(SimUi& ui, const TutorialKitConfig& config)
    : SimWidget(ui, "tutorial_cursor"), config_(config), click_offset_(config.cursor_click_offset) {
  init_prop("tag", script::Value("tutorial_cursor"));
  ui_.add_cursor(this);
}

SimTutorialCursor::~SimTutorialCursor() { ui_.remove_cursor(this); }

void SimTutorialCursor::add(std::string line) { ui_.journal().add(std::move(line)); }

void SimTutorialCursor::step(std::string text, double seconds, std::function<void()> act) {
  // The seconds play no part here: `press(0.05)` with the queue off is pressed when the call
  // returns.
  if (!queue_mode_) {
    add("cursor." + text);
    if (act) act();
    return;
  }
  add("cursor.queue " + text);
  // Shared: a round of the queue hands the action on without copying it.
  std::shared_ptr<const std::function<void()>> shared;
  if (act) shared = std::make_shared<const std::function<void()>>(std::move(act));
  queue_.push_back(QueuedStep{Kind::step, std::move(text), seconds, std::move(shared)});
}

// The index, the cycle mark and the queue must be reset together, as the first two point into the
// third. Queue mode, position and downtime action stay as they are.
void SimTutorialCursor::clear_queue() {
  queue_.clear();
  next_ = 0;
  elapsed_ = 0;
  started_ = false;
  round_seconds_ = 0;
  cycle_begin_.reset();
  round_ = 0;
  rounds_left_ = 0;
  journal_played_ = true;
}

void SimTutorialCursor::show_cursor() {
  step("show_cursor", 0, [this] { init_prop("visible", script::Value(true)); });
}

void SimTutorialCursor::hide_cursor(std::optional<bool> flag) {
  const auto act = [this] { init_prop("visible", script::Value(false)); };
  // Steps already queued are kept, so a `show_cursor` among them still brings the cursor back
  // unless `stop` is called too.
  if (flag == true) {
    add("cursor.hide_cursor true");
    act();
    return;
  }
  step("hide_cursor" + optional_flag(flag), 0, act);
}

void SimTutorialCursor::queue_mode_on() {
  add("cursor.queue_mode_on");
  queue_mode_ = true;
}

void SimTutorialCursor::queue_mode_off() {
  add("cursor.queue_mode_off");
  // Steps queued so far are not dropped; `advance` plays them whatever the mode is.
  queue_mode_ = false;
}

void SimTutorialCursor::begin_cycle(int count) {
  add(std::string(queue_mode_ ? "cursor.queue " : "cursor.") + "begin_cycle " +
      std::to_string(count));
  // With the queue off a cycle is only journaled, and the steps between its marks have acted once,
  // in their own calls.
  if (queue_mode_) queue_.push_back(QueuedStep{Kind::cycle_begin, "begin_cycle", 0, {}, count});
}

void SimTutorialCursor::end_cycle() {
  add(std::string(queue_mode_ ? "cursor.queue " : "cursor.") + "end_cycle");
  if (queue_mode_) queue_.push_back(QueuedStep{Kind::cycle_end, "end_cycle", 0, {}, 0});
}

void SimTutorialCursor::stop() {
  add("cursor.stop");
  clear_queue();
  idle_ms_ = 0;
}

bool SimTutorialCursor::animating() { return next_ < queue_.size(); }

void SimTutorialCursor::set_position_on_point(const host::Point& p) {
  step("set_position_on_point " + point(p), 0, [this, p] { position_ = p; });
}

void SimTutorialCursor::move_by_path(const std::vector<host::Point>& path, double seconds,
                                     bool flag1, bool flag2) {
  std::string text = "move_by_path " + std::to_string(path.size()) + " points";
  if (!path.empty()) text += " " + point(path.front()) + ">" + point(path.back());
  text += " " + num(seconds) + " " + flag_text(flag1) + " " + flag_text(flag2);
  // The end point is copied because the caller's path may be gone when the step plays. An empty
  // path still takes its seconds but leaves the position alone.
  std::optional<host::Point> end;
  if (!path.empty()) end = path.back();
  step(std::move(text), seconds, [this, end] {
    if (end) position_ = *end;
  });
}

void SimTutorialCursor::move_to_point(const host::Point& p, double seconds) {
  step("move_to_point " + point(p) + " " + num(seconds), seconds, [this, p] { position_ = p; });
}

void SimTutorialCursor::press(double seconds) {
  step("press " + num(seconds), seconds, [this] { pressed_ = true; });
}

void SimTutorialCursor::release(double seconds) {
  step("release " + num(seconds), seconds, [this] { pressed_ = false; });
}

void SimTutorialCursor::wait(double seconds) { step("wait " + num(seconds), seconds, {}); }

std::shared_ptr<host::CursorAction> SimTutorialCursor::play_animation(std::string_view name) {
  auto action = std::make_shared<SimCursorAction>(std::string(name));
  // In config mode the action is only made, to be passed on for example to `set_downtime_action`,
  // and nothing is queued or played.
  if (config_mode_) {
    add("cursor.config play_animation " + std::string(name));
    return action;
  }
  step("play_animation " + std::string(name), config_.cursor_animation_seconds, {});
  return action;
}

void SimTutorialCursor::begin_config() {
  add("cursor.begin_config");
  config_mode_ = true;
}

void SimTutorialCursor::end_config() {
  add("cursor.end_config");
  config_mode_ = false;
}

void SimTutorialCursor::set_downtime_action(const std::shared_ptr<host::CursorAction>& action,
                                            double seconds) {
  // Null or an action of another class becomes null here, which turns the downtime off.
  downtime_ = std::dynamic_pointer_cast<SimCursorAction>(action);
  downtime_seconds_ = seconds;
  idle_ms_ = 0;
  add("cursor.set_downtime_action " + (downtime_ ? downtime_->name() : std::string("nothing")) +
      " " + num(seconds));
}

void SimTutorialCursor::unfade_cursor(double seconds) {
  step("unfade_cursor " + num(seconds), seconds, [this] { alpha_ = 1; });
}

void SimTutorialCursor::fade_cursor(double seconds, std::optional<bool> flag) {
  if (flag == true) {
    add("cursor.fade_cursor " + num(seconds) + " true");
    alpha_ = 0;
    return;
  }
  step("fade_cursor " + num(seconds) + optional_flag(flag), seconds, [this] { alpha_ = 0; });
}

void SimTutorialCursor::begin_drawing() {
  step("begin_drawing", 0, [this] { drawing_ = true; });
}

void SimTutorialCursor::end_drawing() {
  step("end_drawing", 0, [this] { drawing_ = false; });
}

void SimTutorialCursor::fade_drawing(double seconds, std::optional<bool> flag) {
  step("fade_drawing " + num(seconds) + optional_flag(flag), seconds, [this] { drawing_ = false; });
}

void SimTutorialCursor::offset(const host::Point& v, double seconds) {
  step("offset " + point(v) + " " + num(seconds), seconds, [this, v] {
    // Added when the step plays, so the move starts from wherever the earlier steps left the
    // cursor.
    position_.x += v.x;
    position_.y += v.y;
  });
}

void SimTutorialCursor::attach_widget(const std::shared_ptr<host::Widget>& widget) {
  auto s = std::dynamic_pointer_cast<SimWidget>(widget);
  // A weak pointer, so neither the queued step nor the cursor keeps the widget alive.
  std::weak_ptr<host::Widget> weak = widget;
  step("attach_widget " + (s ? s->tag_text() : std::string("nothing")), 0,
       [this, weak] { attached_ = weak; });
}

void SimTutorialCursor::release_attached() {
  step("release_attached", 0, [this] { attached_.reset(); });
}

void SimTutorialCursor::register_callback(std::string_view name, script::Function callback) {
  add("cursor.register_callback " + std::string(name));
  callbacks_[std::string(name)] = std::move(callback);
}

void SimTutorialCursor::call(std::string_view name) {
  std::string n(name);
  step("call " + n, 0, [this, n] {
    // Looked up when the step plays, so a callback registered after `call` was queued is still
    // found.
    auto it = callbacks_.find(n);
    if (it == callbacks_.end() || !it->second) {
      add("cursor.call " + n + " -> no callback");
      return;
    }
    // A copy, since the callback may register another function under its own name while it runs.
    // An exception ends in the journal and the queue goes on.
    const script::Function fn = it->second;
    try {
      ui_.dispatch([&fn] { fn(); });
    } catch (const std::exception& e) {
      add(std::string("errlog cursor callback error: ") + e.what());
    }
  });
}

void SimTutorialCursor::raise() {
  add("cursor.raise");
  SimWidget::raise();
}

std::string SimTutorialCursor::playing() const {
  for (std::size_t i = next_; i < queue_.size(); ++i) {
    // Cycle marks take no time and are passed over, so the text is that of the next real step.
    if (queue_[i].kind == Kind::step) return queue_[i].text;
  }
  return {};
}

std::optional<std::string> SimTutorialCursor::downtime_action() const {
  if (!downtime_) return std::nullopt;
  return downtime_->name();
}

void SimTutorialCursor::advance(double ms) {
  if (destroyed()) return;
  if (next_ >= queue_.size()) {
    if (!downtime_) return;
    idle_ms_ += ms;
    // With 2 seconds set, the action plays after 2000 ms of idling and again after each further
    // 2000 ms. Any queued step starts the count afresh.
    if (idle_ms_ + kEpsilon >= downtime_seconds_ * 1000) {
      ui_.journal().add_parts("cursor.downtime ", downtime_->name());
      idle_ms_ = 0;
    }
    return;
  }
  idle_ms_ = 0;
  double left = ms / 1000.0;
  while (next_ < queue_.size()) {
    const QueuedStep& s = queue_[next_];
    if (s.kind == Kind::cycle_begin) {
      cycle_begin_ = next_;
      round_ = 1;
      rounds_left_ = s.count;
      round_seconds_ = 0;
      ++next_;
      continue;
    }
    if (s.kind == Kind::cycle_end) {
      // A count of 3 plays three rounds, with 3, 2 and then 1 left at this mark. Counts of 0 and 1
      // both play one round, and a negative count is never lowered, so it repeats until the queue
      // is cleared.
      const bool again = cycle_begin_ && (rounds_left_ < 0 || rounds_left_ > 1);
      if (!again) {
        cycle_begin_.reset();
        round_ = 0;
        journal_played_ = true;
        ++next_;
        continue;
      }
      if (rounds_left_ > 0) --rounds_left_;
      const bool took_time = round_seconds_ > 0;
      // Goes to the step after the begin mark; landing on the mark itself would restart the count.
      next_ = *cycle_begin_ + 1;
      ++round_;
      round_seconds_ = 0;
      journal_played_ = false;
      ui_.journal().add_parts("cursor.cycle round ", round_);
      // A round of instant steps plays once per tick, not endlessly.
      if (!took_time) return;
      continue;
    }
    if (elapsed_ == 0 && !started_) {
      started_ = true;
      if (journal_played_) ui_.journal().add_parts("cursor.play ", s.text);
    }
    const double rest = std::max(s.seconds - elapsed_, 0.0);
    // A step of 0.5 seconds under ticks of 200 ms holds 0.2, then 0.4; the third tick finishes it
    // and gives its other 0.1 to the next step. The epsilon keeps rounding from costing an extra
    // tick.
    if (rest > left + kEpsilon) {
      elapsed_ += left;
      round_seconds_ += left;
      return;
    }
    left -= rest;
    round_seconds_ += rest;
    elapsed_ = 0;
    started_ = false;
    // Held past the step: the action may clear the queue.
    const std::shared_ptr<const std::function<void()>> act = s.act;
    // All progress is settled before the action runs. If the action calls `stop`, the index stays
    // at 0 for the emptied queue, and raising it afterwards would leave it past the end. `s`
    // refers into the queue and must not be used once the action has run.
    ++next_;
    if (act) (*act)();
  }
  // Drops the played steps, so new ones start at index 0 and the next tick can count towards the
  // downtime.
  if (next_ >= queue_.size()) clear_queue();
}

}  // namespace moravale::sim
