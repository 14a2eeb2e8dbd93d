// The tutorial's fader widget (`tolv_tutorial_fader` of `cclasses`): a
// widget over the whole top desktop with one rectangular hole and an
// optional focus widget, which asks its script about every tap it receives.
// Drawing the veil, hit testing, passing gestures to the focus widget and
// `block_all` are the host's. Properties besides a widget's: "draw_fade"
// (draw the dimming veil outside the hole) and "block_all" (booleans).
#pragma once

#include <memory>
#include <string_view>

#include "host/geometry.h"
#include "host/scene_view.h"
#include "host/widget.h"

namespace moravale::host {

// What the fader widget calls for each tap that reaches it (`script`).
class FaderScript {
 public:
  virtual ~FaderScript() = default;
  // `in_hole` is true when the tap lies inside the hole. True consumes the
  // tap; false lets it through to what lies below.
  virtual bool on_click(bool in_hole) = 0;
};

class TutorialFader : public virtual Widget {
 public:
  // `script`: the object asked about taps; the widget keeps it while it lives.
  virtual void set_script(std::shared_ptr<FaderScript> script) = 0;
  // Sets the hole, in screen coordinates.
  virtual void set_hole(const Rect& rect) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  // Makes `widget` the one widget the player may use through the fader
  // (null clears it); `hole` also opens the hole over it. `reparent` is the
  // host's; this game always passes false.
  virtual void set_focus_widget(const std::shared_ptr<Widget>& widget, bool reparent,
                                bool hole) = 0;
  // The same with the field's scene view as the focus, so the player can
  // scroll, zoom and tap the field through the fader.
  virtual void set_focus_widget(SceneView& scene_view, bool reparent, bool hole) = 0;
  // Focuses every widget that carries `tag`.
  virtual void set_focus_widgets_with_tag(std::string_view tag) = 0;
  // Adds the widgets that carry `tag` to the focus.
  virtual void add_aditional_widget_by_tag(std::string_view tag) = 0;
  // Recomputes the hole that the host's cheat mode opens.
  virtual void update_cheat_hole() = 0;
};

}  // namespace moravale::host
