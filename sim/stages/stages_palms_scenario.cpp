#include "sim/stages/stages_palms_scenario.h"

#include <string>
#include <vector>

#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/stages/stages_palms_host.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;
using host::kel::kel_action;

std::string num(double d) { return script::number_to_text(d); }

// --- host.stages.palms

void read_placeholders(const json& v, const std::string& path, PalmsConfig& c) {
  require_object(v, path);
  for (const auto& [name, p] : v.items())
    c.grove_placeholders[name] = point_of_json(p, child(path, name));
}

template <host::Rect PalmsConfig::*Member>
void read_rect(const json& v, const std::string& path, PalmsConfig& c) {
  c.*Member = rect_of_json(v, path);
}

}  // namespace

void read_palms_config(const json& v, const std::string& path, StagesConfig& c) {
  static constexpr Binding<PalmsConfig> kKeys[] = {
      {"grove_placeholders", read_placeholders},
      {"bubble_rect", read_rect<&PalmsConfig::bubble_rect>},
      {"water_rect", read_rect<&PalmsConfig::water_rect>},
      {"clock_rect", read_rect<&PalmsConfig::clock_rect>},
      {"speedup_rect", read_rect<&PalmsConfig::speedup_rect>},
      {"ready_bubble_rect", read_rect<&PalmsConfig::ready_bubble_rect>},
      {"coconut_icon_rect", read_rect<&PalmsConfig::coconut_icon_rect>},
  };
  read_object(v, path, kKeys, c.palms);
}

namespace {

// Where the player's tap on the palm lands: the middle of its screen rect.
host::Point palm_point(SimLayer& sim, double id) {
  const auto& rects = sim.host().config().host.tutorial_kit.screen_rects;
  const auto it = rects.find(num(id));
  return it == rects.end() ? host::Point{} : it->second.center();
}

double palm_id(const json& j, const std::string& key, const std::string& path) {
  const Fields f(j, path, {key});
  return number(j.at(key), f.path(key));
}

}  // namespace

// {"palm_tap": id}: the player taps the palm; the gate lets the tool bubble
// of its state open, or refuses the tap.
Step parse_palm_tap_step(const json& j, const std::string& path) {
  const double id = palm_id(j, "palm_tap", path);
  return Step{"palm_tap", "palm_tap " + num(id), [id](SimLayer& sim) {
                SimPalmStages& palms = sim.host().palms();
                const script::TableRef record = palms.palm_record(id);
                if (!record) {
                  sim.journal().add("palm_tap " + num(id) + " -> no such palm");
                  return;
                }
                const std::string what = "palm_tap " + num(id);
                if (!fader_lets_through(sim, palm_point(sim, id), what)) return;
                sim.host().ui().dispatch([&] {
                  if (gate_allows_action(sim, script::Value(record),
                                         kel_action::action_show_craft_menu, what))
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
    ids.push_back(number(v[i], element(vp, i)));
    line += " " + num(ids.back());
  }
  return Step{"palm_water", line, [ids](SimLayer& sim) {
                sim.host().ui().dispatch([&] {
                  sim.host().palms().water(ids, [&sim](const script::TableRef& record) {
                    return gate_allows_action(sim, script::Value(record), kel_action::action_put,
                                              "palm_water " + record->get("id").to_text());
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
                // The tap lands on the palm's product bubble, a widget the
                // fader focuses while the picking lesson runs: only the gate
                // judges it.
                const std::string what = "palm_pick " + num(id);
                sim.host().ui().dispatch([&] {
                  if (gate_allows_action(sim, script::Value(record), kel_action::action_pick, what))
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

}  // namespace moravale::sim
