// The simulated tutorial cursor widget: what the layout "tutorial_cursor"
// builds. Every call of the layer is journaled ("cursor.queue press 0.05"
// with the queue on, "cursor.press 0.05" with it off). Queued steps play in
// order over host time as the host advances the cursor each tick: a step
// takes its seconds and then acts (moves the tip, fades, runs a registered
// callback). A cycle repeats while its count lasts (-1: until `stop`); its
// first round journals each step as it plays ("cursor.play press 0.05"),
// later rounds only "cursor.cycle round N". With nothing to play for the
// downtime action's seconds, the cursor plays that action by itself
// ("cursor.downtime touch"). `hide_cursor` and `fade_cursor` with their flag
// true act at once, outside the queue, as stopping a cursor needs.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/tutorial_kit.h"
#include "sim/tutorial/tutorial_kit_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimCursorAction final : public host::CursorAction {
 public:
  explicit SimCursorAction(std::string name) : name_(std::move(name)) {}
  std::string_view class_name() const override { return "cursor_action"; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

class SimTutorialCursor final : public SimWidget, public host::TutorialCursor {
 public:
  SimTutorialCursor(SimUi& ui, const TutorialKitConfig& config);
  ~SimTutorialCursor() override;
  SimTutorialCursor(const SimTutorialCursor&) = delete;
  SimTutorialCursor& operator=(const SimTutorialCursor&) = delete;
  std::string_view class_name() const override { return "tutorial_cursor"; }

  // host::TutorialCursor.
  void show_cursor() override;
  void hide_cursor(std::optional<bool> flag) override;
  void queue_mode_on() override;
  void queue_mode_off() override;
  void begin_cycle(int count) override;
  void end_cycle() override;
  void stop() override;
  bool animating() override;
  void set_position_on_point(const host::Point& point) override;
  void move_by_path(const std::vector<host::Point>& path, double seconds, bool flag1,
                    bool flag2) override;
  void move_to_point(const host::Point& point, double seconds) override;
  void press(double seconds) override;
  void release(double seconds) override;
  void wait(double seconds) override;
  std::shared_ptr<host::CursorAction> play_animation(std::string_view name) override;
  void begin_config() override;
  void end_config() override;
  void set_downtime_action(const std::shared_ptr<host::CursorAction>& action,
                           double seconds) override;
  void unfade_cursor(double seconds) override;
  void fade_cursor(double seconds, std::optional<bool> flag) override;
  void begin_drawing() override;
  void end_drawing() override;
  void fade_drawing(double seconds, std::optional<bool> flag) override;
  void offset(const host::Point& vector, double seconds) override;
  host::Point click_offset() override { return click_offset_; }
  void attach_widget(const std::shared_ptr<host::Widget>& widget) override;
  void release_attached() override;
  void register_callback(std::string_view name, script::Function callback) override;
  void call(std::string_view name) override;
  void raise() override;

  // Plays `ms` more of host time.
  void advance(double ms);

  // Simulation side.
  host::Point position() const { return position_; }
  bool queue_mode() const { return queue_mode_; }
  bool pressed() const { return pressed_; }
  bool drawing() const { return drawing_; }
  // 1 shown in full, 0 faded out.
  double alpha() const { return alpha_; }
  bool has_attached() const { return !attached_.expired(); }
  // Queued steps not played yet (cycle marks included).
  std::size_t queued() const { return queue_.size() - next_; }
  // The name of the step playing now; empty when none is.
  std::string playing() const;
  // How many rounds the running cycle has begun; 0 outside a cycle.
  int cycle_round() const { return round_; }
  std::optional<std::string> downtime_action() const;
  double downtime_seconds() const { return downtime_seconds_; }
  bool has_callback(std::string_view name) const { return callbacks_.contains(std::string(name)); }

 private:
  enum class Kind { step, cycle_begin, cycle_end };
  struct QueuedStep {
    Kind kind = Kind::step;
    // "press 0.05", as the journal writes it.
    std::string text;
    double seconds = 0;
    std::shared_ptr<const std::function<void()>> act;
    int count = 0;
  };
  // Queues the step, or with the queue off acts at once.
  void step(std::string text, double seconds, std::function<void()> act);
  void add(std::string line);
  void clear_queue();

  const TutorialKitConfig& config_;
  bool queue_mode_ = false;
  bool config_mode_ = false;
  std::vector<QueuedStep> queue_;
  std::size_t next_ = 0;
  // Time spent on the step playing now, and whether it has begun.
  double elapsed_ = 0;
  bool started_ = false;
  bool journal_played_ = true;
  // Time the running cycle's round has taken so far.
  double round_seconds_ = 0;
  // The cycle running now: index of its begin mark, rounds begun, rounds left.
  std::optional<std::size_t> cycle_begin_;
  int round_ = 0;
  int rounds_left_ = 0;
  std::shared_ptr<SimCursorAction> downtime_;
  double downtime_seconds_ = 0;
  double idle_ms_ = 0;
  host::Point position_{0, 0};
  host::Point click_offset_;
  double alpha_ = 1;
  bool pressed_ = false;
  bool drawing_ = false;
  std::weak_ptr<host::Widget> attached_;
  std::map<std::string, script::Function> callbacks_;
};

}  // namespace moravale::sim
