#pragma once

#include <memory>

#include "host/animation.h"
#include "host/widget.h"

namespace moravale::host {

// `framework.windows`: the roots of the widget tree.
class Windows {
 public:
  virtual ~Windows() = default;
  // The root of the normal layer, parent of almost every dialog.
  virtual std::shared_ptr<Widget> desktop() = 0;
  // The overlay root above every dialog.
  virtual std::shared_ptr<Widget> top_desktop() = 0;
  // True once the opening animation of the active (newest modal) dialog
  // has ended; true when no dialog is open.
  virtual bool active_dialog_animation_complete() = 0;
  // Gives the input focus to `widget`; null clears the focus.
  virtual void set_focused(const std::shared_ptr<Widget>& widget) = 0;
  // `animation`: runs animators on widget transforms.
  virtual Animation& animation() = 0;
  // The modal dialog open now (the newest); null when none is open.
  virtual std::shared_ptr<Widget> get_active_modal_dialog() = 0;
  // True while a modal dialog is open.
  virtual bool has_active_modal_dialog() = 0;
};

}  // namespace moravale::host
