#include "sim/npc_scenario.h"

#include <set>

#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;

[[noreturn]] void fail(const std::string& message) { throw ScenarioError(message); }

std::string at(const std::string& path, std::string_view key) { return path + "." + std::string(key); }

void only(const json& j, const std::string& path, std::initializer_list<std::string_view> keys) {
  if (!j.is_object()) fail(path + " must be an object");
  for (const auto& [k, v] : j.items()) {
    bool known = false;
    for (std::string_view allowed : keys) known = known || allowed == k;
    if (!known) fail(at(path, k) + ": unknown key");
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
std::vector<std::string> texts(const json& v, const std::string& path) {
  if (!v.is_array()) fail(path + " must be an array");
  std::vector<std::string> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(text(v[i], path + "[" + std::to_string(i) + "]"));
  return out;
}
std::map<std::string, double> numbers(const json& v, const std::string& path) {
  if (!v.is_object()) fail(path + " must be an object");
  std::map<std::string, double> out;
  for (const auto& [k, n] : v.items()) out[k] = number(n, at(path, k));
  return out;
}

NpcOrderDecl order(const json& j, const std::string& path) {
  only(j, path, {"rewards", "items", "declinable", "end_time", "caption"});
  NpcOrderDecl o;
  if (j.contains("rewards")) {
    const json& r = j["rewards"];
    if (!r.is_object()) fail(at(path, "rewards") + " must be an object of type -> min_quantity");
    for (const auto& [k, n] : r.items()) o.rewards.push_back({k, number(n, at(at(path, "rewards"), k))});
  }
  if (j.contains("items")) o.items = numbers(j["items"], at(path, "items"));
  if (j.contains("declinable")) o.declinable = boolean(j["declinable"], at(path, "declinable"));
  if (j.contains("end_time")) o.end_time = number(j["end_time"], at(path, "end_time"));
  if (j.contains("caption")) o.caption = text(j["caption"], at(path, "caption"));
  return o;
}

std::string track_text(const json& points, const std::string& path) {
  if (!points.is_array() || points.empty()) fail(path + " must be a non-empty array of [x, y, z]");
  std::string out = "<spline>";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const json& p = points[i];
    const std::string pp = path + "[" + std::to_string(i) + "]";
    if (!p.is_array() || p.size() != 3) fail(pp + " must be [x, y, z]");
    out += "<point pos='" + script::number_to_text(number(p[0], pp)) + ";" + script::number_to_text(number(p[1], pp)) +
           ";" + script::number_to_text(number(p[2], pp)) + "' />";
  }
  return out + "</spline>";
}

}  // namespace

void parse_npc_config(const json& j, const std::string& path, NpcConfig& c) {
  only(j, path,
       {"orders", "new_orders", "allow_start_new_npc", "user_xml", "farm_rename_complete", "gameplay_changed",
        "new_referral_id", "invitee_count", "max_invitees", "gold", "coins", "barn_items", "wagon_on_station",
        "walk_speed", "animation_ms", "default_animation_ms", "tracks", "quests", "crops", "seeds_growing"});
  auto orders = [&](const char* key, std::map<std::string, NpcOrderDecl>& out) {
    if (!j.contains(key)) return;
    if (!j[key].is_object()) fail(at(path, key) + " must be an object");
    for (const auto& [type, o] : j[key].items()) out[type] = order(o, at(at(path, key), type));
  };
  orders("orders", c.orders);
  orders("new_orders", c.new_orders);
  if (j.contains("allow_start_new_npc")) c.allow_start_new_npc = boolean(j["allow_start_new_npc"], at(path, "allow_start_new_npc"));
  if (j.contains("user_xml")) c.user_xml = boolean(j["user_xml"], at(path, "user_xml"));
  if (j.contains("farm_rename_complete")) c.farm_rename_complete = boolean(j["farm_rename_complete"], at(path, "farm_rename_complete"));
  if (j.contains("gameplay_changed")) c.gameplay_changed = boolean(j["gameplay_changed"], at(path, "gameplay_changed"));
  if (j.contains("new_referral_id")) c.new_referral_id = text(j["new_referral_id"], at(path, "new_referral_id"));
  if (j.contains("invitee_count")) c.invitee_count = number(j["invitee_count"], at(path, "invitee_count"));
  if (j.contains("max_invitees")) c.max_invitees = number(j["max_invitees"], at(path, "max_invitees"));
  if (j.contains("gold")) c.gold = number(j["gold"], at(path, "gold"));
  if (j.contains("coins")) c.coins = number(j["coins"], at(path, "coins"));
  if (j.contains("barn_items")) c.barn_items = numbers(j["barn_items"], at(path, "barn_items"));
  if (j.contains("seeds_growing")) c.seeds_growing = numbers(j["seeds_growing"], at(path, "seeds_growing"));
  if (j.contains("crops")) {
    for (const std::string& s : texts(j["crops"], at(path, "crops"))) c.crops.insert(s);
  }
  if (j.contains("wagon_on_station")) c.wagon_on_station = boolean(j["wagon_on_station"], at(path, "wagon_on_station"));
  if (j.contains("walk_speed")) {
    c.walk_speed = number(j["walk_speed"], at(path, "walk_speed"));
    if (c.walk_speed <= 0) fail(at(path, "walk_speed") + " must be above 0");
  }
  if (j.contains("animation_ms")) c.animation_ms = numbers(j["animation_ms"], at(path, "animation_ms"));
  if (j.contains("default_animation_ms")) c.default_animation_ms = number(j["default_animation_ms"], at(path, "default_animation_ms"));
  if (j.contains("tracks")) {
    const std::string tp = at(path, "tracks");
    if (!j["tracks"].is_object()) fail(tp + " must be an object of file -> points");
    for (const auto& [file, points] : j["tracks"].items()) c.tracks[file] = track_text(points, at(tp, file));
  }
  if (j.contains("quests")) {
    const std::string qp = at(path, "quests");
    if (!j["quests"].is_object()) fail(qp + " must be an object");
    for (const auto& [id, q] : j["quests"].items()) {
      only(q, at(qp, id), {"started", "active", "completed"});
      QuestDecl d;
      if (q.contains("started")) d.started = boolean(q["started"], at(at(qp, id), "started"));
      if (q.contains("active")) d.active = boolean(q["active"], at(at(qp, id), "active"));
      if (q.contains("completed")) d.completed = boolean(q["completed"], at(at(qp, id), "completed"));
      c.quests[id] = d;
    }
  }
}

Step parse_tap_step(const json& j, const std::string& path) {
  only(j, path, {"tap_npc"});
  const std::string name = text(j["tap_npc"], at(path, "tap_npc"));
  return Step{"tap_npc", "tap_npc " + name, [name](SimLayer& sim) {
                sim.host().ui().dispatch([&] { sim.host().npc_world().tap(name); });
              }};
}

Step parse_server_step(const json& j, const std::string& path) {
  only(j, path, {"server", "result", "ticks"});
  const std::string name = text(j["server"], at(path, "server"));
  CommandOutcome outcome;
  if (j.contains("result")) {
    const std::string r = text(j["result"], at(path, "result"));
    if (r != "complete" && r != "fail") fail(at(path, "result") + " must be \"complete\" or \"fail\"");
    outcome.result = r == "fail" ? CommandOutcome::Result::fail : CommandOutcome::Result::complete;
  }
  if (j.contains("ticks")) {
    const double t = number(j["ticks"], at(path, "ticks"));
    if (t < 0 || t != static_cast<double>(static_cast<int>(t))) fail(at(path, "ticks") + " must be an integer of at least 0");
    outcome.ticks = static_cast<int>(t);
  }
  const bool ok = outcome.result == CommandOutcome::Result::complete;
  return Step{"server", "server " + name + (ok ? " completes" : " fails") + " after " + std::to_string(outcome.ticks) + " ticks",
              [name, outcome](SimLayer& sim) { sim.host().host_config().commands[name] = outcome; }};
}

Step parse_wagon_step(const json& j, const std::string& path) {
  only(j, path, {"wagon"});
  const std::string where = text(j["wagon"], at(path, "wagon"));
  if (where != "away" && where != "at_station") fail(at(path, "wagon") + " must be \"away\" or \"at_station\"");
  return Step{"wagon", "wagon " + where, [where](SimLayer& sim) {
                sim.host().host_config().npc.wagon_on_station = where == "at_station";
                sim.journal().add(std::string("order board wagon ") + (where == "away" ? "leaves its station" : "is back at its station"));
              }};
}

}  // namespace moravale::sim
