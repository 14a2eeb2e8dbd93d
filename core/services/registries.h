// The host's registries that the layer fills while its modules load, under
// their global names: the local commands (`scriptable_commands`), which the
// host applies to the game state on the device without the server, and the
// script factories (`scriptable_factory`), which the host asks for the
// script side of a native object it creates. The host reaches each with
// `script::object_as<T>(layer.globals().get(name))`.
#pragma once

#include "host/enums.h"
#include "host/game_state.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::services {

class ScriptableCommands {
 public:
  virtual ~ScriptableCommands() = default;
  // What the handler named by the parameters' "command" answers for
  // (params, state); `cmd_local_not_processed` when no handler has that name.
  virtual host::kel::processor::kel_cmd_local_status local_proc(const script::Table& params,
                                                                host::GameState& state) = 0;
};

class ScriptableFactory {
 public:
  virtual ~ScriptableFactory() = default;
  // The first answer that is not nil, asking the registered factories in
  // registration order; nil when none answers.
  virtual script::Value create_script_instance(const script::Value& native_object) = 0;
};

}  // namespace moravale::services
