/*
 * Keeps a table of command handlers by name and runs the one that a command's parameters ask for.
 * The module's loader creates the registry and publishes it as a global, so that module must load
 * before others can add handlers through it.
 */
#include "runtime/scriptable_commands.h"

#include <memory>
#include <utility>

#include "core/layer.h"

namespace moravale::runtime {

void ScriptableCommands::add_command(std::string_view name, Handler handler) {
  layer_.print({"[scriptable_commands] add:", name});
  commands_.insert_or_assign(std::string(name), std::move(handler));
}

LocalStatus ScriptableCommands::local_proc(const script::Table& params, host::GameState& state) {
  const std::optional<std::string> name = params.get_string("command");
  if (!name) return LocalStatus::cmd_local_not_processed;
  const auto it = commands_.find(*name);
  // An unknown command gets the same answer as parameters without a "command" string, so the
  // caller cannot tell the two apart.
  if (it == commands_.end()) return LocalStatus::cmd_local_not_processed;
  // A copy: a handler may add commands, which must not move the one running.
  const Handler handler = it->second;
  return handler(params, state);
}

void register_scriptable_commands(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("scriptable_commands", [&layer](script::ModuleLoad& load) {
    auto registry = layer.adopt(std::make_shared<ScriptableCommands>(layer));
    load.env.set("scriptable_commands", script::Value(script::ObjectRef(registry)));
    return script::Value();
  });
}

}  // namespace moravale::runtime
