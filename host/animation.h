// Host animation: a widget's drawing transform, the animator objects of the
// `cclasses` classes whose names begin with "animation_animator_" (made
// with `CClasses::new_animator`), and the window manager's animation
// service (`framework.windows.animation`) that plays animators on
// transforms.
#pragma once

#include <memory>
#include <string_view>

#include "host/script/value.h"

namespace moravale::host {

// A widget's drawing transform (`transform` of a widget). Properties by the
// host's names: "offset" and "anchor" (points), "scale", "scale_width",
// "scale_height", "rotation", "alpha" (numbers).
class Transform : public script::Object {
 public:
  // The property's value; nil for a property the transform lacks.
  virtual script::Value get(std::string_view property) const = 0;
  virtual void set(std::string_view property, const script::Value& value) = 0;
};

class Animator : public script::Object {
 public:
  // Sequences ("animation_animator_sequency") and groups: appends `child`
  // (a sequence plays it after the children added before it, a group with
  // them); true when it was added. Other animators hold no children and
  // answer false.
  virtual bool add(std::shared_ptr<Animator> child) = 0;
};

// What an `animation_animator_translate` (a move of the transform's offset)
// offers beyond an Animator; reached from the Animator by a cast.
class TranslateAnimator {
 public:
  virtual ~TranslateAnimator() = default;
  // Sine timing: the offset goes out to the end point and comes back to the
  // start by the animator's end.
  virtual void set_sinus_func() = 0;
};

// `framework.windows.animation`.
class Animation {
 public:
  virtual ~Animation() = default;
  // Starts `animator` on `transform`, in host time. It stops when the
  // transform's widget is destroyed.
  virtual void add_animator(const std::shared_ptr<Transform>& transform,
                            std::shared_ptr<Animator> animator) = 0;
  // Stops every animator running on `transform`.
  virtual void cancel_animation(const std::shared_ptr<Transform>& transform) = 0;
};

}  // namespace moravale::host
