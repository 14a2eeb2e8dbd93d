// The kit camera: a small record over the scene view that points the field
// camera at a position and sets its angle and zoom.
#pragma once

#include "host/camera.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

class KitCamera {
 public:
  // Throws ScriptError when the host has no field: the start-up order is
  // broken then.
  explicit KitCamera(core::Layer& layer);

  // The view's `scroll_pos` becomes the field position.
  void set_target(const host::FieldPosition& position);
  // The view's `set_scroll_pos` with the position and the flag.
  void set_target2(const host::FieldPosition& position, bool validate);
  // The view's `phi`, and the zoom min + (max - min) × ratio with the
  // limits read now.
  void set_args(double phi, double zoom_ratio);

 private:
  core::Layer& layer_;
};

}  // namespace moravale::tutorial
