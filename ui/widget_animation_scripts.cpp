/*
 * Builds the jump, pulse and press animations of widgets and offers them to scripts as modules.
 * Each animation is put together from tweens, pauses and events in nested sequences and groups,
 * then handed to its widget with `add_animator`. Code that runs later, from events or press
 * handlers, holds the widget weakly and skips the animation work when it is gone. It also keeps a
 * plain pointer or reference to the layer, which therefore has to outlive the handlers and the
 * module table.
 */
#include "ui/widget_animation_scripts.h"

#include <exception>

#include "core/layer.h"

namespace moravale::ui {
namespace {

using WidgetRef = std::shared_ptr<host::Widget>;

// Scale factors of the jump, also used as fractions of the widget's height: about 1.109, 0.667,
// 1.667 and 0.606. `kLift` is an offset; the other three are scales.
constexpr double kGrow = 112.0 / 101.0;
constexpr double kLift = 22.0 / 33.0;
constexpr double kStretch = 55.0 / 33.0;
constexpr double kSquash = 20.0 / 33.0;
constexpr double kPressScale = 0.92;
// A duration in seconds, despite the name: a larger value makes the press slower.
constexpr double kPressSpeed = 0.05;

// Calls `fn` when given; its errors are dropped.
void guarded(const script::Function& fn) {
  // An empty function stands for "no callback", so callers need not test for it.
  if (!fn) return;
  // Only exceptions derived from std::exception stop here; others travel on to the caller.
  try {
    fn();
  } catch (const std::exception&) {
  }
}

// An event function that runs `action` with the widget while it is attached.
template <class F>
script::Function with_widget(const WidgetRef& widget, F action) {
  // A weak reference, so that a waiting event does not keep the widget alive. Whether it is
  // attached is asked when the event runs, not when it is built.
  std::weak_ptr<host::Widget> weak = widget;
  return script::Function([weak, action](script::Args) {
    if (auto w = weak.lock(); w && w->get("attached").truthy()) action(w);
    return script::Value();
  });
}

}  // namespace

// ---------------------------------------------------------------- jump

JumpAnimation::JumpAnimation(core::Layer& layer, script::Env& env)
    : layer_(layer), env_(env), animators_(layer, "[jump_animation]") {}

// Plays the jump on `object` and, if it has a child named "light", a glow on that child. `cancel`
// concerns the light alone; the body's running animation is cancelled in any case.
void JumpAnimation::run(const WidgetRef& object, bool cancel) {
  // Read again on each run, before the null check, so `get_duration` follows the new step time
  // even when there is no object. A value that is not a number leaves the previous `t_` in place.
  if (auto t = env_.get("step_time").as_number()) t_ = *t;
  if (!object) return;
  const double t = t_;
  Animators& a = animators_;

  if (WidgetRef light = object->find_child("light", true, false)) {
    if (cancel) cancel_animation(layer_, light);
    AnimatorRef seq = a.sequence(false);
    Animators::add(seq, a.pause(t / 3));
    AnimatorRef fade_in = a.group(false);
    Animators::add(fade_in, a.tween(Tween::alpha, 0, 0.7, t));
    // The light becomes visible 0.1 after the fade has begun from alpha 0, so a hidden light does
    // not appear with an earlier alpha.
    AnimatorRef show = a.sequence(false);
    Animators::add(show, a.pause(0.1));
    Animators::add(show, a.event(with_widget(light, [](const WidgetRef& w) {
      w->set("visible", script::Value(true));
    })));
    Animators::add(fade_in, show);
    Animators::add(seq, fade_in);
    AnimatorRef settle = a.group(false);
    Animators::add(settle, a.tween(Tween::alpha, 0.7, 0.2, t));
    Animators::add(seq, settle);
    // The tween starts and ends at 0.2, the alpha the settle step has just reached, so the glow
    // stays at that level.
    AnimatorRef rest = a.sequence(true);
    Animators::add(rest, a.tween(Tween::alpha, 0.2, 0.2, 1));
    Animators::add(seq, rest);
    add_animator(layer_, light, seq);
  }

  // Without a rect the height is 0: all offsets vanish and only the scaling is played.
  const double h = object->rect().value_or(host::Rect{}).h;
  const double lift = kLift * h;
  // Half the difference of two heights, used to correct the offset as the height changes. For h =
  // 33 the lift is 22, this shift (55 - 22) / 2 = 16.5 and the squash shift (20 - 55) / 2 = -17.5,
  // so the y targets are 22, then 5.5, then -12, and 0 on landing.
  const double stretch_shift = (kStretch * h - kLift * h) / 2;
  const double squash_shift = (kSquash * h - kStretch * h) / 2;
  cancel_animation(layer_, object);
  AnimatorRef body = a.sequence(false);
  Animators::add(body, a.pause(t / 3));
  AnimatorRef grow = a.group(false);
  Animators::add(grow, a.scale_from_current(kGrow, t));
  Animators::add(grow, a.translate_from_current({0, lift}, t / 2));
  Animators::add(body, grow);
  // Each scale tween starts at the value where the step before it ended: the width goes kGrow, 1,
  // kGrow, 1 and the height kGrow, kStretch, kSquash, 1. Changing one end value means changing the
  // next start value too, or the widget jumps between steps.
  AnimatorRef top = a.group(false);
  Animators::add(top, a.tween(Tween::scale_width, kGrow, 1, t));
  Animators::add(top, a.tween(Tween::scale_height, kGrow, kStretch, t));
  Animators::add(top, a.translate_from_current({0, lift - stretch_shift}, t));
  Animators::add(body, top);
  // Copied to a local so that the event captures the layer and not `this`; it then does not depend
  // on the JumpAnimation still existing.
  core::Layer* layer = &layer_;
  // Placed between stretch and squash, so the burst appears at the tallest point.
  Animators::add(
      body, a.event(with_widget(object, [layer](const WidgetRef& w) { jump_burst(*layer, w); })));
  AnimatorRef squash = a.group(false);
  Animators::add(squash, a.tween(Tween::scale_width, 1, kGrow, t / 2));
  Animators::add(squash, a.tween(Tween::scale_height, kStretch, kSquash, t / 2));
  Animators::add(squash, a.translate_from_current({0, lift - stretch_shift + squash_shift}, t / 2));
  Animators::add(body, squash);
  AnimatorRef land = a.group(false);
  Animators::add(land, a.tween(Tween::scale_width, kGrow, 1, t / 2));
  Animators::add(land, a.tween(Tween::scale_height, kSquash, 1, t / 2));
  Animators::add(land, a.translate_from_current({0, 0}, t / 2));
  Animators::add(body, land);
  add_animator(layer_, object, body);
}

// Returns the widget to scale 1 and no offset, and its light to alpha 0, using animators of zero
// duration. The running animations are cancelled first, since they would otherwise go on changing
// the same values. The light's "visible" flag and the step time are left as they are.
void JumpAnimation::reset(const WidgetRef& object) {
  if (!object) return;
  Animators& a = animators_;
  if (WidgetRef light = object->find_child("light", true, false)) {
    cancel_animation(layer_, light);
    AnimatorRef seq = a.sequence(false);
    Animators::add(seq, a.tween(Tween::alpha, 0, 0, 0));
    add_animator(layer_, light, seq);
  }
  cancel_animation(layer_, object);
  AnimatorRef seq = a.sequence(false);
  Animators::add(seq, a.scale_from_current(1, 0));
  Animators::add(seq, a.translate_from_current({0, 0}, 0));
  add_animator(layer_, object, seq);
}

// The result is text, not a number. For a step time of 3 it is 1 + 9 + 1 = "11": the body takes 10
// (1 pause, 3 grow, 3 stretch, 1.5 squash, 1.5 landing), and a further third of a step is added.
std::string JumpAnimation::get_duration() const {
  return script::number_to_text(t_ / 3 + 3 * t_ + t_ / 3);
}

// Creates the burst beside `object`, under the same parent, and sends it to the back. Nothing
// happens without an object, a parent or a "boom_animation" child after creation.
void jump_burst(core::Layer& layer, const WidgetRef& object) {
  WidgetRef parent = object ? object->parent() : nullptr;
  if (!parent) return;
  layer.host().framework().json_ui_manager().create_from_resource("boom_animation", parent);
  WidgetRef boom = parent->find_child("boom_animation", true, false);
  if (!boom) return;
  // The tag is derived from the object's, so the burst can be traced to the widget it belongs to;
  // an untagged object gives just the suffix.
  boom->set("tag", script::Value(object->tag().value_or("") + "_boom_animation"));
  boom->send_to_back();
  const host::Rect o = object->rect().value_or(host::Rect{});
  const host::Rect b = boom->rect().value_or(host::Rect{});
  // Centres the burst on the object and keeps its own size. With o.x = 100, o.w = 80 and b.w =
  // 200, x becomes 100 - 100 + 40 = 40, and both centres lie at 140.
  boom->set_rect({o.x - b.w / 2 + o.w / 2, o.y - b.h / 2 + o.h / 2, b.w, b.h});
}

// ---------------------------------------------------------------- pulse

void pulse_animation_run(core::Layer& layer, const script::Env& env, const WidgetRef& object) {
  if (!object) return;
  // Taken from the script environment on each run, so a script can change the wait between runs.
  const double wait = env.get("wait_before").as_number().value_or(kPulseWait);
  Animators a(layer, "[pulse_animation]");
  AnimatorRef seq = a.sequence(false);
  Animators::add(seq, a.pause(wait));
  // The pause stays outside this inner sequence, which holds just the beat: 0.3 out to 1.1 by 1.2
  // and 0.6 back, 0.9 in all. The back tweens start at the values where the out tweens end.
  AnimatorRef beats = a.sequence(true);
  AnimatorRef out = a.group(false);
  Animators::add(out, a.tween(Tween::scale_width, 1, 1.1, 0.3));
  Animators::add(out, a.tween(Tween::scale_height, 1, 1.2, 0.3));
  Animators::add(beats, out);
  AnimatorRef back = a.group(false);
  Animators::add(back, a.tween(Tween::scale_width, 1.1, 1, 0.6));
  Animators::add(back, a.tween(Tween::scale_height, 1.2, 1, 0.6));
  Animators::add(beats, back);
  Animators::add(seq, beats);
  add_animator(layer, object, seq);
}

// ---------------------------------------------------------------- press feedback

void set_scales_on_press(core::Layer& layer, const WidgetRef& widget,
                         script::Function callback_press, script::Function callback_release,
                         std::optional<double> scale, std::optional<double> speed) {
  if (!widget) return;
  auto transform = widget->transform();
  // The rest scale is read once, here, and not at each press. Call this while the widget has its
  // normal scale, because that value is what a release returns to.
  const double rest = transform ? transform->get("scale").as_number().value_or(1) : 1;
  const double pressed = scale.value_or(kPressScale);
  const double seconds = speed.value_or(kPressSpeed);
  std::weak_ptr<host::Widget> weak = widget;
  core::Layer* l = &layer;
  // Builds both handlers; press and release differ in direction and callback. With the defaults
  // and a rest scale of 1, a press goes from 1 to 0.92 and a release from 0.92 to 1, each in 0.05
  // seconds.
  const auto feedback = [weak, l, seconds](double from, double to, const script::Function& cb) {
    return script::Function([weak, l, seconds, from, to, cb](script::Args) {
      if (auto w = weak.lock()) {
        // The anchor is moved to the middle first, so that the widget scales about its centre.
        set_anchor(w, 0.5, 0.5);
        Animators a(*l, "[set_scale_on_press]");
        add_animator(*l, w, a.tween(Tween::scale, from, to, seconds));
      }
      // Outside the widget test, so the callback runs even if the widget is gone.
      guarded(cb);
      return script::Value();
    });
  };
  widget->set("press_action", script::Value(feedback(rest, pressed, callback_press)));
  widget->set("release_action", script::Value(feedback(pressed, rest, callback_release)));
}

void set_zoom_out_in_animation(core::Layer& layer, const WidgetRef& widget,
                               script::Function callback) {
  if (!widget) return;
  std::weak_ptr<host::Widget> weak = widget;
  core::Layer* l = &layer;
  // A single handler plays both halves, 0.05 seconds each. The scales are fixed at 1.0 and
  // `kPressScale`, whatever scale the widget had before.
  widget->set("action", script::Value(script::Function([weak, l, callback](script::Args) {
                if (auto w = weak.lock()) {
                  set_anchor(w, 0.5, 0.5);
                  Animators a(*l, "[set_scale_on_press]");
                  AnimatorRef seq = a.sequence(false);
                  Animators::add(seq, a.tween(Tween::scale, 1.0, kPressScale, kPressSpeed));
                  Animators::add(seq, a.tween(Tween::scale, kPressScale, 1.0, kPressSpeed));
                  add_animator(*l, w, seq);
                }
                // Runs as soon as the animation is added, without waiting for it to end.
                guarded(callback);
                return script::Value();
              })));
}

// ---------------------------------------------------------------- modules

void register_widget_animation_scripts(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("jump_animation", [&layer](script::ModuleLoad& load) {
    // One object per module load, shared by the three functions below and kept alive by them. That
    // sharing lets `get_duration` report the step time that `run` last read.
    auto self = std::make_shared<JumpAnimation>(layer, load.env);
    load.env.set("run", script::Value(script::Function([self](script::Args a) {
                   self->run(script::object_as<host::Widget>(arg(a, 0)), arg(a, 1).truthy());
                   return script::Value();
                 })));
    load.env.set("reset", script::Value(script::Function([self](script::Args a) {
                   self->reset(script::object_as<host::Widget>(arg(a, 0)));
                   return script::Value();
                 })));
    load.env.set("get_duration", script::Value(script::Function([self](script::Args) {
                   return script::Value(self->get_duration());
                 })));
    return script::Value();
  });
  table.register_module("pulse_animation", [&layer](script::ModuleLoad& load) {
    // The environment is kept by pointer and not copied, so `run` sees a "wait_before" set after
    // loading; the environment must live as long as the function.
    script::Env* env = &load.env;
    load.env.set("run", script::Value(script::Function([&layer, env](script::Args a) {
                   pulse_animation_run(layer, *env, script::object_as<host::Widget>(arg(a, 0)));
                   return script::Value();
                 })));
    return script::Value();
  });
  table.register_module("set_scale_on_press", [&layer](script::ModuleLoad& load) {
    // The function's name has an "s" that the module's name lacks. Scale and speed arguments that
    // are not numbers arrive as empty optionals and select the defaults.
    load.env.set("set_scales_on_press", script::Value(script::Function([&layer](script::Args a) {
                   set_scales_on_press(layer, script::object_as<host::Widget>(arg(a, 0)),
                                       arg(a, 1).as_function(), arg(a, 2).as_function(),
                                       arg(a, 3).as_number(), arg(a, 4).as_number());
                   return script::Value();
                 })));
    load.env.set("set_zoom_out_in_animation",
                 script::Value(script::Function([&layer](script::Args a) {
                   set_zoom_out_in_animation(layer, script::object_as<host::Widget>(arg(a, 0)),
                                             arg(a, 1).as_function());
                   return script::Value();
                 })));
    return script::Value();
  });
}

}  // namespace moravale::ui
