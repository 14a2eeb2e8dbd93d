// The local command registry `scriptable_commands` (module
// `scriptable_commands`, loaded at start-up). The host applies some commands
// to the game state on the device, without the server, and asks the layer
// to process them by name through `local_proc`; modules add their handlers
// while they load.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/services/registries.h"
#include "host/enums.h"
#include "host/game_state.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

using LocalStatus = host::kel::processor::kel_cmd_local_status;

class ScriptableCommands final : public script::Object, public services::ScriptableCommands {
 public:
  // A handler of the command's parameters and the game state.
  using Handler = std::function<LocalStatus(const script::Table& params, host::GameState& state)>;

  explicit ScriptableCommands(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "scriptable_commands"; }

  // Logs "[scriptable_commands] add:" with the name and stores the handler;
  // a later handler of the same name replaces the earlier one.
  void add_command(std::string_view name, Handler handler);
  // Called by the host: what the handler named by the parameters' "command"
  // answers, or `cmd_local_not_processed` when no handler has that name.
  LocalStatus local_proc(const script::Table& params, host::GameState& state) override;

 private:
  core::Layer& layer_;
  std::map<std::string, Handler, std::less<>> commands_;
};

// Registers the module `scriptable_commands`, which creates the registry
// under the global name `scriptable_commands`.
void register_scriptable_commands(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
