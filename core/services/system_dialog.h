// The tutorial's system dialog ("ui_tutorial_system_dialog"): a character's
// portrait with a text bubble on the overlay, which stages, the quest modules
// and the reward-video logic use for their lines.
#pragma once

#include <memory>
#include <string_view>

#include "host/script/task.h"
#include "host/widget.h"

namespace moravale::services {

// Whoever opens a system dialog for itself: it supplies where the bubble goes
// and keeps the dialog's widget as its `npc_bubble`.
class SystemDialogSubject {
 public:
  virtual ~SystemDialogSubject() = default;
  // "left" (also for anything unknown or empty), "center" or "right".
  virtual std::string_view bubble_orintation() const = 0;
  virtual void set_npc_bubble(std::shared_ptr<host::Widget> widget) = 0;
};

// The delegate of an open system dialog.
class SystemDialog {
 public:
  virtual ~SystemDialog() = default;
  virtual std::shared_ptr<host::Widget> widget() const = 0;
  virtual void set_text(std::string_view text) = 0;
  // Destroys the widget once; later calls do nothing.
  virtual void destroy() = 0;
  virtual void hide() = 0;
  virtual void show() = 0;
  virtual void create_skip_tutorial_button() = 0;
  // Waits, inside a thread, for a tap anywhere on the overlay; ends as well
  // when the dialog goes.
  virtual script::Task<> wait_for_click() = 0;
};

}  // namespace moravale::services
