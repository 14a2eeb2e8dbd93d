// What a subsystem adds to the scenario format: its step kinds and its keys
// of the `host` section. Each subsystem has one sim/<subsystem>_scenario.cpp
// answering its ScenarioKinds, and scenario.cpp lists those in a fixed order;
// reading one of those files tells you every key that subsystem provides.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

#include "sim/json_fields.h"
#include "sim/scenario.h"
#include "sim/sim_config.h"

namespace moravale::sim {

// A kind of step: a step object with the key `key` is parsed by `parse`
// (`path` names the step: "steps[3]").
struct StepKind {
  std::string_view key;
  Step (*parse)(const nlohmann::json& step, const std::string& path);
};

// A key of the `host` section and how its value is read into the host's config.
using HostKey = json_fields::Binding<HostConfig>;

// One subsystem's part of the scenario format. `inputs` are the kinds of
// player input that can also arrive fast, several in one host call (entries
// of an `inputs` step).
struct ScenarioKinds {
  std::span<const StepKind> steps;
  std::span<const HostKey> host_keys;
  std::span<const StepKind> inputs = {};
};

// Every step kind: the generic ones (tick, event, hook, wait_ms), then each
// subsystem's in the order of the subsystem list; parse errors list them so.
std::span<const StepKind> registered_step_kinds();
// Every key of the `host` section, the generic ones first; read in this order.
std::span<const HostKey> registered_host_keys();
// Every kind of input an `inputs` step takes, in the order of the subsystem list.
std::span<const StepKind> registered_input_kinds();

}  // namespace moravale::sim
