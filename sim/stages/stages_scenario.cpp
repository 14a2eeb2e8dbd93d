/*
 * Turns the stages' JSON into host settings and runnable steps. The key tables pair each JSON key
 * with a reader that writes into the config, and the step table pairs each step kind with a
 * parser. A parser validates its JSON at once and returns a Step holding the kind, a line of text
 * and a closure. The closure keeps its own copies of the parsed values, so nothing in it refers
 * back to the JSON when it later acts on the SimLayer.
 */
#include "sim/stages/stages_scenario.h"

#include <string>

#include "host/geometry.h"
#include "host/script/error.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/stages/stages_crops_scenario.h"
#include "sim/stages/stages_friends_scenario.h"
#include "sim/stages/stages_mailbox.h"
#include "sim/stages/stages_mill_scenario.h"
#include "sim/stages/stages_palms_scenario.h"
#include "sim/stages/stages_territory_scenario.h"
#include "sim/stages/stages_visit_scenario.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// --- host.stages

void read_tick_map(const json& v, const std::string& path,
                   std::map<std::string, int, std::less<>>& out) {
  // The check has to come first: items() also walks arrays, with the indexes as names, so [3, 5]
  // would otherwise be read as "0" -> 3 and "1" -> 5.
  require_object(v, path);
  // Entries are assigned into the map as it stands: a name already there takes the new number and
  // the others stay. The bounds 0 to kIntMax keep the cast to int from losing anything.
  for (const auto& [name, n] : v.items())
    out[name] = static_cast<int>(integer(n, child(path, name), 0, kIntMax));
}

void read_camera_ticks(const json& v, const std::string& path, StagesConfig& c) {
  read_tick_map(v, path, c.camera_ticks);
}

void read_camera_missing(const json& v, const std::string& path, StagesConfig& c) {
  // Names are added to the set, so those already in it stay and a repeated name has no further
  // effect.
  for (const std::string& name : string_set(v, path)) c.camera_missing.insert(name);
}

void read_animation_ticks(const json& v, const std::string& path, StagesConfig& c) {
  read_tick_map(v, path, c.animation_ticks);
}

// One row per key; the stages' helpers append theirs.
constexpr Binding<StagesConfig> kStagesKeys[] = {
    {"camera_default_ticks", at_least<0, &StagesConfig::camera_default_ticks>},
    {"camera_ticks", read_camera_ticks},
    {"camera_missing", read_camera_missing},
    {"animation_default_ticks", at_least<0, &StagesConfig::animation_default_ticks>},
    {"animation_ticks", read_animation_ticks},
    {"palms", read_palms_config},
    {"friends", read_stages_friends},
    {"visit", read_stages_visit},
};

// `stages` is read row by row through kStagesKeys into HostConfig::stages, while the other two
// keys hand their whole section to a reader of their own.
constexpr HostKey kHostKeys[] = {
    {"stages", section<kStagesKeys, &HostConfig::stages>},
    {"stages_mill", read_stages_mill},
    {"stages_territory", read_stages_territory_section},
};

// --- Steps.

// {"tick_until": {"journal": text} | {"shown": tag} | {"gone": tag} |
//  {"quest": id, "state": "active" | "completed" | "progress", "progress": n},
//  "max_ticks": n}
Step parse_tick_until(const json& j, const std::string& path) {
  // Both keys are listed, but only `tick_until` is required: it is fetched with at(), which throws
  // when the key is absent, while `max_ticks` goes through find() and may be left out.
  const Fields f(j, path, {"tick_until", "max_ticks"});
  UntilCondition until = read_until(j.at("tick_until"), f.path("tick_until"));
  // The limit when the step names none; a given limit starts at 1.
  int max_ticks = 1000;
  if (const json* m = f.find("max_ticks"))
    max_ticks = static_cast<int>(integer(*m, f.path("max_ticks"), 1, kIntMax));
  // The limit is not part of the text, so two steps that differ only in `max_ticks` read the same.
  const std::string line = "tick_until " + describe_until(until);
  return Step{"tick_until", line,
              [until, max_ticks](SimLayer& sim) { tick_until(sim, until, max_ticks); }};
}

// {"tap_object": name}: the player taps the interactive object of that
// name, routed as in tutorial mode (fader, then the gate).
Step parse_tap_object(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_object"});
  const std::string name = string(j.at("tap_object"), f.path("tap_object"));
  // The name is looked up when the step runs, not here, so a step may name an object that an
  // earlier step brings onto the field.
  return Step{"tap_object", "tap_object " + name,
              [name](SimLayer& sim) { tap_interactive_object(sim, name); }};
}

// {"tap_screen": [x, y]}: the player taps the screen where no object is:
// only the fader hears it.
Step parse_tap_screen_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_screen"});
  const json& v = j.at("tap_screen");
  const std::string p = f.path("tap_screen");
  // Both tests are needed before indexing: an object with two members also has size 2, and
  // operator[] on a const array does not check its bounds.
  if (!v.is_array() || v.size() != 2) fail(p + " must be [x, y]");
  const host::Point point{number(v[0], element(p, 0)), number(v[1], element(p, 1))};
  // The text is made from the JSON value as written, while the closure carries the converted
  // point.
  return Step{"tap_screen", "tap_screen " + describe(payload(v, p)), [point](SimLayer& sim) {
                // The line below is added only when the fader lets the tap pass; no gate is asked,
                // since there is no object to judge.
                if (fader_lets_through(sim, point, "tap_screen")) {
                  sim.journal().add("tap_screen reaches nothing");
                }
              }};
}

// One row per step kind; the stages' helpers append theirs.
constexpr StepKind kSteps[] = {
    {"tick_until", parse_tick_until},
    {"tap_object", parse_tap_object},
    {"drag_tool_over", parse_drag_tool_over_step},
    {"put_on_site", parse_put_on_site_step},
    {"tap_screen", parse_tap_screen_step},
    {"palm_tap", parse_palm_tap_step},
    {"palm_water", parse_palm_water_step},
    {"palm_pick", parse_palm_pick_step},
    {"palm_bubble", parse_palm_bubble_step},
    {"factory", parse_factory_step},
    {"site", parse_site_step},
    {"place_mailbox", parse_mailbox_step},
    {"tap_cluster_obstacle", parse_tap_cluster_obstacle_step},
    {"stages_territory", parse_stages_territory_step},
    {"uncreatable_npc_models", parse_uncreatable_npc_models_step},
    {"friends_hud", parse_friends_hud_step},
    {"tap_friends_button", parse_tap_friends_button_step},
    {"tap_friend_cell", parse_tap_friend_cell_step},
    {"tap_visit_friend", parse_tap_visit_friend_step},
    {"stages_visit", parse_stages_visit_step},
    {"tap_market", parse_tap_market_step},
    {"market_tap", parse_market_tap_step},
    {"tap_home_button", parse_tap_home_button_step},
};

}  // namespace

// Both tables are constexpr at namespace scope and live as long as the program, so a view of them
// cannot dangle.
ScenarioKinds stages_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
