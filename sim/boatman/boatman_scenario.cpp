/*
 * Turns the `boatman` section and the boatman steps of a JSON scenario into config values and Step
 * objects. Each parser checks its JSON while the scenario is read and reports errors with their
 * path; the function it puts in the Step acts later on the running SimLayer, so it captures its
 * data by value. Steps that find nothing to act on write a journal line and leave the run going.
 * The tables at the end of each part tie the JSON keys to these functions, and boatman_scenario()
 * hands them over.
 */
#include "sim/boatman/boatman_scenario.h"

#include <array>
#include <optional>
#include <string>

#include "core/layer.h"
#include "host/boatman.h"
#include "sim/boatman/boatman_host.h"
#include "sim/boatman/boatman_tutorial_tap.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// A record or nothing: an object, or null for a host without it.
template <auto Member>
void record_of(const json& v, const std::string& path, BoatmanConfig& out) {
  // Null passes on purpose: it describes a host without this record, whereas an empty object is a
  // record without fields.
  if (!v.is_null() && !v.is_object()) fail(path + " must be an object or null");
  out.*Member = payload(v, path);
}

// Accepts exactly four numbers; an error in one of them names that element's path. The list is
// built aside and stored when complete, so rect_from() gets the length it needs.
template <auto Member>
void rect_of(const json& v, const std::string& path, BoatmanConfig& out) {
  if (!v.is_array() || v.size() != 4) fail(path + " must be [x, y, w, h]");
  std::vector<double> rect;
  for (std::size_t i = 0; i < 4; ++i) rect.push_back(number(v[i], element(path, i)));
  out.*Member = std::move(rect);
}

// A config field can be set from the scenario's section only if it has a row here. The key
// `tolv_boatman` fills `record` and `boatman_info` fills `info`. Zero ticks are allowed for both
// counts; for `search_ticks` that means a search is never answered.
constexpr Binding<BoatmanConfig> kBoatmanKeys[] = {
    {"tolv_boatman", record_of<&BoatmanConfig::record>},
    {"boatman_info", record_of<&BoatmanConfig::info>},
    {"allow_start", member<&BoatmanConfig::allow_start>},
    {"model_ready_ticks", at_least<0, &BoatmanConfig::model_ready_ticks>},
    {"available", member<&BoatmanConfig::available>},
    {"search_ticks", at_least<0, &BoatmanConfig::search_ticks>},
    {"screen_rect", rect_of<&BoatmanConfig::screen_rect>},
    {"field_rect", rect_of<&BoatmanConfig::field_rect>},
    {"barn_items", member<&BoatmanConfig::barn_items>},
    {"silo_items", member<&BoatmanConfig::silo_items>},
};

// The section also gives the host its boatman class.
void read_boatman(const json& v, const std::string& path, HostConfig& c) {
  read_object(v, path, kBoatmanKeys, c.boatman);
  // Not a key of its own: an empty section is enough to give the host the class, with the defaults
  // for everything else.
  c.boatman.enabled = true;
}

constexpr HostKey kHostKeys[] = {
    {"boatman", read_boatman},
};

// --- The steps.

template <void (SimBoatman::*Update)(const script::Value&, const std::vector<std::string>&)>
Step parse_record_step(const json& j, const std::string& path, std::string_view key) {
  const Fields f(j, path, {key});
  const json& v = j.at(std::string(key));
  // Null is a valid step: it takes the whole record away through merge().
  if (!v.is_null() && !v.is_object()) fail(f.path(key) + " must be an object or null");
  const script::Value fields = payload(v, f.path(key));
  // A field given as null goes from the record.
  std::vector<std::string> removed;
  std::string line = std::string(key) + " " + describe(fields);
  // Collects the names of null fields, since setting a nil is how a script table drops a key.
  // {"level": 4, "is_hire": null} sets level, puts is_hire in `removed` and ends the step's text
  // with " -is_hire". Only the top level is searched, not nested objects.
  if (v.is_object()) {
    for (const auto& [name, value] : v.items()) {
      if (!value.is_null()) continue;
      removed.push_back(name);
      line += " -" + name;
    }
  }
  // `Update` is fixed by the template argument, so the same function serves both records; each
  // change goes through update_record or update_info, which also refresh the hot fields.
  return Step{std::string(key), line, [fields, removed](SimLayer& sim) {
                (sim.host().sim_boatman().*Update)(fields, removed);
              }};
}

Step parse_boatman_step(const json& j, const std::string& path) {
  return parse_record_step<&SimBoatman::update_record>(j, path, "boatman");
}

Step parse_boatman_info_step(const json& j, const std::string& path) {
  return parse_record_step<&SimBoatman::update_info>(j, path, "boatman_info");
}

// The part of the section's keys that may change during a run. Records have their own steps,
// because SimBoatman holds references to them that must be taken again.
constexpr Binding<BoatmanConfig> kHostStepKeys[] = {
    {"allow_start", member<&BoatmanConfig::allow_start>},
    {"available", member<&BoatmanConfig::available>},
    {"search_ticks", at_least<0, &BoatmanConfig::search_ticks>},
};

Step parse_boatman_host_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"boatman_host"});
  const json& v = j.at("boatman_host");
  const std::string p = f.path("boatman_host");
  // Checked now; applied to the host's config when the step runs.
  BoatmanConfig probe;
  // The probe is thrown away; it serves to make a wrong key or value fail while the scenario is
  // read, not in the middle of a run.
  read_object(v, p, kHostStepKeys, probe);
  return Step{"boatman_host", "boatman_host " + describe(payload(v, p)), [v, p](SimLayer& sim) {
                // Reads the JSON again into the live config. Copying the probe over it would reset
                // the records and all other fields to their defaults. `v` is captured as a copy,
                // although it is a reference outside.
                read_keys(v, p, kHostStepKeys, sim.host().host_config().boatman);
              }};
}

Step parse_tap_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_boatman"});
  // Only the type is checked; the step taps whichever boolean it is given.
  boolean(j.at("tap_boatman"), f.path("tap_boatman"));
  return Step{"tap_boatman", "tap_boatman", [](SimLayer& sim) { sim.host().sim_boatman().tap(); }};
}

// A tap on a package or group cell of a boatman dialog: its "cell_button"
// (hire packages), else the release of its "cell_touch_widget" (offer groups).
Step parse_tap_cell_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_boatman_cell"});
  const std::string cell = string(j.at("tap_boatman_cell"), f.path("tap_boatman_cell"));
  return Step{"tap_boatman_cell", "tap_boatman_cell " + cell, [cell](SimLayer& sim) {
                SimUi& ui = sim.host().ui();
                // Looked up when the step runs, since the dialog and its cells may not exist while
                // the scenario is read.
                auto parent = ui.find_on_screen(cell);
                std::shared_ptr<SimWidget> target;
                std::string action = "action";
                if (parent) target = parent->find_existing("cell_button");
                // The second lookup happens only without a "cell_button", and changes the action's
                // name along with the target, because the two kinds of cell keep their callback
                // under different names.
                if (parent && !target) {
                  target = parent->find_existing("cell_touch_widget");
                  action = "release_action";
                }
                // Covers both a cell that is not on screen and a cell with neither of the two
                // widgets.
                if (!target) {
                  sim.journal().add("tap " + cell + " -> no such widget");
                  return;
                }
                // Checked before the action is fetched, so a hidden or disabled cell is reported
                // as such even when it has no action.
                if (!target->pressable()) {
                  sim.journal().add("tap " + cell + " -> hidden or disabled");
                  return;
                }
                const script::Function fn = target->get(action).as_function();
                if (!fn) {
                  sim.journal().add("tap " + cell + " -> no action");
                  return;
                }
                ui.dispatch([&] { fn(); });
              }};
}

// The tutorial's call: `show_search_dialog` of `npc_boatman` with the force flag.
Step parse_show_search_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"show_search_dialog"});
  const bool force = boolean(j.at("show_search_dialog"), f.path("show_search_dialog"));
  return Step{"show_search_dialog",
              std::string("show_search_dialog force=") + (force ? "true" : "false"),
              [force](SimLayer& sim) {
                // Fetched when the step runs, so it is the layer's boatman of that moment; null is
                // journaled and ends the step.
                const auto boatman = sim.layer().game().npc_boatman;
                if (!boatman) {
                  sim.journal().add("show_search_dialog -> no npc_boatman");
                  return;
                }
                sim.host().ui().dispatch([&] { boatman->show_search_dialog(force); });
              }};
}

// Writes a position as "44,66,5", or "nil" when the link gives none.
std::string position_text(const std::optional<std::array<double, 3>>& p) {
  if (!p) return "nil";
  return script::number_to_text((*p)[0]) + "," + script::number_to_text((*p)[1]) + "," +
         script::number_to_text((*p)[2]);
}

// The host asks the boatman's object for its position through the scripting
// link the layer handed to it.
Step parse_position_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"boatman_position"});
  boolean(j.at("boatman_position"), f.path("boatman_position"));
  return Step{"boatman_position", "boatman_position", [](SimLayer& sim) {
                auto object = sim.host().sim_boatman().object();
                // The link is null before the first object is made, before set_scripting() was
                // called on it, or once the link's owner has gone; all three give the same journal
                // line.
                auto link = object ? object->scripting() : nullptr;
                if (!link) {
                  sim.journal().add("boatman_position -> no scripting link");
                  return;
                }
                sim.journal().add("boatman_position get_world_position -> " +
                                  position_text(link->get_world_position()) +
                                  " get_camera_position -> " +
                                  position_text(link->get_camera_position()));
              }};
}

// Each key must be the one its parser reads from the step's JSON.
constexpr StepKind kSteps[] = {
    {"boatman_position", parse_position_step},
    {"boatman", parse_boatman_step},
    {"boatman_info", parse_boatman_info_step},
    {"boatman_host", parse_boatman_host_step},
    {"tap_boatman", parse_tap_step},
    {"tap_boatman_cell", parse_tap_cell_step},
    {"show_search_dialog", parse_show_search_step},
    {"tutorial_tap_boatman", parse_tutorial_tap_boatman_step},
};

// A cell tap can arrive among other fast taps (`inputs`).
constexpr StepKind kInputs[] = {
    {"tap_boatman_cell", parse_tap_cell_step},
};

}  // namespace

// The three tables are constants with static storage, so they stay valid for the whole program,
// however long the result is kept.
ScenarioKinds boatman_scenario() { return {kSteps, kHostKeys, kInputs}; }

}  // namespace moravale::sim
