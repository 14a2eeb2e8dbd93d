// A host dialog made from a dialog module. Its environment
// (`scripting_object`) holds the module's names; the opener writes parameters
// there before `do_modal`. Properties besides a widget's: "dialog_type",
// "close_button_action" (a function the frame's close button runs instead of
// the module's `on_close_button_action`), "theme_flags", "center_dialog",
// "transparent", "check_tap_by_widgets".
#pragma once

#include <string_view>

#include "host/script/env.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// Widget is a virtual base so that a host may implement dialogs on top of its
// own widget implementation.
class Dialog : public virtual Widget {
 public:
  virtual script::Env& scripting_object() = 0;
  // Builds the named layout resource into the dialog.
  virtual void load_content(std::string_view layout) = 0;
  // Shows the created dialog modally; the host then runs the module's
  // initialisation callbacks.
  virtual void do_modal() = 0;
  // Ends the dialog; the host then calls the environment's `end_dialog`
  // when it has one, and destroys the dialog.
  virtual void end_dialog() = 0;
  // Destroys the dialog after the current callback has returned.
  virtual void delay_destroy_dialog() = 0;
  // Runs `callback` once the dialog has been destroyed.
  virtual void destroy_callback(script::Function callback) = 0;
  virtual void play_sound(std::string_view name) = 0;
};

}  // namespace moravale::host
