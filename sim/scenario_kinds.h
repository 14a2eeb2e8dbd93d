// What a subsystem adds to the scenario format: its step kinds and its keys
// of the `host` section. Each subsystem folder sim/<subsystem>/ has one
// <subsystem>_scenario.cpp answering its ScenarioKinds, which names the
// folder's other parts, and scenario.cpp lists the folders in a fixed order;
// reading those files tells you every key that subsystem provides.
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

struct ScenarioKinds;
// One part of the scenario format: a subsystem folder's, or one file's of it.
using ScenarioPart = ScenarioKinds (*)();

// One subsystem's part of the scenario format. `inputs` are the kinds of
// player input that can also arrive fast, several in one host call (entries
// of an `inputs` step).
struct ScenarioKinds {
  std::span<const StepKind> steps;
  std::span<const HostKey> host_keys;
  std::span<const StepKind> inputs = {};
  // The folder's other files' parts, each after these and in this order.
  std::span<const ScenarioPart> parts = {};
};

// Every step kind: the generic ones (tick, event, hook, wait_ms), then each
// subsystem folder's in the order of the folder list; parse errors list them
// so.
std::span<const StepKind> registered_step_kinds();
// Every key of the `host` section, the generic ones first; read in this order.
std::span<const HostKey> registered_host_keys();
// Every kind of input an `inputs` step takes, in the order of the folder list.
std::span<const StepKind> registered_input_kinds();

}  // namespace moravale::sim
