/*
 * Turns typed calls into host animator objects and starts or cancels them on a widget's transform.
 * Each factory method packs its values into an argument array, in the order in which the host
 * class receives them, and passes it with a class name to `make`, the one place that creates
 * objects and logs failures. A null result can go straight into `add` or `add_animator`, which
 * ignore it, so callers can compose animations without checking each step.
 */
#include "ui/animators.h"

#include <string>

#include "core/layer.h"

namespace moravale::ui {
namespace {

std::string_view tween_class(Tween kind) {
  switch (kind) {
    case Tween::rotate:
      return "animation_animator_rotate";
    case Tween::scale:
      return "animation_animator_scale";
    case Tween::scale_width:
      return "animation_animator_scale_width";
    case Tween::scale_height:
      return "animation_animator_scale_height";
    case Tween::alpha:
      return "animation_animator_alpha";
  }
  // Reached only by a value outside the enum. The switch has no default label, so compilers can
  // warn when a new kind is not handled.
  return "animation_animator_alpha";
}

}  // namespace

Animators::Animators(core::Layer& layer, std::string_view log_prefix)
    : layer_(layer), log_prefix_(log_prefix) {}

AnimatorRef Animators::make(std::string_view class_name, script::Args args) {
  AnimatorRef a = layer_.host().cclasses().new_animator(class_name, args);
  if (!a) layer_.print(log_prefix_ + " not found animator class " + std::string(class_name));
  return a;
}

AnimatorRef Animators::sequence(bool loop) {
  const script::Value args[] = {script::Value(loop)};
  return make("animation_animator_sequency", args);
}

AnimatorRef Animators::group(bool loop) {
  const script::Value args[] = {script::Value(loop)};
  return make("animation_animator_group", args);
}

AnimatorRef Animators::pause(double seconds) {
  const script::Value args[] = {script::Value(seconds)};
  return make("animation_animator_pause", args);
}

AnimatorRef Animators::event(script::Function fn) {
  const script::Value args[] = {script::Value(std::move(fn))};
  return make("animation_animator_event", args);
}

AnimatorRef Animators::translate(host::Point from, host::Point to, double seconds) {
  const script::Value args[] = {host::to_value(from), host::to_value(to), script::Value(seconds)};
  return make("animation_animator_translate", args);
}

AnimatorRef Animators::translate_from_current(host::Point to, double seconds) {
  const script::Value args[] = {host::to_value(to), script::Value(seconds)};
  return make("animation_animator_translate_from_current", args);
}

// `seconds` is a length, not an end time: a tween from 0.3 to 0.95 on a timeline is passed as
// 0.65.
AnimatorRef Animators::tween(Tween kind, double from, double to, double seconds) {
  const script::Value args[] = {script::Value(from), script::Value(to), script::Value(seconds)};
  return make(tween_class(kind), args);
}

AnimatorRef Animators::scale_from_current(double to, double seconds) {
  const script::Value args[] = {script::Value(to), script::Value(seconds)};
  return make("animation_animator_scale_from_current", args);
}

void Animators::add(const AnimatorRef& parent, AnimatorRef child) {
  // When either side is null the child is not handed on, and this function's reference to it ends
  // on return.
  if (parent && child) parent->add(std::move(child));
}

void add_animator(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                  AnimatorRef animator) {
  if (!widget || !animator) return;
  // The animation is attached to the transform, not to the widget, so cancelling has to go through
  // the same transform.
  if (auto transform = widget->transform()) {
    layer.host().framework().windows().animation().add_animator(transform, std::move(animator));
  }
}

void cancel_animation(core::Layer& layer, const std::shared_ptr<host::Widget>& widget) {
  if (!widget) return;
  if (auto transform = widget->transform()) {
    layer.host().framework().windows().animation().cancel_animation(transform);
  }
}

void set_anchor(const std::shared_ptr<host::Widget>& widget, double fx, double fy) {
  if (!widget) return;
  auto transform = widget->transform();
  auto rect = widget->rect();
  if (!transform || !rect) return;
  // The fractions become a point in the widget's own units: a 200 by 80 rect with {0.5, 0.5} gives
  // {100, 40}. It is computed once, so a later change of size needs another call.
  transform->set("anchor", host::to_value(host::Point{rect->w * fx, rect->h * fy}));
}

}  // namespace moravale::ui
