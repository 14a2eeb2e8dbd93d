// Typed construction of the host's animator objects (`cclasses` classes
// "animation_animator_..."), and the two calls of the host's animation
// manager, for the layer's widget animations. A class the host lacks is
// logged ("<prefix> not found animator class <class>") and gives null;
// adding or starting null does nothing, so an animation missing a piece
// plays the rest.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/animation.h"
#include "host/geometry.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::ui {

using AnimatorRef = std::shared_ptr<host::Animator>;

// The one-value animator classes of the host.
enum class Tween { rotate, scale, scale_width, scale_height, alpha };

class Animators {
 public:
  // `log_prefix` begins the module's log lines ("[generic_animators]").
  Animators(core::Layer& layer, std::string_view log_prefix);

  // Sequences run their children one after another, groups all at once;
  // with `loop` they repeat for ever.
  AnimatorRef sequence(bool loop = false);
  AnimatorRef group(bool loop = false);
  AnimatorRef pause(double seconds);
  AnimatorRef event(script::Function fn);
  // Offsets are displacements from the widget's laid-out place.
  AnimatorRef translate(host::Point from, host::Point to, double seconds);
  AnimatorRef translate_from_current(host::Point to, double seconds);
  AnimatorRef tween(Tween kind, double from, double to, double seconds);
  AnimatorRef scale_from_current(double to, double seconds);

  // Appends `child` to a sequence or group; nothing when either is null.
  static void add(const AnimatorRef& parent, AnimatorRef child);

 private:
  AnimatorRef make(std::string_view class_name, script::Args args);

  core::Layer& layer_;
  std::string log_prefix_;
};

// `framework.windows.animation` on a widget's transform: each does nothing
// when the widget, its transform or the animator is missing.
void add_animator(core::Layer& layer, const std::shared_ptr<host::Widget>& widget,
                  AnimatorRef animator);
void cancel_animation(core::Layer& layer, const std::shared_ptr<host::Widget>& widget);

// Sets the transform's anchor to the point at fractions {fx, fy} of the
// widget's width and height; nothing without a transform or a rect.
void set_anchor(const std::shared_ptr<host::Widget>& widget, double fx, double fy);

}  // namespace moravale::ui
