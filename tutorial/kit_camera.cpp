/*
 * Steers the field camera through the host's tutorial kit, keeping no position, angle or zoom of
 * its own.
 */
#include "tutorial/kit_camera.h"

#include "core/layer.h"
#include "host/framework.h"
#include "host/script/error.h"

namespace moravale::tutorial {

KitCamera::KitCamera(core::Layer& layer) : layer_(layer) {
  // Checked once, here; the setters rely on it and do not ask again.
  if (!layer_.host().tutorial_kit().has_field()) {
    throw script::ScriptError("tutorial create_camera: no field");
  }
}

void KitCamera::set_target(const host::FieldPosition& position) {
  layer_.host().tutorial_kit().set_view_scroll_pos(position);
}

void KitCamera::set_target2(const host::FieldPosition& position, bool validate) {
  layer_.host().tutorial_kit().view_set_scroll_pos(position, validate);
}

void KitCamera::set_args(double phi, double zoom_ratio) {
  host::TutorialKitHost& kit = layer_.host().tutorial_kit();
  host::SceneView& view = layer_.host().framework().scene_view();
  kit.set_view_phi(phi);
  const double min_zoom = view.min_zoom();
  const double max_zoom = view.max_zoom();
  // With limits 1 and 3, a ratio of 0.25 gives 1.5. The ratio is not clamped here.
  kit.view_set_zoom(min_zoom + (max_zoom - min_zoom) * zoom_ratio, true);
}

}  // namespace moravale::tutorial
