/*
 * Offers the scenario parser one host section and three steps for the orders board in the
 * tutorial. The section and the `stages_board` step fill the same settings through one key table.
 * The two tap steps first put the host's questions to the tutorial's gate, then open the board or
 * let the dodo take the tap. A refused tap is journaled and goes no further.
 */
#include "sim/stages_board_scenario.h"

#include <array>
#include <string>

#include "core/layer.h"
#include "core/services/tutorial.h"
#include "host/enums.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

void read_arrow(const json& v, const std::string& path, StagesBoardConfig& out) {
  // Null takes the arrow away; leaving the key out is a different case, in which this reader has
  // nothing to read.
  if (v.is_null()) {
    out.dodo_arrow.reset();
    return;
  }
  if (!v.is_array() || v.size() != 3) fail(path + " must be [x, y, z] or null");
  // Collected in a local array first, so a bad third number fails before the stored arrow is
  // touched. The path of the failing element goes into the message.
  std::array<double, 3> p{};
  for (std::size_t i = 0; i < 3; ++i) p[i] = number(v[i], element(path, i));
  out.dodo_arrow = p;
}

constexpr Binding<StagesBoardConfig> kKeys[] = {
    {"dodo_object", member<&StagesBoardConfig::dodo_object>},
    {"dodo_arrow", read_arrow},
    {"dodo_model", member<&StagesBoardConfig::dodo_model>},
    {"model_ready", member<&StagesBoardConfig::model_ready>},
    {"message_locked", member<&StagesBoardConfig::message_locked>},
    {"level_up_queued", member<&StagesBoardConfig::level_up_queued>},
    {"rewards", member<&StagesBoardConfig::rewards>},
};

void read_section(const json& v, const std::string& path, HostConfig& out) {
  read_object(v, path, kKeys, out.board.tutorial);
}

constexpr HostKey kHostKeys[] = {
    {"stages_board", read_section},
};

Step parse_answers_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"stages_board"});
  const json& v = j.at("stages_board");
  const std::string p = f.path("stages_board");
  // Filled only to check the keys and values at parse time, then dropped; the lambda reads the
  // same JSON again into the settings in use.
  StagesBoardConfig probe;
  read_object(v, p, kKeys, probe);
  return Step{"stages_board", "stages_board " + describe(payload(v, p)), [v, p](SimLayer& sim) {
                read_keys(v, p, kKeys, sim.host().host_config().board.tutorial);
              }};
}

// The field records the host hands the tutorial for a tap on the board or
// the dodo: the dodo belongs to the board and carries its tag.
script::Value field_record(std::string_view type_name) {
  auto record = script::Table::make();
  record->set("type_name", script::Value(type_name));
  record->set("name", script::Value(type_name));
  record->set("tag", script::Value("orders_board"));
  return script::Value(record);
}

// The host's own question in tutorial mode: the interactive object, then
// the action on it, pass the gate.
bool gate_passes(SimLayer& sim, std::string_view type_name) {
  const auto t = sim.layer().has_game() ? sim.layer().game().tutorial : nullptr;
  // With no game or no tutorial there is no gate to ask, so the tap passes without a journal line.
  if (!t) return true;
  const script::Value object = field_record(type_name);
  bool passes = false;
  // `passes` is read right after this call, so the callback has to run before `dispatch` returns.
  // The action is asked about only if the object is allowed, and a refusal by either gives the
  // same line.
  sim.host().ui().dispatch([&] {
    passes = t->is_interactive_object_allowed(object) &&
             t->is_action_allowed(object, host::kel::kel_action::action_enter_house);
  });
  if (!passes) sim.journal().add("tap " + std::string(type_name) + " refused by the tutorial");
  return passes;
}

Step parse_tap_board_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_board"});
  // Only the key's presence counts; its value is not read.
  return Step{"tap_board", "tap_board", [](SimLayer& sim) {
                if (!gate_passes(sim, "orders_board")) return;
                sim.host().ui().dispatch(
                    [&] { sim.host().sim_board().open_board(script::Value(0), std::nullopt); });
              }};
}

Step parse_tap_dodo_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_dodo"});
  return Step{"tap_dodo", "tap_dodo", [](SimLayer& sim) {
                if (!gate_passes(sim, "dodo_orders")) return;
                // The dodo must accept the tap before the quest event fires, otherwise an order
                // would count as complete without it.
                if (!sim.host().sim_board().tutorial().tap_dodo()) return;
                sim.host().ui().dispatch([&] {
                  sim.host().framework().fire_quest_event(":board_order_complete", 1);
                });
              }};
}

constexpr StepKind kSteps[] = {
    {"stages_board", parse_answers_step},
    {"tap_board", parse_tap_board_step},
    {"tap_dodo", parse_tap_dodo_step},
};

}  // namespace

// Both tables are constants at namespace scope, so they last for the whole program and the result
// can refer to them after the call. A new step or section needs only a row there.
ScenarioKinds stages_board_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
