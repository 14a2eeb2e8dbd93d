/*
 * Reads the farm visitors' part of a scenario. The `host.npc` section goes straight into an
 * NpcConfig, and keys absent from it leave the config's values as they were. Each step parser
 * checks its JSON at once and returns a Step whose function acts on the simulation later. Tracks
 * are turned from point lists into the spline text that `parse_track_into` reads.
 */
#include "sim/npc_scenario.h"

#include <set>

#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

NpcOrderDecl order(const json& j, const std::string& path) {
  const Fields f(j, path, {"rewards", "items", "declinable", "end_time", "caption"});
  NpcOrderDecl o;
  if (const json* r = f.find("rewards")) {
    if (!r->is_object()) fail(f.path("rewards") + " must be an object of type -> min_quantity");
    // A JSON object is walked in key order, not in the order written, so the rewards come out
    // sorted by type name: `{"exp": 5, "coins": 50}` gives coins, then exp.
    for (const auto& [k, n] : r->items()) o.rewards.push_back({k, number(n, child(f.path("rewards"), k))});
  }
  f.get("items", o.items);
  f.get("declinable", o.declinable);
  f.get("end_time", o.end_time);
  f.get("caption", o.caption);
  return o;
}

std::string track_text(const json& points, const std::string& path) {
  if (!points.is_array() || points.empty()) fail(path + " must be a non-empty array of [x, y, z]");
  std::string out = "<spline>";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const json& p = points[i];
    const std::string pp = element(path, i);
    if (!p.is_array() || p.size() != 3) fail(pp + " must be [x, y, z]");
    // The format is what `parse_track_into` looks for: `pos='`, three numbers parted by
    // semicolons, and a closing single quote. The point [1, 2, 3] becomes `<point pos='1;2;3' />`.
    out += "<point pos='" + script::number_to_text(number(p[0], pp)) + ";" + script::number_to_text(number(p[1], pp)) +
           ";" + script::number_to_text(number(p[2], pp)) + "' />";
  }
  return out + "</spline>";
}

}  // namespace

void parse_npc_config(const json& j, const std::string& path, NpcConfig& c) {
  const Fields f(j, path,
                 {"orders", "new_orders", "allow_start_new_npc", "user_xml", "farm_rename_complete",
                  "gameplay_changed", "new_referral_id", "invitee_count", "max_invitees", "gold", "coins",
                  "barn_items", "wagon_on_station", "walk_speed", "animation_ms", "default_animation_ms", "tracks",
                  "quests", "crops", "seeds_growing"});
  auto orders = [&](const char* key, std::map<std::string, NpcOrderDecl>& out) {
    const json* v = f.find(key);
    if (!v) return;
    if (!v->is_object()) fail(f.path(key) + " must be an object");
    // An entry replaces the whole order of that type, so fields it leaves out take the
    // NpcOrderDecl defaults, not the values of an order set earlier.
    for (const auto& [type, o] : v->items()) out[type] = order(o, child(f.path(key), type));
  };
  orders("orders", c.orders);
  orders("new_orders", c.new_orders);
  f.get("allow_start_new_npc", c.allow_start_new_npc);
  f.get("user_xml", c.user_xml);
  f.get("farm_rename_complete", c.farm_rename_complete);
  f.get("gameplay_changed", c.gameplay_changed);
  f.get("new_referral_id", c.new_referral_id);
  f.get("invitee_count", c.invitee_count);
  f.get("max_invitees", c.max_invitees);
  f.get("gold", c.gold);
  f.get("coins", c.coins);
  f.get("barn_items", c.barn_items);
  f.get("seeds_growing", c.seeds_growing);
  if (const json* v = f.find("crops")) {
    // Adds to the crops already in the set; it does not replace them.
    for (const std::string& s : string_set(*v, f.path("crops"))) c.crops.insert(s);
  }
  f.get("wagon_on_station", c.wagon_on_station);
  if (f.find("walk_speed")) {
    f.get("walk_speed", c.walk_speed);
    // Walk times are distances divided by this pace, so zero would give an endless walk and a
    // negative pace a negative time.
    if (c.walk_speed <= 0) fail(f.path("walk_speed") + " must be above 0");
  }
  f.get("animation_ms", c.animation_ms);
  f.get("default_animation_ms", c.default_animation_ms);
  if (const json* v = f.find("tracks")) {
    const std::string tp = f.path("tracks");
    if (!v->is_object()) fail(tp + " must be an object of file -> points");
    for (const auto& [file, points] : v->items()) c.tracks[file] = track_text(points, child(tp, file));
  }
  if (const json* v = f.find("quests")) {
    const std::string qp = f.path("quests");
    if (!v->is_object()) fail(qp + " must be an object");
    for (const auto& [id, q] : v->items()) {
      const Fields qf(q, child(qp, id), {"started", "active", "completed"});
      QuestDecl d;
      qf.get("started", d.started);
      qf.get("active", d.active);
      qf.get("completed", d.completed);
      // The id stays text: `get_quest_by` writes its number with `number_to_text` and looks for
      // exactly that spelling, so an id spelled otherwise is not found in this map.
      c.quests[id] = d;
    }
  }
}

Step parse_tap_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_npc"});
  const std::string name = string(j.at("tap_npc"), f.path("tap_npc"));
  // The name is captured by value, since the step runs after this function's locals are gone.
  return Step{"tap_npc", "tap_npc " + name, [name](SimLayer& sim) {
                sim.host().ui().dispatch([&] { sim.host().npc_world().tap(name); });
              }};
}

Step parse_server_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"server", "result", "ticks"});
  const std::string name = string(j.at("server"), f.path("server"));
  CommandOutcome outcome;
  if (const json* v = f.find("result")) {
    const std::string r = string(*v, f.path("result"));
    if (r != "complete" && r != "fail") fail(f.path("result") + " must be \"complete\" or \"fail\", not \"" + r + "\"");
    outcome.result = r == "fail" ? CommandOutcome::Result::fail : CommandOutcome::Result::complete;
  }
  f.get("ticks", outcome.ticks, 0);
  const bool ok = outcome.result == CommandOutcome::Result::complete;
  // Stored under the command class's name, replacing the outcome an earlier step set for it; other
  // classes are untouched.
  return Step{"server", "server " + name + (ok ? " completes" : " fails") + " after " + std::to_string(outcome.ticks) + " ticks",
              [name, outcome](SimLayer& sim) { sim.host().host_config().commands[name] = outcome; }};
}

Step parse_wagon_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"wagon"});
  const std::string where = string(j.at("wagon"), f.path("wagon"));
  // The step below tests for one word in each place, so any other word let through here would set
  // the wagon as away but journal it as back at its station.
  if (where != "away" && where != "at_station") fail(f.path("wagon") + " must be \"away\" or \"at_station\"");
  return Step{"wagon", "wagon " + where, [where](SimLayer& sim) {
                sim.host().host_config().npc.wagon_on_station = where == "at_station";
                sim.journal().add(std::string("order board wagon ") + (where == "away" ? "leaves its station" : "is back at its station"));
              }};
}

}  // namespace moravale::sim
