/*
 * Reads the settings of the board's tutorial side and makes the steps that change them or tap the
 * board and the dodo. Both taps work out a screen point and pass it through `routed`; only when
 * the fader and the gate let it through does the tap have its effect. The section and the
 * "stages_board" step share one key table, so they accept the same keys.
 */
#include "sim/quests/board_tutorial_scenario.h"

#include <array>
#include <optional>

#include "host/enums.h"
#include "host/geometry.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

constexpr std::string_view kBoard = "orders_board";
constexpr std::string_view kDodo = "dodo_orders";

// Null removes the placeholder, after which position lookups on the dodo find none. Otherwise all
// three numbers are read before the setting is replaced.
void read_arrow(const json& v, const std::string& path, StagesBoardConfig& out) {
  if (v.is_null()) {
    out.dodo_arrow.reset();
    return;
  }
  if (!v.is_array() || v.size() != 3) fail(path + " must be [x, y, z] or null");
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

// The record the host hands the gate for a tap on the board or the dodo:
// the dodo belongs to the board and carries its tag.
script::Value gate_record(std::string_view name) {
  auto record = script::Table::make();
  record->set("name", script::Value(name));
  record->set("type_name", script::Value(name));
  record->set("tag", script::Value(kBoard));
  return script::Value(record);
}

// The tap at `point` through the fader, then the gate: the interactive
// object, then the action of entering it.
bool routed(SimLayer& sim, std::string_view name, const host::Point& point) {
  const std::string what = "tap " + std::string(name);
  // The fader comes first: when it holds the tap back, the gate is not asked at all.
  if (!fader_lets_through(sim, point, what)) return false;
  const script::Value record = gate_record(name);
  bool allowed = false;
  sim.host().ui().dispatch([&] {
    // The second question is put only if the first is answered with yes. `allowed` is read right
    // after `dispatch`, so this relies on `dispatch` running the callback before it returns.
    allowed = gate_allows_interactive(sim, record, what) &&
              gate_allows_action(sim, record, host::kel::kel_action::action_enter_house, what);
  });
  return allowed;
}

// Where the board is seen: the middle of its screen rect (the first board
// object of the field); {0, 0} without one.
host::Point board_point(SimLayer& sim) {
  // Script tables count from 1, so this is the first object. A null table, an empty one and an
  // object without a screen rectangle all end at {0, 0}.
  const script::TableRef objects = sim.host().tutorial_guide().get_field_objects(kBoard);
  const script::Value first = objects ? objects->get(1) : script::Value();
  if (!first.is_nil()) {
    if (const std::optional<host::Rect> r =
            sim.host().tutorial_kit().get_screen_rect(first, std::nullopt)) {
      return r->center();
    }
  }
  return {0, 0};
}

// Where the dodo is seen: its placeholder "arrow" on the screen.
host::Point dodo_point(SimLayer& sim) {
  // Only the arrow's position matters here; `dodo_object` and `dodo_model` are not looked at, so
  // the tap keeps its point when they are off. The height goes in separately: the default {4, 6,
  // 2} becomes the ground point {4, 6} at height 2.
  const StagesBoardConfig& c = sim.host().host_config().board.tutorial;
  if (!c.dodo_arrow) return {0, 0};
  const std::array<double, 3>& p = *c.dodo_arrow;
  return sim.host().framework().scene_view().world_to_screen({p[0], p[1]}, p[2]);
}

}  // namespace

void read_stages_board_section(const json& v, const std::string& path, HostConfig& out) {
  read_object(v, path, kKeys, out.board.tutorial);
}

Step parse_stages_board_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"stages_board"});
  const json& v = j.at("stages_board");
  const std::string p = f.path("stages_board");
  // A trial reading while the scenario is parsed. The step reads the JSON again into the live
  // settings, because copying this object would overwrite the fields the step leaves out.
  StagesBoardConfig probe;
  read_object(v, p, kKeys, probe);
  return Step{"stages_board", "stages_board " + describe(payload(v, p)), [v, p](SimLayer& sim) {
                read_keys(v, p, kKeys, sim.host().host_config().board.tutorial);
              }};
}

Step parse_tap_board_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_board"});
  return Step{"tap_board", "tap_board", [](SimLayer& sim) {
                if (!routed(sim, kBoard, board_point(sim))) return;
                // Call source 0 is what the "open_board" step calls "board_orders_object". No slot
                // is given, so the board opens on the remembered one.
                sim.host().ui().dispatch(
                    [&] { sim.host().sim_board().open_board(script::Value(0), std::nullopt); });
              }};
}

Step parse_tap_dodo_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_dodo"});
  return Step{"tap_dodo", "tap_dodo", [](SimLayer& sim) {
                if (!routed(sim, kDodo, dodo_point(sim))) return;
                // Taking the reward comes before the event, so handlers of ":board_order_complete"
                // already see the bonuses as collected. When the dodo is away or carries nothing,
                // the step ends here and no event is fired.
                if (!sim.host().sim_board().tutorial().tap_dodo()) return;
                sim.host().ui().dispatch(
                    [&] { sim.host().framework().fire_quest_event(":board_order_complete", 1); });
              }};
}

}  // namespace moravale::sim
