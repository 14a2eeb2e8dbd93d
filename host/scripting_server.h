// The host's script runtime service (`scripting_server`).
#pragma once

#include <string_view>

#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/task.h"
#include "host/script/value.h"

namespace moravale::host {

class ScriptingServer {
 public:
  virtual ~ScriptingServer() = default;
  // Hands the host the layer's compiled-in modules and the global environment
  // that module requests run in. Called once, before any module runs.
  virtual void install_modules(const script::ModuleTable& modules, script::EnvRef globals) = 0;
  // Called once, as the layer is destroyed: the host forgets the modules and
  // the global environment, and calls nothing the layer handed it from then
  // on (callbacks, dialog functions, threads).
  virtual void uninstall_modules() = 0;
  // Runs the module text `data`, read from the bundle file `file_name`, with
  // its top-level names landing in `env`. Answers whether it ran.
  virtual bool load_stream(std::string_view file_name, std::string_view data, script::Env& env) = 0;
  // The module request: loads the module `name` (no extension) from the
  // bundle on first request, keeps the value it gives and answers that same
  // value from then on. Throws ScriptError when the module cannot be opened
  // ("failed opening script ...") or loaded ("failed loading script ...").
  virtual script::Value request_module(std::string_view name) = 0;
  // Starts a thread and answers its handle, the thread's owner: the host
  // resumes the thread once per tick, from the next tick on, until it ends or
  // the layer drops the handle.
  virtual script::ThreadHandle start_thread(script::Task<> task) = 0;
};

}  // namespace moravale::host
