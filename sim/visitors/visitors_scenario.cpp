/*
 * Turns scenario JSON into the visitors' part of the host configuration and into steps that act on
 * a running simulation. Constant tables bind keys to readers, which check a value, report a bad
 * one through `fail` with its path, and write into the declaration they are handed. The step
 * parsers check their input while parsing and return a closure that later works on the `SimLayer`.
 * Code after a `fail` counts on it not returning.
 */
#include "sim/visitors/visitors_scenario.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

void read_rewards(const json& v, const std::string& path, NpcOrderDecl& o) {
  if (!v.is_object()) fail(path + " must be an object of type -> min_quantity");
  // The list replaces the order's own (the default order has rewards).
  o.rewards.clear();
  // The JSON object keeps its keys sorted, so the rewards come out in key order, not as written:
  // wheat before corn in the scenario still gives corn first. An empty object is accepted and
  // leaves the order without rewards.
  for (const auto& [k, n] : v.items()) o.rewards.push_back({k, number(n, child(path, k))});
}

constexpr Binding<NpcOrderDecl> kOrderKeys[] = {
    {"rewards", read_rewards},
    {"items", member<&NpcOrderDecl::items>},
    {"declinable", member<&NpcOrderDecl::declinable>},
    {"end_time", member<&NpcOrderDecl::end_time>},
    {"caption", member<&NpcOrderDecl::caption>},
    {"duration", not_negative<&NpcOrderDecl::duration>},
};

// Writes the points as spline XML, one `point` element for each in the given order, with the
// coordinates joined by semicolons: [4, 2, 0] becomes pos='4;2;0'.
std::string track_text(const json& points, const std::string& path) {
  if (!points.is_array() || points.empty()) fail(path + " must be a non-empty array of [x, y, z]");
  std::string out = "<spline>";
  for (std::size_t i = 0; i < points.size(); ++i) {
    const json& p = points[i];
    const std::string pp = element(path, i);
    if (!p.is_array() || p.size() != 3) fail(pp + " must be [x, y, z]");
    out += "<point pos='" + script::number_to_text(number(p[0], pp)) + ";" +
           script::number_to_text(number(p[1], pp)) + ";" +
           script::number_to_text(number(p[2], pp)) + "' />";
  }
  return out + "</spline>";
}

// Adds to the tracks already configured: a file of the same name is replaced and the others stay,
// whereas `read_rewards` clears its list first.
void read_tracks(const json& v, const std::string& path, NpcConfig& c) {
  if (!v.is_object()) fail(path + " must be an object of file -> points");
  for (const auto& [file, points] : v.items())
    c.tracks[file] = track_text(points, child(path, file));
}

// An array of strings, in order.
std::vector<std::string> names(const json& v, const std::string& path) {
  if (!v.is_array()) fail(path + " must be an array of strings");
  std::vector<std::string> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(string(v[i], element(path, i)));
  return out;
}

void read_banned(const json& v, const std::string& path, NpcEventDecl& e) {
  e.banned = names(v, path);
}

// `null`: the manager has no visitor list for the event.
void read_event_npc(const json& v, const std::string& path, NpcEventDecl& e) {
  if (v.is_null()) {
    e.npc.reset();
  } else {
    // An empty array lands here and gives the event a visitor list with nobody in it, which is not
    // the same as `null`.
    e.npc = names(v, path);
  }
}

constexpr Binding<NpcEventDecl> kEventKeys[] = {
    {"name", member<&NpcEventDecl::name>},
    {"banned", read_banned},
    {"npc", read_event_npc},
    {"resource_npc_exists", member<&NpcEventDecl::resource_npc_exists>},
};

void read_event(const json& v, const std::string& path, NpcConfig& c) {
  // `emplace` makes a fresh event before its keys are read, so an empty object is enough for an
  // event to exist, with the defaults of `NpcEventDecl`.
  read_object(v, path, kEventKeys, c.event.emplace());
}

void read_interactive_objects(const json& v, const std::string& path, NpcConfig& c) {
  c.interactive_objects = names(v, path);
}

constexpr Binding<QuestDecl> kQuestKeys[] = {
    {"started", member<&QuestDecl::started>},
    {"active", member<&QuestDecl::active>},
    {"completed", member<&QuestDecl::completed>},
};

// The three order sections share `kOrderKeys`, so a key added there is accepted in all of them.
// `walk_speed` must be above zero because the whale's swim time is a length divided by it; the
// whale also uses the animation lengths and `barn_items` set here.
constexpr Binding<NpcConfig> kNpcKeys[] = {
    {"orders", section_map<kOrderKeys, &NpcConfig::orders>},
    {"new_orders", section_map<kOrderKeys, &NpcConfig::new_orders>},
    {"default_order", section<kOrderKeys, &NpcConfig::default_order>},
    {"allow_start_new_npc", member<&NpcConfig::allow_start_new_npc>},
    {"user_xml", member<&NpcConfig::user_xml>},
    {"farm_rename_complete", member<&NpcConfig::farm_rename_complete>},
    {"gameplay_changed", member<&NpcConfig::gameplay_changed>},
    {"new_referral_id", member<&NpcConfig::new_referral_id>},
    {"invitee_count", member<&NpcConfig::invitee_count>},
    {"max_invitees", member<&NpcConfig::max_invitees>},
    {"gold", member<&NpcConfig::gold>},
    {"coins", member<&NpcConfig::coins>},
    {"barn_items", member<&NpcConfig::barn_items>},
    {"barn_quantity", member<&NpcConfig::barn_quantity>},
    {"barn_capacity", member<&NpcConfig::barn_capacity>},
    {"market_min_level", member<&NpcConfig::market_min_level>},
    {"event", read_event},
    {"seeds_growing", member<&NpcConfig::seeds_growing>},
    {"crops", member<&NpcConfig::crops>},
    {"walk_speed", above_zero<&NpcConfig::walk_speed>},
    {"animation_ms", member<&NpcConfig::animation_ms>},
    {"default_animation_ms", member<&NpcConfig::default_animation_ms>},
    {"precomplete_ms", not_negative<&NpcConfig::precomplete_ms>},
    {"uncreatable_npc_models", member<&NpcConfig::uncreatable_npc_models>},
    {"tracks", read_tracks},
    {"quests", section_map<kQuestKeys, &NpcConfig::quests>},
    {"interactive_objects", read_interactive_objects},
};

constexpr HostKey kHostKeys[] = {
    {"npc", section<kNpcKeys, &HostConfig::npc>},
};

// --- The steps.

Step parse_tap_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_npc"});
  const std::string name = string(j.at("tap_npc"), f.path("tap_npc"));
  // The closure holds its own copy of the name, as it runs after parsing and must not depend on
  // the JSON.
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
    if (r != "complete" && r != "fail")
      fail(f.path("result") + " must be \"complete\" or \"fail\", not \"" + r + "\"");
    outcome.result = r == "fail" ? CommandOutcome::Result::fail : CommandOutcome::Result::complete;
  }
  f.get("ticks", outcome.ticks, 0);
  const bool ok = outcome.result == CommandOutcome::Result::complete;
  // Running the step sends nothing. It replaces the outcome stored for this command class, which
  // then holds until something stores another.
  return Step{
      "server",
      "server " + name + (ok ? " completes" : " fails") + " after " +
          std::to_string(outcome.ticks) + " ticks",
      [name, outcome](SimLayer& sim) { sim.host().host_config().commands[name] = outcome; }};
}

// The server's clock is set: from now on `get_server_time_sec` counts on
// from this many seconds, while the frame clock goes on as it was.
Step parse_server_time_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"server_time"});
  const double seconds = number(j.at("server_time"), f.path("server_time"));
  // Infinity equals its own floor, so the test for whole numbers alone would let it through; 1.5
  // fails because its floor is 1.
  if (!std::isfinite(seconds) || seconds < 0 || seconds != std::floor(seconds))
    fail(f.path("server_time") + " must be a whole number of seconds of at least 0");
  return Step{"server_time", "server_time " + script::number_to_text(seconds),
              [seconds](SimLayer& sim) {
                auto& host = sim.host();
                // Stored as an offset from the frame clock. With that clock at 12.7 seconds, a
                // step to 1000 stores 1000 - 12 = 988. Rounding the clock down keeps the offset
                // whole, and a target below the clock gives a negative one.
                host.host_config().server_time = seconds - std::floor(host.clock().now_seconds());
                sim.journal().add("server clock set to " + script::number_to_text(seconds));
              }};
}

// The key in each row must be the one its parser reads with `j.at`, which throws when the key is
// absent.
constexpr StepKind kSteps[] = {
    {"tap_npc", parse_tap_step},
    {"server", parse_server_step},
    {"server_time", parse_server_time_step},
};

}  // namespace

ScenarioKinds visitors_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
