/*
 * Reads the camera and navigation part of a scenario from JSON and turns it into host config and
 * runnable steps. Config readers write straight into a HostConfig through key tables. Step parsers
 * check their JSON up front and return a Step that pairs a text line with a lambda holding the
 * parsed values, so malformed fields surface during parsing and not when the step runs. Dialogs,
 * faders and camera services are looked up inside the lambdas, because they belong to the SimLayer
 * passed in at run time.
 */
#include "sim/runtime/camera_scenario.h"

#include <optional>
#include <string>
#include <vector>

#include "core/layer.h"
#include "core/services/camera_flights.h"
#include "sim/json_fields.h"
#include "sim/npc_world.h"
#include "sim/runtime/navigation.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_fader.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// min_size is only a lower bound: extra elements are converted and returned too, so with a minimum
// of 2, [3, 4, 5] yields three numbers. A minimum of 0 accepts an empty array but still rejects a
// value that is not an array. The element index goes into the path, so an error can point at the
// exact entry.
std::vector<double> numbers(const json& v, const std::string& path, std::size_t min_size) {
  if (!v.is_array() || v.size() < min_size) {
    fail(path + " must be an array of at least " + std::to_string(min_size) + " numbers");
  }
  std::vector<double> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(number(v[i], element(path, i)));
  return out;
}

constexpr Binding<FieldObjectDecl> kObjectKeys[] = {
    {"id", member<&FieldObjectDecl::id>},
    {"type_name", member<&FieldObjectDecl::type_name>},
    {"state", member<&FieldObjectDecl::state>},
    {"crafting_group", member<&FieldObjectDecl::crafting_group>},
    {"produce_product_type", member<&FieldObjectDecl::produce_product_type>},
};

// Appends one declaration per entry, in list order. Ids are not compared, so two entries with the
// same id become two declarations.
void read_objects(const json& list, const std::string& path, HostConfig& c) {
  if (!list.is_array()) fail(path + " must be an array");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const json& j = list[i];
    const std::string object_path = element(path, i);
    check_keys(j, object_path, kObjectKeys);
    // The other three keys are optional.
    if (!j.contains("id") || !j.contains("type_name"))
      fail(object_path + " needs 'id' and 'type_name'");
    read_keys(j, object_path, kObjectKeys, c.npc.field_objects.edit().emplace_back());
  }
}

// Keeps every number given, unlike point(), which drops all after the second.
void read_pos(const json& v, const std::string& path, CameraConfig& c) {
  c.pos = numbers(v, path, 2);
}

constexpr Binding<CameraConfig> kCameraKeys[] = {
    {"pos", read_pos},
    {"theta", member<&CameraConfig::theta>},
    {"phi", member<&CameraConfig::phi>},
    {"zoom", member<&CameraConfig::zoom>},
    {"min_zoom", member<&CameraConfig::min_zoom>},
    {"max_zoom", member<&CameraConfig::max_zoom>},
    {"frames_per_second", above_zero<&CameraConfig::frames_per_second>},
};

// Files the ids under the room id the config holds at this moment. No key of the field section
// sets that id, so it has to be in place before this section is read.
void read_unlocked_clusters(const json& v, const std::string& path, HostConfig& c) {
  const std::vector<double> ids = numbers(v, path, 0);
  c.navigation.unlocked_clusters[c.player.room_id].insert(ids.begin(), ids.end());
}

void read_rooms_without_record(const json& v, const std::string& path, HostConfig& c) {
  const std::vector<double> ids = numbers(v, path, 0);
  c.navigation.rooms_without_record.insert(ids.begin(), ids.end());
}

constexpr Binding<HostConfig> kFieldKeys[] = {
    {"objects", read_objects},
    {"camera", section<kCameraKeys, &HostConfig::camera>},
    {"bubble_pages", member<&HostConfig::navigation, &NavigationConfig::bubble_pages>},
    {"unlocked_clusters", read_unlocked_clusters},
    {"rooms_without_record", read_rooms_without_record},
    {"restore_dialog", member<&HostConfig::navigation, &NavigationConfig::restore_dialog>},
    {"multi_tool_active", member<&HostConfig::npc, &NpcConfig::multi_tool_active>},
};

// `host.field` fills the parts of the host's config that the field's objects,
// the camera and navigation read.
void read_field(const json& v, const std::string& path, HostConfig& c) {
  read_object(v, path, kFieldKeys, c);
}

constexpr HostKey kHostKeys[] = {
    {"field", read_field},
};

// Uses the first two numbers as x and y; the minimum of 2 is what makes both index reads valid.
host::Point point(const json& v, const std::string& path) {
  const std::vector<double> p = numbers(v, path, 2);
  return {p[0], p[1]};
}

// --- The steps.

Step parse_move_camera_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"move_camera", "quest_id", "count_frame", "fast_move"});
  services::FlightRequest request;
  request.pos = point(j.at("move_camera"), f.path("move_camera"));
  if (!f.find("quest_id")) fail(f.path("quest_id") + " is required");
  f.get("quest_id", request.quest_id);
  if (const json* v = f.find("count_frame")) {
    request.count_frame = static_cast<int>(integer(*v, f.path("count_frame"), 0, 100000));
  }
  f.get("fast_move", request.fast_move);
  std::string line = "move_camera " + script::number_to_text(request.pos.x) + "," +
                     script::number_to_text(request.pos.y) + " quest_id=" + request.quest_id;
  // Tests whether the key was given, not its value: a count_frame of 0 still adds "
  // count_frame=0".
  if (request.count_frame) line += " count_frame=" + std::to_string(*request.count_frame);
  if (request.fast_move) line += " fast_move=true";
  return Step{"move_camera", line, [request](SimLayer& sim) {
                auto& utils = sim.layer().game().camera_utils;
                // Without camera_utils the step leaves a journal line and ends normally.
                if (!utils) {
                  sim.journal().add("move_camera -> no camera_utils");
                  return;
                }
                // move_to consumes its request, so each run works on a fresh copy and the captured
                // one stays intact for another run.
                services::FlightRequest r = request;
                Journal& journal = sim.journal();
                // The callback may fire after this step has returned. It therefore owns a copy of
                // the quest id, but it holds the journal by reference, so the journal must outlive
                // the flight.
                r.finish_callback =
                    script::Function([&journal, id = request.quest_id](script::Args) {
                      journal.add("scenario callback finish_callback " + id);
                      return script::Value();
                    });
                utils->move_to(std::move(r));
              }};
}

Step parse_screen_tap_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"screen_tap"});
  const host::Point p = point(j.at("screen_tap"), f.path("screen_tap"));
  const std::string where = script::number_to_text(p.x) + "," + script::number_to_text(p.y);
  return Step{"screen_tap", "screen_tap " + where, [p, where](SimLayer& sim) {
                // Walks the faders from last to first, skipping destroyed and invisible ones. The
                // first remaining fader alone decides: if its tap returns true the step is done,
                // otherwise the tap is journaled as reaching the field. With A, B and a hidden C,
                // B is asked, and A gets no turn even if B declines.
                auto faders = faders_under(*sim.host().ui().top_desktop());
                for (auto it = faders.rbegin(); it != faders.rend(); ++it) {
                  if ((*it)->destroyed() || !(*it)->get("visible").truthy()) continue;
                  if ((*it)->tap(p)) return;
                  break;
                }
                sim.journal().add("screen_tap " + where + " -> field");
              }};
}

Step parse_focus_on_manufacturer_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"focus_on_manufacturer", "dialog", "search_building"});
  const std::string type = string(j.at("focus_on_manufacturer"), f.path("focus_on_manufacturer"));
  std::optional<std::string> tag;
  if (const json* v = f.find("dialog")) tag = string(*v, f.path("dialog"));
  bool search = false;
  f.get("search_building", search);
  std::string line = "focus_on_manufacturer " + type + (tag ? " dialog=" + *tag : "") +
                     (search ? " search_building=true" : "");
  // The dialog is found by tag when the step runs; if a tag was given but nothing matches, the
  // step journals that and does not fall back to the globals.
  return Step{
      "focus_on_manufacturer", line, [type, tag, search](SimLayer& sim) {
        std::shared_ptr<SimDialog> dialog;
        if (tag) {
          dialog = sim.host().ui().find_dialog(*tag);
          if (!dialog) {
            sim.journal().add("focus_on_manufacturer -> no dialog " + *tag);
            return;
          }
        }
        // The script function lives in the dialog's own environment when a dialog is named,
        // otherwise in the layer's globals.
        script::Env& env = dialog ? dialog->scripting_object() : sim.layer().globals();
        // The lambda borrows the locals by reference, so it has to run before dispatch returns.
        sim.host().ui().dispatch([&] {
          // Loads the script only if this environment itself lacks the function, so later steps on
          // the same environment reuse it.
          if (!env.has_own("focus_on_manufacturer"))
            sim.layer().load_script("focus_on_manufacture.lua", env);
          const script::TableRef info =
              sim.host().framework().object_factory().get_object_info_by_type_name(type);
          // The script takes its arguments by position: dialog, type info, search flag. A missing
          // dialog or unknown type is passed as an empty value so the flag stays third.
          const script::Value argv[] = {
              dialog ? script::Value(script::ObjectRef(std::static_pointer_cast<script::Object>(
                           std::static_pointer_cast<SimWidget>(dialog))))
                     : script::Value(),
              info ? script::Value(info) : script::Value(), script::Value(search)};
          env.get("focus_on_manufacturer").as_function()(script::Args(argv));
        });
      }};
}

Step parse_close_restore_dialog_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"close_restore_dialog"});
  // Checks the type only; the key's presence requests the step, and its value is not used.
  boolean(j.at("close_restore_dialog"), f.path("close_restore_dialog"));
  return Step{"close_restore_dialog", "close_restore_dialog", [](SimLayer& sim) {
                // The cast is unchecked, so the framework's tools object must really be a
                // SimTools.
                auto& tools =
                    static_cast<SimTools&>(sim.host().framework().npc_framework().tools());
                close_restore_dialog(tools, sim.host().ui());
              }};
}

// Each name matches the key its parser fetches with j.at, so renaming a step means changing both.
constexpr StepKind kSteps[] = {
    {"move_camera", parse_move_camera_step},
    {"screen_tap", parse_screen_tap_step},
    {"focus_on_manufacturer", parse_focus_on_manufacturer_step},
    {"close_restore_dialog", parse_close_restore_dialog_step},
};

}  // namespace

ScenarioKinds camera_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
