/*
 * Turns the field section of a scenario into HostConfig values and four kinds of JSON step into
 * Step objects. Parsing checks the input and captures plain values; the lambda in each Step looks
 * up the layer's live objects only when it runs, so a step can be parsed before a layer exists. A
 * dialog or camera_utils that is not there is journaled when the step runs, while bad JSON fails
 * during parsing.
 */
#include "sim/camera_scenario.h"

#include <optional>

#include "runtime/camera_utils.h"
#include "runtime/layer.h"
#include "sim/json_fields.h"
#include "sim/navigation.h"
#include "sim/npc_world.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_fader.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// min_size is a floor only: longer arrays are accepted and every number is kept. With 0 an empty
// array is valid.
std::vector<double> numbers(const json& v, const std::string& path, std::size_t min_size) {
  if (!v.is_array() || v.size() < min_size) {
    fail(path + " must be an array of at least " + std::to_string(min_size) + " numbers");
  }
  std::vector<double> out;
  // The index goes into the path, so a bad entry is named by its place.
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(number(v[i], element(path, i)));
  return out;
}

FieldObjectDecl parse_object(const json& j, const std::string& path) {
  const Fields f(j, path, {"id", "type_name", "state", "crafting_group", "produce_product_type"});
  // Checked before any value is read; the other three keys are optional.
  if (!f.find("id") || !f.find("type_name")) fail(path + " needs 'id' and 'type_name'");
  FieldObjectDecl o;
  f.get("id", o.id);
  f.get("type_name", o.type_name);
  f.get("state", o.state);
  f.get("crafting_group", o.crafting_group);
  f.get("produce_product_type", o.produce_product_type);
  return o;
}

void parse_camera(const json& j, const std::string& path, CameraConfig& c) {
  const Fields f(j, path, {"pos", "theta", "phi", "zoom", "min_zoom", "max_zoom", "frames_per_second"});
  // Two numbers are enough; SimCamera then keeps its default for the third.
  if (const json* v = f.find("pos")) c.pos = numbers(*v, f.path("pos"), 2);
  f.get("theta", c.theta);
  f.get("phi", c.phi);
  f.get("zoom", c.zoom);
  f.get("min_zoom", c.min_zoom);
  f.get("max_zoom", c.max_zoom);
  f.get("frames_per_second", c.frames_per_second);
  // Tested after the read so that it holds for the final value; SimCamera divides by it to get a
  // path's length.
  if (c.frames_per_second <= 0) fail(f.path("frames_per_second") + " must be above 0");
}

// Uses the first two numbers; further ones are accepted and ignored.
host::Point point(const json& v, const std::string& path) {
  const std::vector<double> p = numbers(v, path, 2);
  return {p[0], p[1]};
}

}  // namespace

void parse_field_config(const json& j, const std::string& path, HostConfig& config) {
  const Fields f(j, path, {"objects", "camera", "bubble_pages", "unlocked_clusters", "restore_dialog", "multi_tool_active"});
  if (const json* list = f.find("objects")) {
    if (!list->is_array()) fail(f.path("objects") + " must be an array");
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Appends to what field_objects already holds; nothing is cleared.
      config.npc.field_objects.push_back(parse_object((*list)[i], element(f.path("objects"), i)));
    }
  }
  if (const json* v = f.find("camera")) parse_camera(*v, f.path("camera"), config.camera);
  if (const json* v = f.find("bubble_pages")) config.navigation.bubble_pages = number_map(*v, f.path("bubble_pages"));
  if (const json* v = f.find("unlocked_clusters")) {
    const std::vector<double> ids = numbers(*v, f.path("unlocked_clusters"), 0);
    // Files the ids under the player's room as set at this moment, so the room has to be in config
    // before this section is read.
    config.navigation.unlocked_clusters[config.player.room_id].insert(ids.begin(), ids.end());
  }
  f.get("restore_dialog", config.navigation.restore_dialog);
  f.get("multi_tool_active", config.npc.multi_tool_active);
}

// The request is built while parsing, except for its finish callback, which needs the running
// layer's journal.
Step parse_move_camera_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"move_camera", "quest_id", "count_frame", "fast_move"});
  runtime::FlightRequest request;
  request.pos = point(j.at("move_camera"), f.path("move_camera"));
  if (!f.find("quest_id")) fail(f.path("quest_id") + " is required");
  f.get("quest_id", request.quest_id);
  if (const json* v = f.find("count_frame")) {
    // Stays unset when the key is absent, which differs from an explicit 0; the range is 0 to
    // 100000.
    request.count_frame = static_cast<int>(integer(*v, f.path("count_frame"), 0, 100000));
  }
  f.get("fast_move", request.fast_move);
  std::string line = "move_camera " + script::number_to_text(request.pos.x) + "," +
                     script::number_to_text(request.pos.y) + " quest_id=" + request.quest_id;
  if (request.count_frame) line += " count_frame=" + std::to_string(*request.count_frame);
  if (request.fast_move) line += " fast_move=true";
  return Step{"move_camera", line, [request](SimLayer& sim) {
                auto& utils = sim.layer().game().camera_utils;
                if (!utils) {
                  sim.journal().add("move_camera -> no camera_utils");
                  return;
                }
                // Works on a copy: the captured request stays whole, so the same step can run
                // again after r is moved away.
                runtime::FlightRequest r = request;
                Journal& journal = sim.journal();
                // The callback holds the journal by reference and its own copy of the id, so the
                // journal must outlive the flight.
                r.finish_callback = script::Function([&journal, id = request.quest_id](script::Args) {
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
                auto faders = faders_under(*sim.host().ui().top_desktop());
                // Walks from the back, where the newest fader stands.
                for (auto it = faders.rbegin(); it != faders.rend(); ++it) {
                  if ((*it)->destroyed() || !(*it)->get("visible").truthy()) continue;
                  if ((*it)->tap(p)) return;
                  // Only the first shown fader is asked: when it declines the tap, older ones
                  // below are not tried and the tap goes to the field.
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
  std::string line = "focus_on_manufacturer " + type + (tag ? " dialog=" + *tag : "") + (search ? " search_building=true" : "");
  return Step{"focus_on_manufacturer", line, [type, tag, search](SimLayer& sim) {
                std::shared_ptr<SimDialog> dialog;
                if (tag) {
                  dialog = sim.host().ui().find_dialog(*tag);
                  if (!dialog) {
                    sim.journal().add("focus_on_manufacturer -> no dialog " + *tag);
                    return;
                  }
                }
                // Without a dialog the script works in the global environment, and nil is passed
                // as the dialog.
                script::Env& env = dialog ? dialog->scripting_object() : sim.layer().globals();
                sim.host().ui().dispatch([&] {
                  // Skips the load when the environment already has the function of its own, as
                  // after an earlier run.
                  if (!env.has_own("focus_on_manufacturer")) sim.layer().load_script("focus_on_manufacture.lua", env);
                  const script::TableRef info =
                      sim.host().framework().object_factory().get_object_info_by_type_name(type);
                  // The arguments are positional: dialog, object info, search flag. A type without
                  // info passes nil, and the script is still called.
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
  boolean(j.at("close_restore_dialog"), f.path("close_restore_dialog"));
  return Step{"close_restore_dialog", "close_restore_dialog", [](SimLayer& sim) {
                // The cast relies on the simulated framework handing out SimTools.
                auto& tools = static_cast<SimTools&>(sim.host().framework().npc_framework().tools());
                close_restore_dialog(tools, sim.host().ui());
              }};
}

}  // namespace moravale::sim
