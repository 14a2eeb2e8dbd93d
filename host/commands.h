// Server commands: objects of host command classes, sent by the host's
// command processor. Results come back through the appended callbacks.
#pragma once

#include <memory>
#include <string_view>

#include "host/enums.h"
#include "host/script/value.h"

namespace moravale::host {

class Command {
 public:
  virtual ~Command() = default;
  // The host command class the command was made from.
  virtual std::string_view class_name() const = 0;
  // Adds a named parameter (scriptable commands).
  virtual void add_param(std::string_view name, const script::Value& value) = 0;
  // Called once when the server accepted the command.
  virtual void append_complete_callback(script::Function callback) = 0;
  // Called once when the command failed.
  virtual void append_error_callback(script::Function callback) = 0;
};

// The host's queue of server commands (`framework.cmd_processor`), run in the
// order scheduled.
class CmdProcessor {
 public:
  virtual ~CmdProcessor() = default;
  // `delay` 0 sends the command at once; its result arrives later, through
  // the completion or error callback appended to it.
  virtual void schedule(const std::shared_ptr<Command>& command, int delay) = 0;
  // Whether the processor works online or offline.
  virtual kel::processor::kel_local_proxy_state state() const = 0;
};

}  // namespace moravale::host
