#include "sim/camera_scenario.h"

#include <optional>

#include "runtime/camera_utils.h"
#include "runtime/layer.h"
#include "sim/navigation.h"
#include "sim/npc_world.h"
#include "sim/sim_layer.h"
#include "sim/tutorial_fader.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;

[[noreturn]] void fail(const std::string& message) { throw ScenarioError(message); }

std::string at(const std::string& path, std::string_view key) { return path + "." + std::string(key); }
std::string item(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

void only(const json& j, const std::string& path, std::initializer_list<std::string_view> keys) {
  if (!j.is_object()) fail(path + " must be an object");
  for (const auto& [k, v] : j.items()) {
    bool known = false;
    for (std::string_view allowed : keys) known = known || allowed == k;
    if (!known) fail("unknown key '" + at(path, k) + "'");
  }
}

bool boolean(const json& v, const std::string& path) {
  if (!v.is_boolean()) fail(path + " must be a boolean");
  return v.get<bool>();
}
double number(const json& v, const std::string& path) {
  if (!v.is_number()) fail(path + " must be a number");
  return v.get<double>();
}
std::string text(const json& v, const std::string& path) {
  if (!v.is_string()) fail(path + " must be a string");
  return v.get<std::string>();
}
std::vector<double> numbers(const json& v, const std::string& path, std::size_t min_size) {
  if (!v.is_array() || v.size() < min_size) {
    fail(path + " must be an array of at least " + std::to_string(min_size) + " numbers");
  }
  std::vector<double> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(number(v[i], item(path, i)));
  return out;
}
void read(const json& j, std::string_view key, const std::string& path, double& out) {
  if (j.contains(std::string(key))) out = number(j.at(std::string(key)), at(path, key));
}

FieldObjectDecl parse_object(const json& j, const std::string& path) {
  only(j, path, {"id", "type_name", "state", "crafting_group", "produce_product_type"});
  FieldObjectDecl o;
  if (!j.contains("id") || !j.contains("type_name")) fail(path + " needs 'id' and 'type_name'");
  o.id = number(j.at("id"), at(path, "id"));
  o.type_name = text(j.at("type_name"), at(path, "type_name"));
  read(j, "state", path, o.state);
  if (j.contains("crafting_group")) o.crafting_group = text(j.at("crafting_group"), at(path, "crafting_group"));
  if (j.contains("produce_product_type")) {
    o.produce_product_type = text(j.at("produce_product_type"), at(path, "produce_product_type"));
  }
  return o;
}

void parse_camera(const json& j, const std::string& path, CameraConfig& c) {
  only(j, path, {"pos", "theta", "phi", "zoom", "min_zoom", "max_zoom", "frames_per_second"});
  if (j.contains("pos")) c.pos = numbers(j.at("pos"), at(path, "pos"), 2);
  read(j, "theta", path, c.theta);
  read(j, "phi", path, c.phi);
  read(j, "zoom", path, c.zoom);
  read(j, "min_zoom", path, c.min_zoom);
  read(j, "max_zoom", path, c.max_zoom);
  read(j, "frames_per_second", path, c.frames_per_second);
  if (c.frames_per_second <= 0) fail(at(path, "frames_per_second") + " must be above 0");
}

host::Point point(const json& v, const std::string& path) {
  const std::vector<double> p = numbers(v, path, 2);
  return {p[0], p[1]};
}

}  // namespace

void parse_field_config(const json& j, const std::string& path, HostConfig& config) {
  only(j, path, {"objects", "camera", "bubble_pages", "unlocked_clusters", "restore_dialog", "multi_tool_active"});
  if (j.contains("objects")) {
    const json& list = j.at("objects");
    if (!list.is_array()) fail(at(path, "objects") + " must be an array");
    for (std::size_t i = 0; i < list.size(); ++i) {
      config.npc.field_objects.push_back(parse_object(list[i], item(at(path, "objects"), i)));
    }
  }
  if (j.contains("camera")) parse_camera(j.at("camera"), at(path, "camera"), config.camera);
  if (j.contains("bubble_pages")) {
    const json& pages = j.at("bubble_pages");
    if (!pages.is_object()) fail(at(path, "bubble_pages") + " must be an object");
    auto& out = config.navigation.bubble_pages.emplace();
    for (const auto& [type, page] : pages.items()) out[type] = number(page, at(at(path, "bubble_pages"), type));
  }
  if (j.contains("unlocked_clusters")) {
    const std::vector<double> ids = numbers(j.at("unlocked_clusters"), at(path, "unlocked_clusters"), 0);
    config.navigation.unlocked_clusters[config.player.room_id].insert(ids.begin(), ids.end());
  }
  if (j.contains("restore_dialog")) {
    config.navigation.restore_dialog = boolean(j.at("restore_dialog"), at(path, "restore_dialog"));
  }
  if (j.contains("multi_tool_active")) {
    config.npc.multi_tool_active = boolean(j.at("multi_tool_active"), at(path, "multi_tool_active"));
  }
}

Step parse_move_camera_step(const json& j, const std::string& path) {
  only(j, path, {"move_camera", "quest_id", "count_frame", "fast_move"});
  runtime::FlightRequest request;
  request.pos = point(j.at("move_camera"), at(path, "move_camera"));
  if (!j.contains("quest_id")) fail(at(path, "quest_id") + " is required");
  request.quest_id = text(j.at("quest_id"), at(path, "quest_id"));
  if (j.contains("count_frame")) {
    const json& n = j.at("count_frame");
    if (!n.is_number_integer() || n.get<std::int64_t>() < 0 || n.get<std::int64_t>() > 100000) {
      fail(at(path, "count_frame") + " must be an integer from 0 to 100000");
    }
    request.count_frame = static_cast<int>(n.get<std::int64_t>());
  }
  if (j.contains("fast_move")) request.fast_move = boolean(j.at("fast_move"), at(path, "fast_move"));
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
                runtime::FlightRequest r = request;
                Journal& journal = sim.journal();
                r.finish_callback = script::Function([&journal, id = request.quest_id](script::Args) {
                  journal.add("scenario callback finish_callback " + id);
                  return script::Value();
                });
                utils->move_to(std::move(r));
              }};
}

Step parse_screen_tap_step(const json& j, const std::string& path) {
  only(j, path, {"screen_tap"});
  const host::Point p = point(j.at("screen_tap"), at(path, "screen_tap"));
  const std::string where = script::number_to_text(p.x) + "," + script::number_to_text(p.y);
  return Step{"screen_tap", "screen_tap " + where, [p, where](SimLayer& sim) {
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
  only(j, path, {"focus_on_manufacturer", "dialog", "search_building"});
  const std::string type = text(j.at("focus_on_manufacturer"), at(path, "focus_on_manufacturer"));
  std::optional<std::string> tag;
  if (j.contains("dialog")) tag = text(j.at("dialog"), at(path, "dialog"));
  const bool search = j.contains("search_building") && boolean(j.at("search_building"), at(path, "search_building"));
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
                script::Env& env = dialog ? dialog->scripting_object() : sim.layer().globals();
                sim.host().ui().dispatch([&] {
                  if (!env.has_own("focus_on_manufacturer")) sim.layer().load_script("focus_on_manufacture.lua", env);
                  const script::TableRef info =
                      sim.host().framework().object_factory().get_object_info_by_type_name(type);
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
  only(j, path, {"close_restore_dialog"});
  boolean(j.at("close_restore_dialog"), at(path, "close_restore_dialog"));
  return Step{"close_restore_dialog", "close_restore_dialog", [](SimLayer& sim) {
                auto& tools = static_cast<SimTools&>(sim.host().framework().npc_framework().tools());
                close_restore_dialog(tools, sim.host().ui());
              }};
}

}  // namespace moravale::sim
