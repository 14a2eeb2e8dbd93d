/*
 * Turns the territory part of a scenario into host settings and runnable steps. Each step parser
 * checks its JSON at once and returns a Step whose lambda does the work later, on the running
 * layer. The section and the step that changes it share one key table, and both arm the unlock
 * answer after writing. A tap on an obstacle passes the field lookup, the fader and the gate in
 * that order, and the first refusal ends it.
 */
#include "sim/stages/stages_territory_scenario.h"

#include <set>
#include <string>

#include "host/enums.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/stages/stages_territory_host.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// `at_least<0>` takes whole numbers from 0 up, so -1 and 0.5 are both refused with the key's path
// in the message.
constexpr Binding<StagesTerritoryConfig> kKeys[] = {
    {"unlock_failures", at_least<0, &StagesTerritoryConfig::unlock_failures>},
    {"unlock_ticks", at_least<0, &StagesTerritoryConfig::unlock_ticks>},
};

// The record the host hands the gate for a tap on the obstacle: it carries
// its name as its tag.
script::Value gate_record(std::string_view name) {
  auto record = script::Table::make();
  record->set("name", script::Value(name));
  record->set("type_name", script::Value(name));
  record->set("tag", script::Value(name));
  return script::Value(record);
}

}  // namespace

void read_stages_territory_section(const json& v, const std::string& path, HostConfig& out) {
  read_object(v, path, kKeys, out.stages_territory);
  // Comes after the read, so that the answer is armed with the new values and not the former ones.
  arm_unlock_answer(out);
}

Step parse_tap_cluster_obstacle_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_cluster_obstacle"});
  const std::string name = string(j.at("tap_cluster_obstacle"), f.path("tap_cluster_obstacle"));
  // The lambda runs after this parser has returned, so it keeps its own copy of the name.
  return Step{"tap_cluster_obstacle", "tap_cluster_obstacle " + name, [name](SimLayer& sim) {
                SimTerritoryStages& stages = sim.host().territory_stages();
                const std::string what = "tap_cluster_obstacle " + name;
                // Looked up when the step runs, not when it is parsed, because an earlier unlock
                // may have taken the obstacle off the field.
                const script::TableRef record = stages.obstacle(name);
                if (!record) {
                  sim.journal().add("input refused " + what + ": no such obstacle on the field");
                  return;
                }
                if (!fader_lets_through(sim, stages.screen_point(record), what)) return;
                const script::Value gated = gate_record(name);
                // Set inside the dispatched callback and read right after it, so this relies on
                // `dispatch` running the callback before it returns.
                bool allowed = false;
                sim.host().ui().dispatch([&] {
                  // With `&&` the action is asked about only once the object itself is allowed, so
                  // a refused object leads to a single question.
                  allowed = gate_allows_interactive(sim, gated, what) &&
                            gate_allows_action(sim, gated,
                                               host::kel::kel_action::action_enter_house, what);
                });
                if (allowed) stages.open_unlock_dialog(name);
              }};
}

Step parse_stages_territory_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"stages_territory"});
  const json& v = j.at("stages_territory");
  const std::string p = f.path("stages_territory");
  // A throwaway target: reading into it makes a bad key or value fail while the scenario is
  // parsed, not midway through a run.
  StagesTerritoryConfig probe;
  read_object(v, p, kKeys, probe);
  return Step{"stages_territory", "stages_territory " + describe(payload(v, p)),
              [v, p](SimLayer& sim) {
                HostConfig& config = sim.host().host_config();
                read_keys(v, p, kKeys, config.stages_territory);
                arm_unlock_answer(config);
              }};
}

Step parse_uncreatable_npc_models_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"uncreatable_npc_models"});
  // The set sorts the names and drops duplicates, so ["b", "a", "b"] gives the line
  // "uncreatable_npc_models a b".
  const std::set<std::string> models =
      string_set(j.at("uncreatable_npc_models"), f.path("uncreatable_npc_models"));
  std::string line = "uncreatable_npc_models";
  for (const std::string& m : models) line += " " + m;
  return Step{"uncreatable_npc_models", line, [models](SimLayer& sim) {
                // The whole set is replaced, not added to; an empty array makes all models
                // creatable again.
                sim.host().host_config().npc.uncreatable_npc_models = models;
              }};
}

}  // namespace moravale::sim
