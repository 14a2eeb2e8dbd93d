/*
 * Runs scripted animations on simulated transforms, tick by tick, and notes their course in the
 * journal. new_animator builds an animator from a class name, add_animator queues it with a
 * transform, and SimAnimation::advance steps each entry until it finishes, is stopped or loses its
 * transform. The length of the tick passes down the tree of animators, and the unused part comes
 * back up, or a negative value while an animator still runs. That leftover lets the next animator
 * start within the same tick. A finished animator needs a reset before it can run again.
 */
#include "sim/animation.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "host/script/module_table.h"
#include "sim/commands.h"
#include "sim/describe.h"
#include "sim/scripting.h"
#include "sim/sim_host.h"
#include "sim/stages/stages_parabola.h"
#include "sim/tutorial/tutorial_kit_animators.h"
#include "sim/ui.h"

namespace moravale::sim {
namespace {

// Times closer than this count as equal: steps of a tick add up with
// rounding errors far below it.
constexpr double kEpsilon = 1e-9;
constexpr std::string_view kClassPrefix = "animation_animator_";

std::string num(double d) { return script::number_to_text(d); }
std::string point(host::Point p) { return num(p.x) + "," + num(p.y); }

}  // namespace

// ---------------------------------------------------------------- SimTransform

SimTransform::SimTransform(SimUi& ui, std::weak_ptr<SimWidget> owner, std::string label)
    : ui_(ui), owner_(std::move(owner)), owned_(!owner_.expired()), label_(std::move(label)) {}

std::string SimTransform::name() const {
  if (auto w = owner_.lock()) return w->tag_text();
  return label_.empty() ? "<transform>" : label_;
}

// owned_ remembers that a widget was given at construction. Such a transform dies with its widget,
// while one made without a widget lives until it is detached; an expired owner_ alone could not
// tell the two apart.
bool SimTransform::alive() const { return !detached_ && !(owned_ && owner_.expired()); }

script::Value SimTransform::get(std::string_view property) const {
  if (property == "anchor") return host::to_value(anchor_);
  if (property == "offset") return host::to_value(offset_);
  if (property == "scale" || property == "scale_width") return script::Value(scale_w_);
  if (property == "scale_height") return script::Value(scale_h_);
  if (property == "rotation") return script::Value(rotation_);
  if (property == "alpha") return script::Value(alpha_);
  return script::Value();
}

// The journal line is built first so that success and failure report the same text. A value of the
// wrong kind changes nothing and is logged as an error. Writing "scale" sets both axes, though
// reading it back gives the width alone.
void SimTransform::set(std::string_view property, const script::Value& value) {
  const std::string line =
      "set " + name() + ".transform." + std::string(property) + " = " + sim::describe(value);
  bool ok = true;
  if (property == "anchor" || property == "offset") {
    const auto p = host::point_of(value);
    ok = p.has_value();
    if (ok) (property == "anchor" ? anchor_ : offset_) = *p;
  } else if (property == "scale" || property == "scale_width" || property == "scale_height" ||
             property == "rotation" || property == "alpha") {
    const auto n = value.as_number();
    ok = n.has_value();
    if (ok && property != "scale_height") {
      if (property == "scale" || property == "scale_width") scale_w_ = *n;
      if (property == "rotation") rotation_ = *n;
      if (property == "alpha") alpha_ = *n;
    }
    if (ok && (property == "scale" || property == "scale_height")) scale_h_ = *n;
  } else {
    ui_.journal().add("error: unknown transform property " + std::string(property) + " of " +
                      name());
    return;
  }
  ui_.journal().add(ok ? line : "error: " + line + " (bad value)");
}

std::string SimTransform::describe() const {
  std::string out;
  if (auto w = owner_.lock()) out = "visible=" + w->get("visible").to_text() + " ";
  out += "offset=" + point(offset_) + " scale=" + num(scale_w_) + "," + num(scale_h_) +
         " rotation=" + num(rotation_) + " alpha=" + num(alpha_);
  return out;
}

// ---------------------------------------------------------------- animators

bool SimAnimator::add(std::shared_ptr<host::Animator>) { return false; }

// Returns the unused part of dt, or a negative number while still running. An animator that needs
// 0.1 of a 0.4 tick returns 0.3 and is marked done; from then on it gives dt back untouched until
// it is reset.
double SimAnimator::advance(AnimatorRun& run, double dt) {
  if (done_) return dt;
  const double left = step(run, dt);
  if (left >= 0) done_ = true;
  return left;
}

std::string SimAnimator::describe() const {
  std::string out;
  describe(out);
  return out;
}

// The endings "sequency" and "group" are the spellings new_animator matches, so both places have
// to change together.
std::string_view SimAnimatorList::class_name() const {
  return kind_ == Kind::sequence ? "animation_animator_sequency" : "animation_animator_group";
}

bool SimAnimatorList::add(std::shared_ptr<host::Animator> child) {
  auto c = std::dynamic_pointer_cast<SimAnimator>(child);
  if (!c) return false;
  children_.push_back(std::move(c));
  return true;
}

void SimAnimatorList::reset() {
  SimAnimator::reset();
  index_ = 0;
  for (const auto& c : children_) c->reset();
}

void SimAnimatorList::describe(std::string& out) const {
  out += kind_ == Kind::sequence ? "sequency" : "group";
  if (loop_) out += " loop";
  out += '(';
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (i > 0) out += ',';
    children_[i]->describe(out);
  }
  out += ')';
}

double SimAnimatorList::step(AnimatorRun& run, double dt) {
  return kind_ == Kind::sequence ? step_sequence(run, dt) : step_group(run, dt);
}

// Hands each child the time its predecessor left. With pauses of 0.3 and 0.5 and a tick of 0.4,
// the first returns 0.1 and the second has run for 0.1 when the tick ends. An empty list finishes
// at once with dt unused, even if it loops.
double SimAnimatorList::step_sequence(AnimatorRun& run, double dt) {
  bool consumed = false;
  for (;;) {
    if (index_ >= children_.size()) {
      if (!loop_ || children_.empty()) return dt;
      index_ = 0;
      for (const auto& c : children_) c->reset();
      // A round that takes no time runs once per tick, not for ever.
      if (!consumed) return kRunning;
      consumed = false;
    }
    const double left = children_[index_]->advance(run, dt);
    if (run.stopped || left < 0) return kRunning;
    // Records that this round has used time. Two pauses of length 0 hand back all of dt, so the
    // flag stays false and a looping list waits for the next tick.
    if (left < dt) consumed = true;
    dt = left;
    ++index_;
  }
}

// The children run side by side on the same dt, and the group lasts as long as its slowest child.
// Pauses of 0.2 and 0.3 in a tick of 0.5 leave 0.3 and 0.2, and the smaller leftover, 0.2, is
// returned.
double SimAnimatorList::step_group(AnimatorRun& run, double dt) {
  for (;;) {
    bool running = false;
    double left_min = dt;
    for (const auto& c : children_) {
      if (c->done()) continue;
      const double left = c->advance(run, dt);
      if (run.stopped) return kRunning;
      if (left < 0) {
        running = true;
      } else {
        left_min = std::min(left_min, left);
      }
    }
    if (running) return kRunning;
    if (!loop_ || children_.empty()) return left_min;
    for (const auto& c : children_) c->reset();
    // No child used any time, so another round now would repeat without end; the group goes on in
    // the next tick. Otherwise the next round starts with the time left over.
    if (left_min >= dt) return kRunning;
    dt = left_min;
  }
}

void SimPause::reset() {
  SimAnimator::reset();
  elapsed_ = 0;
}

void SimPause::describe(std::string& out) const { out += "pause " + num(seconds_); }

// The tolerance matters for summed ticks: ten steps of 0.1 give 0.9999999999999999, which still
// ends a pause of 1. The difference is then slightly negative, and std::max raises it to 0, since
// a negative return would mean still running. A negative length counts as 0.
double SimPause::step(AnimatorRun&, double dt) {
  elapsed_ += dt;
  const double length = std::max(seconds_, 0.0);
  if (elapsed_ < length - kEpsilon) return kRunning;
  return std::max(elapsed_ - length, 0.0);
}

// Takes no time, so the next animator gets the full dt. A standard exception from the script goes
// to the journal and the animation carries on. If the call ended the transform, the run is stopped
// before another animator can touch it.
double SimEvent::step(AnimatorRun& run, double dt) {
  try {
    run.ui.dispatch([this] { fn_(); });
  } catch (const std::exception& e) {
    run.ui.journal().add(std::string("errlog animation event error: ") + e.what());
  }
  if (!run.transform.alive()) run.stopped = true;
  return dt;
}

SimTween::SimTween(Channel channel, host::Point from, host::Point to, double seconds,
                   bool from_current)
    : channel_(channel), from_(from), to_(to), seconds_(seconds), from_current_(from_current) {}

std::string_view SimTween::class_name() const {
  switch (channel_) {
    case Channel::offset:
      return from_current_ ? "animation_animator_translate_from_current"
                           : "animation_animator_translate";
    case Channel::rotation:
      return "animation_animator_rotate";
    case Channel::scale:
      return from_current_ ? "animation_animator_scale_from_current" : "animation_animator_scale";
    case Channel::scale_width:
      return "animation_animator_scale_width";
    case Channel::scale_height:
      return "animation_animator_scale_height";
    case Channel::alpha:
      return "animation_animator_alpha";
  }
  return "animation_animator";
}

void SimTween::reset() {
  SimAnimator::reset();
  elapsed_ = 0;
  started_ = false;
}

void SimTween::describe(std::string& out) const {
  out += class_name().substr(kClassPrefix.size());
  out += ' ';
  const bool pair = channel_ == Channel::offset;
  if (!from_current_) out += (pair ? point(from_) : num(from_.x)) + ">";
  out += (pair ? point(to_) : num(to_.x)) + " " + num(seconds_);
}

// Channels with a single number fill both halves of the point, so step can blend x and y without
// knowing the channel.
host::Point SimTween::current(const SimTransform& t) const {
  switch (channel_) {
    case Channel::offset:
      return t.offset();
    case Channel::rotation:
      return {t.rotation(), t.rotation()};
    case Channel::scale:
      return {t.scale_width(), t.scale_height()};
    case Channel::scale_width:
      return {t.scale_width(), t.scale_width()};
    case Channel::scale_height:
      return {t.scale_height(), t.scale_height()};
    case Channel::alpha:
      return {t.alpha(), t.alpha()};
  }
  return {};
}

void SimTween::apply(SimTransform& t, host::Point v) const {
  switch (channel_) {
    case Channel::offset:
      t.set_offset(v);
      break;
    case Channel::rotation:
      t.set_rotation(v.x);
      break;
    case Channel::scale:
      t.set_scale_width(v.x);
      t.set_scale_height(v.y);
      break;
    case Channel::scale_width:
      t.set_scale_width(v.x);
      break;
    case Channel::scale_height:
      t.set_scale_height(v.x);
      break;
    case Channel::alpha:
      t.set_alpha(v.x);
      break;
  }
}

// A tween from the current value reads its start at its first step, not when it is made, so it
// picks up what earlier animators did. reset clears started_, so each round of a loop reads the
// start anew.
double SimTween::step(AnimatorRun& run, double dt) {
  if (!started_) {
    started_ = true;
    start_ = from_current_ ? current(run.transform) : from_;
  }
  elapsed_ += dt;
  const double length = std::max(seconds_, 0.0);
  // The end writes to_ itself, so rounding in the blend leaves no error. This branch also catches
  // a length of 0, which would otherwise be the divisor below.
  if (elapsed_ >= length - kEpsilon) {
    apply(run.transform, to_);
    return std::max(elapsed_ - length, 0.0);
  }
  // For a tween from 0 to 10 in 2 seconds, 0.5 seconds in, f is 0.25 and the value 2.5.
  const double f = elapsed_ / length;
  apply(run.transform, {start_.x + (to_.x - start_.x) * f, start_.y + (to_.y - start_.y) * f});
  return kRunning;
}

// ---------------------------------------------------------------- SimAnimation

void SimAnimation::add_animator(const std::shared_ptr<host::Transform>& transform,
                                std::shared_ptr<host::Animator> animator) {
  auto t = std::dynamic_pointer_cast<SimTransform>(transform);
  auto a = std::dynamic_pointer_cast<SimAnimator>(animator);
  if (!t || !a) {
    journal_.add("error: animation.add_animator without a simulated transform and animator");
    return;
  }
  journal_.add("animation.add_animator " + t->name() + " " + a->describe());
  // An animator added again (a loop that re-adds its steps) starts anew.
  a->reset();
  // New entries wait in starting_ and first move in the next advance, so an event may add
  // animators in the middle of a pass.
  starting_.push_back(Entry{std::move(t), std::move(a)});
}

// Waiting entries are dropped at once, while running ones are only marked, because an event may
// cancel in the middle of advance, which removes them at its end. An animator added after the
// cancel is not affected.
void SimAnimation::cancel_animation(const std::shared_ptr<host::Transform>& transform) {
  auto t = std::dynamic_pointer_cast<SimTransform>(transform);
  if (!t) {
    journal_.add("error: animation.cancel_animation without a simulated transform");
    return;
  }
  journal_.add("animation.cancel_animation " + t->name());
  for (Entry& e : running_) {
    if (e.transform == t) e.stopped = true;
  }
  std::erase_if(starting_, [&](const Entry& e) { return e.transform == t; });
}

void SimAnimation::advance(double dt) {
  for (Entry& e : starting_) running_.push_back(std::move(e));
  starting_.clear();
  // Indexed: events may add animators (to `starting_`) or cancel them (which
  // only marks them), so `running_` keeps its size during the pass.
  const std::size_t n = running_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = running_[i];
    if (e.stopped) continue;
    // A transform can die between ticks or through another entry's event, so it is checked before
    // its animator runs. Such an entry ends without a "finished" line.
    if (!e.transform->alive()) {
      e.stopped = true;
      continue;
    }
    AnimatorRun run{*e.transform, ui_, e.stopped};
    const double left = e.root->advance(run, dt);
    if (!e.stopped && left >= 0) {
      journal_.add("animation.finished " + e.transform->name());
      e.stopped = true;
    }
  }
  std::erase_if(running_, [](const Entry& e) { return e.stopped; });
}

// Missing or wrongly typed numbers and points become 0 and 0,0. A null result, logged as a missing
// class, comes from a name without the prefix, a kind not listed here or a class in removed_.
std::shared_ptr<host::Animator> SimAnimation::new_animator(std::string_view class_name,
                                                           script::Args args) {
  const auto number = [&](std::size_t i) {
    return i < args.size() ? args[i].as_number().value_or(0) : 0.0;
  };
  const auto pair = [&](std::size_t i) {
    return i < args.size() ? host::point_of(args[i]).value_or(host::Point{}) : host::Point{};
  };
  const auto same = [&](std::size_t i) { return host::Point{number(i), number(i)}; };
  const bool loop = !args.empty() && args[0].truthy();
  using Channel = SimTween::Channel;
  const std::string_view kind = class_name.starts_with(kClassPrefix)
                                    ? class_name.substr(kClassPrefix.size())
                                    : std::string_view();
  std::shared_ptr<SimAnimator> made;
  if (removed_.contains(class_name) || kind.empty()) {
    made = nullptr;
  } else if (kind == "sequency") {
    made = std::make_shared<SimAnimatorList>(SimAnimatorList::Kind::sequence, loop);
  } else if (kind == "group") {
    made = std::make_shared<SimAnimatorList>(SimAnimatorList::Kind::group, loop);
  } else if (kind == "pause") {
    made = std::make_shared<SimPause>(number(0));
  } else if (kind == "event") {
    made = std::make_shared<SimEvent>(args.empty() ? script::Function() : args[0].as_function());
  } else if (kind == "translate") {
    made = std::make_shared<SimTranslate>(pair(0), pair(1), number(2));
  } else if (kind == "parabola_translate") {
    made = std::make_shared<SimParabolaTranslate>(pair(0), pair(1), number(2));
  } else if (kind == "translate_from_current") {
    made = std::make_shared<SimTween>(Channel::offset, host::Point{}, pair(0), number(1), true);
  } else if (kind == "scale_from_current") {
    made = std::make_shared<SimTween>(Channel::scale, host::Point{}, same(0), number(1), true);
  } else {
    constexpr std::pair<std::string_view, Channel> kTweens[] = {
        {"rotate", Channel::rotation},
        {"scale", Channel::scale},
        {"scale_width", Channel::scale_width},
        {"scale_height", Channel::scale_height},
        {"alpha", Channel::alpha},
    };
    for (const auto& [name, channel] : kTweens) {
      if (kind == name)
        made = std::make_shared<SimTween>(channel, same(0), same(1), number(2), false);
    }
  }
  if (!made) journal_.add("new_animator " + std::string(class_name) + " -> missing class");
  return made;
}

std::size_t SimAnimation::running(const host::Transform& transform) const {
  std::size_t n = 0;
  for (const auto* list : {&running_, &starting_}) {
    for (const Entry& e : *list) {
      if (!e.stopped && e.transform.get() == &transform) ++n;
    }
  }
  return n;
}

std::vector<std::string> SimAnimation::describe(const host::Transform& transform) const {
  std::vector<std::string> out;
  for (const auto* list : {&running_, &starting_}) {
    for (const Entry& e : *list) {
      if (!e.stopped && e.transform.get() == &transform) out.push_back(e.root->describe());
    }
  }
  return out;
}

// The environment is stored beside a weak pointer, so the entry itself does not keep the widget
// alive. Each call first drops the entries whose widget is gone or destroyed, which keeps the list
// from growing with dead scripts.
void SimAnimation::keep_widget_script(const std::shared_ptr<SimWidget>& widget,
                                      script::EnvRef env) {
  std::erase_if(widget_scripts_, [](const auto& entry) {
    auto w = entry.first.lock();
    return !w || w->destroyed();
  });
  widget_scripts_.emplace_back(widget, std::move(env));
}

// Runs a registered dialog module in a fresh environment over the shared globals, so each widget
// gets its own script state. Returns null, after a journal line, if the module is not registered
// or there is no widget. The environment is also kept by the animation object, so the caller may
// drop the result.
script::EnvRef attach_widget_script(SimHost& host, std::string_view module_file,
                                    const std::shared_ptr<SimWidget>& widget) {
  const std::string tag = widget ? widget->tag_text() : "nothing";
  host.journal().add("widget_script " + std::string(module_file) + " on " + tag);
  const script::ModuleFn* fn = host.scripting().find_dialog_module(module_file);
  if (!fn || !widget) {
    host.journal().add("widget_script " + std::string(module_file) + " -> nothing");
    return nullptr;
  }
  auto env = script::Env::make(host.scripting().globals());
  script::ModuleLoad load{*env};
  host.ui().dispatch([&] { (*fn)(load); });
  host.ui().animation().keep_widget_script(widget, env);
  return env;
}

}  // namespace moravale::sim

namespace moravale::sim {

// Forwards to the UI's animation object, so its removed classes and its journal apply to animators
// made this way.
std::shared_ptr<host::Animator> SimCClasses::new_animator(std::string_view class_name,
                                                          script::Args args) {
  return ui_.animation().new_animator(class_name, args);
}

}  // namespace moravale::sim
