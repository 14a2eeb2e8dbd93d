// The scenario keys of the runtime: the start-up's `host` keys
// (`game_type`, `remote_resources_version`, `best_compression`) and the
// `host.runtime` section (loading, sounds, checkers, the game state of local
// commands), and the step kinds of the host's calls into the layer's
// registries, loading and field objects: `load_script`, `local_proc`,
// `run_checkers`, `loading`, `client_objects`, `click`,
// `send_reward_statistics`, `factory_fader`, `create_script_instance`.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds runtime_scenario();

}  // namespace moravale::sim
