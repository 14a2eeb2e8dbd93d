// The host's classes (`cclasses`): command classes and, as features arrive,
// dialogs, animators, interactive objects.
#pragma once

#include <memory>
#include <string_view>

#include "host/commands.h"
#include "host/script/value.h"

namespace moravale::host {

class CClasses {
 public:
  virtual ~CClasses() = default;
  // A new command of the class `class_name` made with `args` (the class's
  // `new(...)`); null when the host has no such class.
  virtual std::shared_ptr<Command> new_command(std::string_view class_name,
                                               script::Args args) = 0;
};

}  // namespace moravale::host
