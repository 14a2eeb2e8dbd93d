#pragma once

#include <memory>

#include "host/field_native.h"
#include "host/geometry.h"
#include "host/script/table.h"

namespace moravale::host {

// `framework.scene_view`: the camera's view of the field.
class SceneView {
 public:
  virtual ~SceneView() = default;
  // The screen point where the field position `position` at `height` is
  // seen now.
  virtual Point world_to_screen(const Point& position, double height) = 0;
  // True while the camera is at rest (no scroll or camera path running).
  virtual bool scroll_complete() = 0;
  // The zoom bounds of the field camera.
  virtual double min_zoom() = 0;
  virtual double max_zoom() = 0;
  // Moves the camera to the field object (a record of the host field's
  // lists, with its `id`) as a tap on it would; `tap` true also taps it,
  // opening its bubble at `page`.
  virtual void focus_on_object_like_as_tap(const script::TableRef& object, bool tap,
                                           double page) = 0;
  // Moves the camera to an interactive object of the field.
  virtual void focus_on_interactive_object(const std::shared_ptr<FieldObject>& object) = 0;
};

}  // namespace moravale::host
