// The simulated widget animation: transforms that hold a widget's offset,
// scale, rotation and alpha; the animator classes of `cclasses`; and the
// animation manager (`framework.windows.animation`), which the host advances
// by one tick's time at every tick (`SimHost::begin_tick`). Tests read a
// widget's values at a given time from its transform.
//
// Advancing a running animator neither allocates nor writes the journal;
// only starting, cancelling and finishing do, and the events an animator
// fires do whatever their functions do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/animation.h"
#include "host/geometry.h"
#include "host/script/env.h"
#include "host/script/value.h"
#include "sim/journal.h"

namespace moravale::sim {

class SimUi;
class SimWidget;

// A widget's (or a soft-animation entry's) transform. Every value starts at
// rest: offset {0, 0}, scale 1 by 1, rotation 0, alpha 1, anchor {0, 0}.
class SimTransform final : public host::Transform {
 public:
  // `label` names the transform in the journal when there is no `owner`.
  SimTransform(SimUi& ui, std::weak_ptr<SimWidget> owner, std::string label = {});

  std::string_view class_name() const override { return "kel_transform"; }
  script::Value get(std::string_view property) const override;
  // Journals the write ("set <tag>.transform.<property> = <value>"); an
  // unknown property or a value of the wrong type is journaled as an error.
  void set(std::string_view property, const script::Value& value) override;

  // Simulation side: the values, read and written without the journal.
  host::Point offset() const { return offset_; }
  double scale_width() const { return scale_w_; }
  double scale_height() const { return scale_h_; }
  double rotation() const { return rotation_; }
  double alpha() const { return alpha_; }
  host::Point anchor() const { return anchor_; }
  void set_offset(host::Point p) { offset_ = p; }
  void set_scale_width(double s) { scale_w_ = s; }
  void set_scale_height(double s) { scale_h_ = s; }
  void set_rotation(double r) { rotation_ = r; }
  void set_alpha(double a) { alpha_ = a; }

  // The owner's tag, or the label.
  std::string name() const;
  // False once the owning widget was destroyed (or freed: it detaches its
  // transform then); its animators then stop.
  bool alive() const { return !detached_; }
  void detach() { detached_ = true; }
  // "visible=true offset=45,0 scale=1,1 rotation=0 alpha=1" (visibility
  // only for a widget).
  std::string describe() const;

 private:
  // What a running animator reads and writes at every advance comes first,
  // in as few cache lines as it fits.
  SimUi& ui_;
  bool detached_ = false;
  host::Point offset_{0, 0};
  double scale_w_ = 1;
  double scale_h_ = 1;
  double rotation_ = 0;
  double alpha_ = 1;
  host::Point anchor_{0, 0};
  std::weak_ptr<SimWidget> owner_;
  std::string label_;
};

class SimAnimator;

// What an animator works on while it advances.
struct AnimatorRun {
  SimTransform& transform;
  SimUi& ui;
  // Set when the animation was cancelled (or its widget destroyed) by an
  // event that fired during this advance; the animator then stops at once.
  bool& stopped;
};

// A simulated animator. It advances by a time step and answers how much of
// the step is left once it has finished (so the next animator of a sequence
// gets the rest), or kRunning while it still runs.
class SimAnimator : public host::Animator {
 public:
  static constexpr double kRunning = -1;

  bool add(std::shared_ptr<host::Animator> child) override;
  double advance(AnimatorRun& run, double dt);
  // Back to the start, for a loop's next round.
  virtual void reset() { done_ = false; }
  bool done() const { return done_; }
  // The animator and its children, for the journal:
  // "sequency(pause 0.3,alpha 0>1 0.5)".
  virtual void describe(std::string& out) const = 0;
  std::string describe() const;

 protected:
  // Advances an unfinished animator; answers the time left or kRunning.
  virtual double step(AnimatorRun& run, double dt) = 0;

 private:
  bool done_ = false;
};

// Sequences and groups.
class SimAnimatorList final : public SimAnimator {
 public:
  enum class Kind { sequence, group };
  SimAnimatorList(Kind kind, bool loop) : kind_(kind), loop_(loop) {}

  std::string_view class_name() const override;
  bool add(std::shared_ptr<host::Animator> child) override;
  void reset() override;
  void describe(std::string& out) const override;

 private:
  double step(AnimatorRun& run, double dt) override;
  double step_sequence(AnimatorRun& run, double dt);
  double step_group(AnimatorRun& run, double dt);
  SimAnimator& child(std::size_t i) const {
    return i < kInline ? *inline_[i] : *more_[i - kInline];
  }

  // The first children live in the list itself: an advance, which visits
  // them every tick, reaches them without a look into separate storage.
  static constexpr std::size_t kInline = 2;
  Kind kind_;
  bool loop_;
  std::uint32_t index_ = 0;
  std::uint32_t count_ = 0;
  std::array<std::shared_ptr<SimAnimator>, kInline> inline_;
  std::vector<std::shared_ptr<SimAnimator>> more_;
};

class SimPause final : public SimAnimator {
 public:
  explicit SimPause(double seconds) : seconds_(seconds) {}
  std::string_view class_name() const override { return "animation_animator_pause"; }
  void reset() override;
  void describe(std::string& out) const override;

 private:
  double step(AnimatorRun& run, double dt) override;
  double seconds_;
  double elapsed_ = 0;
};

// Calls its function when reached, once per round.
class SimEvent final : public SimAnimator {
 public:
  explicit SimEvent(script::Function fn) : fn_(std::move(fn)) {}
  std::string_view class_name() const override { return "animation_animator_event"; }
  void describe(std::string& out) const override { out += "event"; }

 private:
  double step(AnimatorRun& run, double dt) override;
  script::Function fn_;
};

// A linear change of one transform value (or of the offset's two) from a
// start to an end over a time; "from current" kinds take the start from the
// transform when they begin.
class SimTween final : public SimAnimator {
 public:
  enum class Channel { offset, rotation, scale, scale_width, scale_height, alpha };
  SimTween(Channel channel, host::Point from, host::Point to, double seconds, bool from_current);

  std::string_view class_name() const override;
  void reset() override;
  void describe(std::string& out) const override;

 private:
  double step(AnimatorRun& run, double dt) override;
  host::Point current(const SimTransform& t) const;
  void apply(SimTransform& t, host::Point v) const;

  // What an advance reads first, so that a running tween's state takes as
  // few cache lines as it fits; `from_` is read only when it starts.
  bool started_ = false;
  bool from_current_;
  Channel channel_;
  double elapsed_ = 0;
  double seconds_;
  host::Point start_{0, 0};
  host::Point to_;
  host::Point from_;
};

class SimAnimation final : public host::Animation {
 public:
  SimAnimation(Journal& journal, SimUi& ui) : journal_(journal), ui_(ui) {}

  // Journals "animation.add_animator <name> <tree>"; the animator starts at
  // the next advance.
  void add_animator(const std::shared_ptr<host::Transform>& transform,
                    std::shared_ptr<host::Animator> animator) override;
  // Journals "animation.cancel_animation <name>".
  void cancel_animation(const std::shared_ptr<host::Transform>& transform) override;

  // One tick of host time: every running animator advances by `dt` seconds.
  // Those that end are journaled "animation.finished <name>" and dropped;
  // those of destroyed widgets are dropped silently. An event that raises is
  // logged ("errlog animation event error: ...") and its animation goes on.
  void advance(double dt);

  // The animator classes of `cclasses`; null (journaled "new_animator <class>
  // -> missing class") for a class the host lacks.
  std::shared_ptr<host::Animator> new_animator(std::string_view class_name, script::Args args);
  // Test knob: the host lacks this animator class from now on.
  void remove_class(std::string class_name) { removed_.insert(std::move(class_name)); }

  // Animators running (or about to start) on a transform.
  std::size_t running(const host::Transform& transform) const;
  std::size_t running() const { return running_.size() + starting_.size(); }
  // The trees running on a transform, as the journal writes them.
  std::vector<std::string> describe(const host::Transform& transform) const;

  // Keeps a widget script's environment for as long as the widget lives.
  void keep_widget_script(const std::shared_ptr<SimWidget>& widget, script::EnvRef env);

 private:
  struct Entry {
    std::shared_ptr<SimTransform> transform;
    std::shared_ptr<SimAnimator> root;
    bool stopped = false;
  };

  Journal& journal_;
  SimUi& ui_;
  std::vector<Entry> running_;
  // Added since the last advance (or during it): they start at the next one.
  std::vector<Entry> starting_;
  std::set<std::string, std::less<>> removed_;
  std::vector<std::pair<std::weak_ptr<SimWidget>, script::EnvRef>> widget_scripts_;
  bool advancing_ = false;
};

class SimHost;

// The host's widget scripts: runs the module in the bundle file
// `module_file` ("pulse_animation.lua") in an environment of its own for
// `widget` (its misses fall through to the global environment), which the
// host keeps for the widget's life. Journals "widget_script <file> on
// <tag>". Null (journaled "... -> nothing") when the bundle lacks the module.
script::EnvRef attach_widget_script(SimHost& host, std::string_view module_file,
                                    const std::shared_ptr<SimWidget>& widget);

}  // namespace moravale::sim
