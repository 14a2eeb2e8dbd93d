/*
 * Turns the palm part of a scenario into host settings and into steps that act on the palms at run
 * time. The key table fills a PalmsConfig from JSON, and each step parser checks its JSON and
 * returns a Step with a text line and a lambda. Malformed JSON therefore fails while the scenario
 * is read, but an unknown palm or a refused tap or pick only adds a journal line when the step
 * runs. The lambdas act inside the host UI's dispatch, and tap, watering and pick go through the
 * tutorial's gate.
 */
#include "sim/stages_palms_scenario.h"

#include <string>
#include <vector>

#include "core/layer.h"
#include "core/services/tutorial.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/stages_palms_host.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;
using host::kel::kel_action;

std::string num(double d) { return script::number_to_text(d); }

// The four numbers fill the Rect in array order. The size test has to come first and fail must not
// return, because the JSON library does not check an index into a const array.
host::Rect rect_of_json(const json& r, const std::string& p) {
  if (!r.is_array() || r.size() != 4) fail(p + " must be an array of four numbers");
  return {number(r[0], element(p, 0)), number(r[1], element(p, 1)), number(r[2], element(p, 2)),
          number(r[3], element(p, 3))};
}

host::Point point_of_json(const json& r, const std::string& p) {
  if (!r.is_array() || r.size() != 2) fail(p + " must be an array of two numbers");
  return {number(r[0], element(p, 0)), number(r[1], element(p, 1))};
}

// --- host.stages.palms

void read_placeholders(const json& v, const std::string& path, PalmsConfig& c) {
  // An array would otherwise pass the loop below with its indexes "0", "1" as names. A name
  // already in the map gets the new point; other entries stay.
  require_object(v, path);
  for (const auto& [name, p] : v.items()) c.grove_placeholders[name] = point_of_json(p, child(path, name));
}

// The member pointer is a template argument, so each rect field gets its own plain function with
// the signature the key table expects.
template <host::Rect PalmsConfig::*Member>
void read_rect(const json& v, const std::string& path, PalmsConfig& c) {
  c.*Member = rect_of_json(v, path);
}

}  // namespace

std::span<const json_fields::Binding<PalmsConfig>> palms_config_keys() {
  // Static, because the returned span only points at the table and must stay valid after the call.
  static constexpr json_fields::Binding<PalmsConfig> kKeys[] = {
      {"grove_placeholders", read_placeholders},
      {"bubble_rect", read_rect<&PalmsConfig::bubble_rect>},
      {"water_rect", read_rect<&PalmsConfig::water_rect>},
      {"clock_rect", read_rect<&PalmsConfig::clock_rect>},
      {"speedup_rect", read_rect<&PalmsConfig::speedup_rect>},
      {"ready_bubble_rect", read_rect<&PalmsConfig::ready_bubble_rect>},
      {"coconut_icon_rect", read_rect<&PalmsConfig::coconut_icon_rect>},
  };
  return kKeys;
}

namespace {

// The player's action on a palm passes the tutorial's gate as the host asks
// it: the palm's record and the action.
bool gate_allows(SimLayer& sim, const script::TableRef& record, kel_action action) {
  // With no game, or a game without a tutorial, t is null and the action is allowed, so the palm
  // steps also work without a tutorial.
  const std::shared_ptr<services::Tutorial> t =
      sim.layer().has_game() ? sim.layer().game().tutorial : nullptr;
  return !t || t->is_action_allowed(script::Value(record), action);
}

double palm_id(const json& j, const std::string& key, const std::string& path) {
  const Fields f(j, path, {key});
  return number(j.at(key), f.path(key));
}

// {"palm_tap": id}: the player taps the palm; the gate lets the tool bubble
// of its state open, or refuses the tap.
Step parse_palm_tap_step(const json& j, const std::string& path) {
  const double id = palm_id(j, "palm_tap", path);
  return Step{"palm_tap", "palm_tap " + num(id), [id](SimLayer& sim) {
                SimPalmStages& palms = sim.host().palms();
                // The lookup waits until the step runs; parsing only proved that the id is a
                // number.
                const script::TableRef record = palms.palm_record(id);
                if (!record) {
                  sim.journal().add("palm_tap " + num(id) + " -> no such palm");
                  return;
                }
                // The lambda holds the step's locals by reference, so it relies on dispatch
                // running it before returning.
                sim.host().ui().dispatch([&] {
                  if (!gate_allows(sim, record, kel_action::action_show_craft_menu)) {
                    sim.journal().add("palm_tap " + num(id) + " refused by the tutorial");
                    return;
                  }
                  palms.open_bubble(id);
                });
              }};
}

// {"palm_water": [ids]}: the player drags the water of the open yard bubble
// across the palms in that order.
Step parse_palm_water_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"palm_water"});
  const json& v = j.at("palm_water");
  const std::string vp = f.path("palm_water");
  if (!v.is_array()) fail(vp + " must be an array of palm ids");
  std::vector<double> ids;
  std::string line = "palm_water";
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Order and duplicates are kept: [3, 1, 3] gives the line "palm_water 3 1 3" and waters in
    // that order. An empty array is accepted and passes an empty list on.
    ids.push_back(number(v[i], element(vp, i)));
    line += " " + num(ids.back());
  }
  return Step{"palm_water", line, [ids](SimLayer& sim) {
                sim.host().ui().dispatch([&] {
                  // Watering takes the gate as a callback that judges one record, so a drag over
                  // several palms can be refused for one and allowed for another.
                  sim.host().palms().water(ids, [&sim](const script::TableRef& record) {
                    return gate_allows(sim, record, kel_action::action_put);
                  });
                });
              }};
}

// {"palm_pick": id}: the player taps the ready palm's product bubble.
Step parse_palm_pick_step(const json& j, const std::string& path) {
  const double id = palm_id(j, "palm_pick", path);
  return Step{"palm_pick", "palm_pick " + num(id), [id](SimLayer& sim) {
                SimPalmStages& palms = sim.host().palms();
                const script::TableRef record = palms.palm_record(id);
                if (!record) {
                  sim.journal().add("palm_pick " + num(id) + " -> no such palm");
                  return;
                }
                sim.host().ui().dispatch([&] {
                  if (!gate_allows(sim, record, kel_action::action_pick)) {
                    sim.journal().add("palm_pick " + num(id) + " refused by the tutorial");
                    return;
                  }
                  palms.pick(id);
                });
              }};
}

// {"palm_bubble": "close"}: the palm's tool bubble closes (a tap beside it).
Step parse_palm_bubble_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"palm_bubble"});
  if (string(j.at("palm_bubble"), f.path("palm_bubble")) != "close")
    fail(f.path("palm_bubble") + " must be \"close\"");
  return Step{"palm_bubble", "palm_bubble close", [](SimLayer& sim) {
                sim.host().ui().dispatch([&] { sim.host().palms().close_bubble(); });
              }};
}

constexpr StepKind kSteps[] = {
    {"palm_tap", parse_palm_tap_step},
    {"palm_water", parse_palm_water_step},
    {"palm_pick", parse_palm_pick_step},
    {"palm_bubble", parse_palm_bubble_step},
};

}  // namespace

std::span<const StepKind> stages_palms_steps() { return kSteps; }

}  // namespace moravale::sim
