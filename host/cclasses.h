// The host's classes (`cclasses`): command classes and, as features arrive,
// dialogs, animators, interactive objects.
#pragma once

#include <memory>
#include <string_view>

#include "host/commands.h"
#include "host/dialog.h"
#include "host/language_controller.h"
#include "host/widget.h"
#include "host/script/value.h"

namespace moravale::host {

class CClasses {
 public:
  virtual ~CClasses() = default;
  // A new command of the class `class_name` made with `args` (the class's
  // `new(...)`); null when the host has no such class.
  virtual std::shared_ptr<Command> new_command(std::string_view class_name,
                                               script::Args args) = 0;
  // `kel_scriptable_dialog.create`: a new dialog under `parent` made from the
  // dialog module in `module_file` ("ui_message_box.lua"); the module has run
  // in the dialog's environment when this returns. Null when it cannot be made.
  virtual std::shared_ptr<Dialog> create_scriptable_dialog(const std::shared_ptr<Widget>& parent,
                                                           std::string_view module_file) = 0;
  // `tolv_language_controller.new()`.
  virtual std::shared_ptr<LanguageController> new_language_controller() = 0;
};

}  // namespace moravale::host
