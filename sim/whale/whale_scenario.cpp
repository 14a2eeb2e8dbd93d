/*
 * Turns JSON into the settings and timed actions that drive the simulated whale. Key tables bind
 * configuration fields to readers that check each value and store it in WhaleConfig. Step parsers
 * work in two phases: parsing checks the JSON and builds the step's text, then the returned
 * lambda, which holds copies of the parsed values, acts on the SimLayer it is given. Globals,
 * dialogs and boxes are therefore looked up when the step runs, and one that is absent is written
 * to the journal rather than failing the run. Some steps call the game's own objects through the
 * UI's dispatch, others change the host's configuration or its whale.
 */
#include "sim/whale/whale_scenario.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "core/layer.h"
#include "core/listener.h"
#include "core/services/whale.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "whale/platform_box.h"
#include "whale/platform_dialog.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// The member pointer alone picks the destination, since OwnerOf derives the class from it, so one
// template serves both WhaleConfig and PlatformDecl. The record's shape is not checked here; the
// locomotive and help records are read later through as_table.
template <auto Member>
void value_of(const json& v, const std::string& path, OwnerOf<Member>& out) {
  out.*Member = payload(v, path);
}

// Takes exactly four numbers, so [10, 20, 300, 200] passes and a list of three is refused. An
// error in a single number names its index through element.
void read_screen_rect(const json& v, const std::string& path, PlatformDecl& p) {
  if (!v.is_array() || v.size() != 4) fail(path + " must be [x, y, w, h]");
  // Without the clear, numbers already in the vector would stay in front of the new ones and the
  // rectangle would hold more than four.
  p.screen_rect.clear();
  for (std::size_t i = 0; i < 4; ++i) p.screen_rect.push_back(number(v[i], element(path, i)));
}

constexpr Binding<PlatformDecl> kPlatformKeys[] = {
    {"help_is_needed", member<&PlatformDecl::help_is_needed>},
    {"rewards_with_bonus", value_of<&PlatformDecl::rewards_with_bonus>},
    {"artifacts", value_of<&PlatformDecl::artifacts>},
    {"screen_rect", read_screen_rect},
};

// The emplace happens before any key is read, so an empty object still gives the field a platform,
// with default values. It also discards a platform set earlier instead of merging with it.
void read_platform(const json& v, const std::string& path, WhaleConfig& c) {
  read_object(v, path, kPlatformKeys, c.platform.emplace());
}

// Each entry maps a placeholder's name to a point, as in "name": [1, 0, 2.5]. Entries are added to
// the map or replace one of the same name; other names already there stay.
void read_placeholders(const json& v, const std::string& path, WhaleConfig& c) {
  require_object(v, path);
  for (const auto& [name, p] : v.items()) {
    const std::string pp = child(path, name);
    if (!p.is_array() || p.size() != 3) fail(pp + " must be [x, y, z]");
    // The three numbers share the placeholder's own path, so an error names the placeholder but
    // not which coordinate is wrong.
    c.placeholders[name] = {number(p[0], pp), number(p[1], pp), number(p[2], pp)};
  }
}

// Records are keyed by player id and kept as script values. Only their being objects is checked,
// not which fields they carry.
void read_players(const json& v, const std::string& path, WhaleConfig& c) {
  require_object(v, path);
  for (const auto& [id, record] : v.items()) {
    if (!record.is_object()) fail(child(path, id) + " must be an object");
    c.players[id] = payload(record, child(path, id));
  }
}

// Naming either neighbourhood also switches the neighbourhood manager on, so a configuration that
// gives one need not set that flag as well.
template <auto Member>
void neighborhood(const json& v, const std::string& path, WhaleConfig& c) {
  (c.*Member).emplace().id = string(v, path);
  c.neighborhood_manager = true;
}

constexpr Binding<WhaleConfig> kWhaleKeys[] = {
    {"locomotive", value_of<&WhaleConfig::locomotive>},
    {"help_data", value_of<&WhaleConfig::help_data>},
    {"model_ready_ticks", at_least<0, &WhaleConfig::model_ready_ticks>},
    {"autotest", member<&WhaleConfig::autotest>},
    {"placeholders", read_placeholders},
    {"platform", read_platform},
    {"accelerate_gold_per_minute", member<&WhaleConfig::accelerate_gold_per_minute>},
    {"coins_per_buck", member<&WhaleConfig::coins_per_buck>},
    {"propose_last_crops", member<&WhaleConfig::propose_last_crops>},
    {"player_info_manager", member<&WhaleConfig::player_info_manager>},
    {"players", read_players},
    {"neighborhood_manager", member<&WhaleConfig::neighborhood_manager>},
    {"own_neighborhood", neighborhood<&WhaleConfig::own_neighborhood>},
    {"farm_neighborhood", neighborhood<&WhaleConfig::farm_neighborhood>},
    {"request_ticks", at_least<0, &WhaleConfig::request_ticks>},
};

// The whale's keys sit in a nested "whale" object of the host's configuration, so they cannot
// clash with keys of other sections.
constexpr HostKey kHostKeys[] = {
    {"whale", section<kWhaleKeys, &HostConfig::whale>},
};

// --- The steps.

script::Function done_callback(Journal& journal, const std::string& kind, std::string name) {
  // The vehicle may call this after the step has ended, so kind and name are held as copies. The
  // journal is held by reference and must outlive every callback handed out.
  return script::Function([&journal, kind, name = std::move(name)](script::Args) {
    journal.add("scenario callback " + kind + " " + name + " done");
    return script::Value();
  });
}

// Keeps "no answer" apart from "no": an empty optional prints as nil, a held false as false.
std::string answer(const std::optional<bool>& b) { return b ? (*b ? "true" : "false") : "nil"; }

// The host's entry points of the vehicle, by their names.
constexpr std::string_view kEntryPoints[] = {
    "run_train_in",
    "run_train_out",
    "move_train_to_station",
    "run_send_train_command",
    "reset_whale",
    "train_departure_waiting",
    "is_train_on_station",
    "is_offer_completed",
    "get_train_ph_world_position",
    "reset_train",
    "update_cargos",
};

// The extra calls a host makes on the base table it loaded itself.
constexpr std::string_view kBaseCalls[] = {
    "process",
    "ensure_have_object",
    "on_field_reset",
    "set_train_type_name",
    "set_train_box_type_name",
};

// An exact, case-sensitive match; the parsers use it to refuse a misspelt name before the run
// starts.
bool listed(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Calls the entry point `entry` of a vehicle table, through the whale's
// contracts; the listener callbacks of a base table the host drives itself
// through the listener interface.
void call_entry(SimLayer& sim, services::WhaleVehicle& w, services::Whale* station,
                core::Listener* listener, const std::string& kind, const std::string& entry,
                const std::string& argument) {
  // The chain of names below must stay in step with kEntryPoints and kBaseCalls. The last branch
  // tests nothing, so a name added to a list without a branch here would end up in
  // set_train_box_type_name.
  Journal& journal = sim.journal();
  if (entry == "run_train_in") {
    // The step itself only starts the run. The "done" line is written when the vehicle calls back,
    // so its place in the journal shows when the run finished, and its absence shows that it has
    // not.
    w.run_train_in(done_callback(journal, kind, entry));
  } else if (entry == "run_train_out") {
    w.run_train_out(done_callback(journal, kind, entry));
  } else if (entry == "move_train_to_station") {
    w.move_train_to_station();
  } else if (entry == "run_send_train_command") {
    w.run_send_train_command();
  } else if (entry == "reset_whale") {
    w.reset_whale();
  } else if (entry == "train_departure_waiting") {
    w.train_departure_waiting();
  } else if (entry == "is_train_on_station") {
    // A global that does not provide the station interface gives nil here, the same text as a
    // station that returns no answer.
    journal.add("is_train_on_station -> " +
                answer(station ? station->is_train_on_station() : std::nullopt));
  } else if (entry == "is_offer_completed") {
    const auto result = w.is_offer_completed();
    journal.add("is_offer_completed -> " +
                (result ? std::to_string(static_cast<int>(*result)) : std::string("nil")));
  } else if (entry == "get_train_ph_world_position") {
    const auto p = w.get_train_ph_world_position(argument);
    journal.add("get_train_ph_world_position -> " +
                (p ? script::number_to_text((*p)[0]) + "," + script::number_to_text((*p)[1]) + "," +
                         script::number_to_text((*p)[2])
                   : std::string("nil")));
  } else if (entry == "reset_train") {
    w.reset_train();
  } else if (entry == "update_cargos") {
    w.update_cargos();
  } else if (entry == "process") {
    // With no listener this entry, like on_field_reset, does nothing and writes nothing, unlike a
    // missing vehicle, which the caller reports.
    if (listener) listener->process();
  } else if (entry == "on_field_reset") {
    if (listener) listener->on_field_reset();
  } else if (entry == "ensure_have_object") {
    w.ensure_have_object();
  } else if (entry == "set_train_type_name") {
    w.set_train_type_name(argument);
  } else {
    w.set_train_box_type_name(argument);
  }
}

// `kind` is the global the host calls: "whale" (the game's vehicle) or
// "train" (a base table the host loaded itself with `load_script`).
Step parse_vehicle_step(const json& j, const std::string& path, const std::string& kind) {
  // The step's own key is the kind, and its value names the entry point, for example {"whale":
  // "run_train_in"} or {"train": "set_train_type_name", "name": "x"}.
  const Fields f(j, path, {kind, "placeholder", "name"});
  const std::string entry = string(j.at(kind), f.path(kind));
  // The base calls are accepted for "train" only: {"train": "process"} parses, while {"whale":
  // "process"} fails as an unknown entry point.
  if (!listed(kEntryPoints, entry) && !(kind == "train" && listed(kBaseCalls, entry))) {
    fail(f.path(kind) + ": unknown entry point '" + entry + "'");
  }
  std::string placeholder;
  f.get("placeholder", placeholder);
  // The test is for the key's presence, not its content, so an empty placeholder that is written
  // out passes.
  if (entry == "get_train_ph_world_position" && !f.find("placeholder"))
    fail(f.path("placeholder") + " is required");
  std::string name;
  f.get("name", name);
  const bool takes_name = entry == "set_train_type_name" || entry == "set_train_box_type_name";
  if (takes_name && !f.find("name")) fail(f.path("name") + " is required");
  // call_entry takes a single argument, so the name or the placeholder is chosen here. Entries
  // that use neither ignore it.
  const std::string argument = takes_name ? name : placeholder;
  std::string line = kind + " " + entry;
  if (!placeholder.empty()) line += " placeholder=" + placeholder;
  if (takes_name) line += " name=" + name;
  // The vehicle is looked up anew on each run because the global may appear, vanish or be replaced
  // between steps. Without it the step writes one journal line and stops.
  return Step{kind, line, [kind, entry, argument](SimLayer& sim) {
                auto w = sim.layer().global_object<services::WhaleVehicle>(kind);
                if (!w) {
                  sim.journal().add(kind + " -> no " + kind);
                  return;
                }
                // The same global is fetched twice more under other interfaces. Either result may
                // be null while the vehicle is present, and call_entry handles that.
                auto station = sim.layer().global_object<services::Whale>(kind);
                auto listener = sim.layer().listener_global(kind);
                // The lambda borrows this function's locals by reference, so dispatch must run it
                // before it returns.
                sim.host().ui().dispatch([&] {
                  call_entry(sim, *w, station.get(), listener.get(), kind, entry, argument);
                });
              }};
}

Step parse_whale_step(const json& j, const std::string& path) {
  return parse_vehicle_step(j, path, "whale");
}

Step parse_train_step(const json& j, const std::string& path) {
  return parse_vehicle_step(j, path, "train");
}

// What a step may do with one box of the open loading dialog.
constexpr std::string_view kBoxCalls[] = {"show_level_locked", "show_level_locked_popup",
                                          "set_need_apply_help"};

// Column and row address one box of the open dialog: column 2, row 3 with show_level_locked gives
// the text "whale_box show_level_locked 2 3". Both are required; the initial zeros are never used
// as a default position.
Step parse_box_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"whale_box", "column", "row"});
  const std::string call = string(j.at("whale_box"), f.path("whale_box"));
  if (!listed(kBoxCalls, call)) fail(f.path("whale_box") + ": unknown box call '" + call + "'");
  int wagon = 0;
  int place = 0;
  if (!f.find("column") || !f.find("row")) fail(path + ": column and row are required");
  f.get("column", wagon, 1);
  f.get("row", place, 1);
  const std::string where = std::to_string(wagon) + " " + std::to_string(place);
  return Step{"whale_box", "whale_box " + call + " " + where,
              [call, wagon, place, where](SimLayer& sim) {
                Journal& journal = sim.journal();
                auto d = sim.host().ui().find_dialog("ui_platform_dlg");
                // The dialog's script object holds its mediator under "dlg". Each link of the
                // chain from dialog to box may be missing, and every such case ends in the same
                // "no box" line.
                auto mediator =
                    d ? script::object_as<whale::PlatformDialog>(d->scripting_object().get("dlg"))
                      : nullptr;
                whale::PlatformBoxList* list = mediator ? mediator->box_list() : nullptr;
                whale::PlatformBox* box = list ? list->box_at(wagon, place) : nullptr;
                if (!box) {
                  journal.add("whale_box " + where + " -> no box");
                  return;
                }
                // The box is looked up again after this call instead of reusing the pointer,
                // because the call can change the dialog's boxes.
                sim.host().ui().dispatch([&] {
                  if (call == "show_level_locked") {
                    box->show_level_locked();
                  } else if (call == "show_level_locked_popup") {
                    box->show_level_locked_popup();
                  } else {
                    box->set_need_apply_help();
                  }
                });
                // The box may be gone with its dialog by now.
                if (whale::PlatformBox* after = list->box_at(wagon, place)) {
                  journal.add("whale_box " + where + " -> type " +
                              std::string(whale::box_type_name(after->get_order_data()->type)) +
                              (after->is_selected() ? ", selected" : ""));
                }
              }};
}

Step parse_tap_whale_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_whale"});
  // The value is only checked to be a boolean; what it holds does not matter to the step.
  boolean(j.at("tap_whale"), f.path("tap_whale"));
  // The result of tap is dropped, so a tap with no whale on the field does not stop the scenario.
  return Step{"tap_whale", "tap_whale", [](SimLayer& sim) { sim.host().whale().tap(); }};
}

Step parse_response_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"whale_response", "data", "notify"});
  const std::string name = string(j.at("whale_response"), f.path("whale_response"));
  if (!f.find("data")) fail(f.path("data") + " is required");
  // The data is converted while parsing, so a malformed payload is reported with its path before
  // any step has run.
  const script::Value data = payload(*f.find("data"), f.path("data"));
  bool notify = true;
  f.get("notify", notify);
  // The step's text mentions notify only when it is false, the less usual case, where open dialogs
  // learn of the response through a later whale_notify step.
  return Step{"whale_response",
              "whale_response " + name + " " + describe(data) + (notify ? "" : " notify=false"),
              [name, data, notify](SimLayer& sim) {
                if (notify) {
                  sim.host().whale().deliver_response(name, data);
                } else {
                  sim.host().whale().queue_response(name, data);
                }
              }};
}

Step parse_notify_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"whale_notify"});
  boolean(j.at("whale_notify"), f.path("whale_notify"));
  return Step{"whale_notify", "whale_notify", [](SimLayer& sim) { sim.host().whale().notify(); }};
}

// Shared by the offer and help steps. It replaces the whole record instead of merging fields, and
// notifies nobody: the whale's host reads the record from its configuration on each request, so
// the game sees the new one the next time it asks.
template <auto Member>
Step parse_record_step(const json& j, const std::string& path, std::string_view key) {
  const Fields f(j, path, {key});
  const script::Value record = payload(j.at(std::string(key)), f.path(key));
  return Step{std::string(key), std::string(key),
              [record](SimLayer& sim) { sim.host().host_config().whale.*Member = record; }};
}

Step parse_offer_step(const json& j, const std::string& path) {
  return parse_record_step<&WhaleConfig::locomotive>(j, path, "whale_offer");
}

Step parse_help_step(const json& j, const std::string& path) {
  return parse_record_step<&WhaleConfig::help_data>(j, path, "whale_help");
}

Step parse_flights_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"whale_flights"});
  const std::string what = string(j.at("whale_flights"), f.path("whale_flights"));
  if (what != "land") fail(f.path("whale_flights") + " must be \"land\"");
  return Step{"whale_flights", "whale_flights land", [](SimLayer& sim) {
                // Landing comes before the journal line, so whatever the landing itself journals
                // stands above "reward flights landed".
                sim.host().whale().land_flights();
                sim.journal().add("reward flights landed");
              }};
}

// Stands for the player's consent to the last-crops proposal. Only "agree" is accepted; whether a
// proposal was actually pending is not reported by this step.
Step parse_last_crops_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"last_crops"});
  const std::string what = string(j.at("last_crops"), f.path("last_crops"));
  if (what != "agree") fail(f.path("last_crops") + " must be \"agree\"");
  return Step{"last_crops", "last_crops agree",
              [](SimLayer& sim) { sim.host().whale().agree_last_crops(); }};
}

Step parse_visit_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"visit_farm"});
  const std::string owner = string(j.at("visit_farm"), f.path("visit_farm"));
  return Step{"visit_farm", "visit_farm " + owner, [owner](SimLayer& sim) {
                // Only the owner changes; no field is reloaded here. The whale's host compares
                // owner with user, so for user "7" visiting "9" makes the farm foreign and
                // visiting "7" makes it the player's own again.
                sim.host().host_config().player.owner_id = owner;
                sim.journal().add("the farm on screen is " + owner + "'s");
              }};
}

// The platform's answers change during the run: `help_is_needed` (a help
// request of the farm's owner comes or goes).
Step parse_platform_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"whale_platform"});
  const std::string at = f.path("whale_platform");
  const json& v = j.at("whale_platform");
  require_object(v, at);
  // The nested object gets its own key list and path, so errors point inside whale_platform.
  // help_is_needed is the only setting that can change during a run; the rest of the platform
  // stays as configured.
  const Fields keys(v, at, {"help_is_needed"});
  if (!keys.find("help_is_needed")) fail(keys.path("help_is_needed") + " is required");
  const bool needed = boolean(*keys.find("help_is_needed"), keys.path("help_is_needed"));
  const std::string text = std::string("help_is_needed = ") + (needed ? "true" : "false");
  return Step{"whale_platform", "whale_platform " + text, [needed, text](SimLayer& sim) {
                // This has to be a reference: a copy would take the new value and leave the
                // configuration as it was.
                auto& platform = sim.host().host_config().whale.platform;
                if (!platform) {
                  sim.journal().add("whale_platform -> the field has no platform");
                  return;
                }
                platform->help_is_needed = needed;
                sim.journal().add("whale platform " + text);
              }};
}

// Each key selects the parser for a step object that carries it. A new step needs its row here,
// with the same key its parser reads.
constexpr StepKind kSteps[] = {
    {"whale", parse_whale_step},           {"whale_platform", parse_platform_step},
    {"train", parse_train_step},           {"whale_box", parse_box_step},
    {"tap_whale", parse_tap_whale_step},   {"whale_response", parse_response_step},
    {"whale_notify", parse_notify_step},   {"whale_offer", parse_offer_step},
    {"whale_help", parse_help_step},       {"whale_flights", parse_flights_step},
    {"last_crops", parse_last_crops_step}, {"visit_farm", parse_visit_step},
};

}  // namespace

// Both tables are constants that live as long as the program, so the caller may keep what it gets.
ScenarioKinds whale_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
