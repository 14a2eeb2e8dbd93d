/*
 * Fills the host's task-quest setup from JSON and builds the steps that later act on it. Readers
 * walk a JSON value together with its path, so that `fail` can name the exact spot; the lines
 * after a `fail` count on it not returning. Step parsers check their values and capture them by
 * value, and the returned lambdas do the work once a SimLayer exists. A lambda looks up game and
 * host objects when it runs, and a missing one is journaled instead of stopping the run. The last
 * function joins these tables with those of three sibling parts.
 */
#include "sim/quests/quests_scenario.h"

#include <string>

#include "core/layer.h"
#include "sim/json_fields.h"
#include "sim/quests/board_scenario.h"
#include "sim/quests/quests_guide_scenario.h"
#include "sim/quests/quests_host.h"
#include "sim/quests/story_scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// JSON object keys are strings, so the key text is itself parsed as JSON: "101" becomes 101. The
// `false` argument turns off exceptions, so text such as "abc" or "" yields a discarded value,
// which is not a number and ends in `fail` with the path.
double id_of(const std::string& key, const std::string& path) {
  const json v = json::parse(key, nullptr, false);
  if (!v.is_number()) fail(path + ": the key must be a quest id (a number)");
  return v.get<double>();
}

// Gives each element its own path, so a bad third entry is reported by its index and not just by
// the list's name. An empty array is accepted and gives an empty list.
std::vector<double> numbers(const json& v, const std::string& path) {
  if (!v.is_array()) fail(path + " must be an array of numbers");
  std::vector<double> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(number(v[i], element(path, i)));
  return out;
}

// Fills a goal that the caller has already placed in the record. The key list handed to `Fields`
// and the reads below belong together: a new goal field needs an entry in both.
void read_goal(const json& j, const std::string& path, host::QuestGoal& g) {
  const Fields f(j, path,
                 {"completed", "progress", "count", "object_type", "object_klass", "object_action",
                  "icon_path", "description", "unlock_cost", "room_id", "cluster_id"});
  f.get("completed", g.completed);
  f.get("progress", g.progress);
  f.get("count", g.count);
  f.get("object_type", g.object_type);
  f.get("object_klass", g.object_klass);
  f.get("object_action", g.object_action);
  f.get("icon_path", g.icon_path);
  f.get("description", g.description);
  f.get("unlock_cost", g.unlock_cost);
  f.get("room_id", g.room_id);
  f.get("cluster_id", g.cluster_id);
}

// Builds the whole list before returning it, so the caller's script is replaced in one assignment.
// The order of the array is kept as the order of the lines.
std::vector<host::QuestScriptLine> script_of(const json& v, const std::string& path) {
  if (!v.is_array()) fail(path + " must be an array of lines");
  std::vector<host::QuestScriptLine> lines;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string p = element(path, i);
    const Fields f(v[i], p, {"name", "text"});
    host::QuestScriptLine line;
    f.get("name", line.name);
    f.get("text", line.text);
    lines.push_back(std::move(line));
  }
  return lines;
}

// Fills the record in place. Goals and prerequisites are appended to what `q` holds, while the two
// scripts are replaced. The quest's id is not among the keys, because `read_quests` takes it from
// the key of the `records` object.
void read_record(const json& j, const std::string& path, host::NpcOrderQuest& q) {
  const Fields f(j, path,
                 {"active",
                  "completed",
                  "check_reuieres",
                  "not_available_by_not_using_social_mechanics",
                  "is_state_npc",
                  "target_npc",
                  "target_animation",
                  "target_track",
                  "npc_pos",
                  "description",
                  "name",
                  "sort_order",
                  "is_active_by_time",
                  "end_date_time",
                  "target_npc_text",
                  "goals",
                  "requires",
                  "rewards",
                  "pre_script",
                  "post_script"});
  f.get("active", q.active);
  f.get("completed", q.completed);
  f.get("check_reuieres", q.check_reuieres);
  f.get("not_available_by_not_using_social_mechanics",
        q.not_available_by_not_using_social_mechanics);
  f.get("is_state_npc", q.is_state_npc);
  f.get("target_npc", q.target_npc);
  f.get("target_animation", q.target_animation);
  f.get("target_track", q.target_track);
  if (const json* v = f.find("npc_pos")) {
    // The size has to be checked before the three elements are indexed. Without the key the
    // position stays as it was in the record.
    const std::vector<double> p = numbers(*v, f.path("npc_pos"));
    if (p.size() != 3) fail(f.path("npc_pos") + " must be [x, y, z]");
    q.npc_pos = std::array<double, 3>{p[0], p[1], p[2]};
  }
  f.get("description", q.description);
  f.get("name", q.name);
  f.get("sort_order", q.sort_order);
  f.get("is_active_by_time", q.is_active_by_time);
  f.get("end_date_time", q.end_date_time);
  f.get("target_npc_text", q.target_npc_text);
  if (const json* v = f.find("goals")) {
    if (!v->is_array()) fail(f.path("goals") + " must be an array of goals");
    for (std::size_t i = 0; i < v->size(); ++i) {
      // The goal is created first and then filled through the reference. Its place in the array
      // becomes the index that the `quest_goal` step uses, so reordering goals in a scenario
      // changes what `"goal": 0` means.
      read_goal((*v)[i], element(f.path("goals"), i), q.goals.emplace_back());
    }
  }
  if (const json* v = f.find("requires")) {
    if (!v->is_array()) fail(f.path("requires") + " must be an array");
    for (std::size_t i = 0; i < v->size(); ++i) {
      const Fields r((*v)[i], element(f.path("requires"), i), {"type", "klass", "level"});
      // The JSON key is `requires`, which is a keyword in C++20, so the field has another name.
      // The reference holds just for this pass, as the next `emplace_back` may move the vector's
      // elements.
      host::QuestRequire& req = q.prerequisites.emplace_back();
      r.get("type", req.type);
      r.get("klass", req.klass);
      r.get("level", req.level);
    }
  }
  if (const json* v = f.find("rewards")) {
    // The rolls of the action "complete", each a list of items.
    if (!v->is_array()) fail(f.path("rewards") + " must be an array of rolls");
    // Engages the optional before the loop, so `"rewards": []` gives a present but empty list,
    // which differs from leaving the key out. For example, [[{"type_name": "gold", "min_quantity":
    // 5}], []] gives two rolls, the first with one item and the second with none.
    auto& rolls = q.complete_rolls.emplace();
    for (std::size_t i = 0; i < v->size(); ++i) {
      const std::string p = element(f.path("rewards"), i);
      if (!(*v)[i].is_array()) fail(p + " must be an array of items");
      auto& roll = rolls.emplace_back();
      for (std::size_t k = 0; k < (*v)[i].size(); ++k) {
        const Fields it((*v)[i][k], element(p, k), {"type_name", "min_quantity"});
        host::QuestRewardItem& item = roll.emplace_back();
        it.get("type_name", item.type_name);
        it.get("min_quantity", item.min_quantity);
      }
    }
  }
  if (const json* v = f.find("pre_script")) q.pre_script = script_of(*v, f.path("pre_script"));
  if (const json* v = f.find("post_script")) q.post_script = script_of(*v, f.path("post_script"));
}

// Reads the section key by key; a key that is left out keeps whatever the config already holds.
void read_quests(const json& v, const std::string& path, HostConfig& c) {
  const Fields f(
      v, path,
      {"list", "daily", "records", "goals_done", "no_complete_command", "cluster_unlocks"});
  QuestsConfig& q = c.quests;
  if (const json* l = f.find("list")) q.list = numbers(*l, f.path("list"));
  if (const json* l = f.find("daily")) q.daily = numbers(*l, f.path("daily"));
  if (const json* r = f.find("records")) {
    require_object(*r, f.path("records"));
    for (const auto& [key, record] : r->items()) {
      const std::string p = child(f.path("records"), key);
      const double id = id_of(key, p);
      // Creates the record when the id is new, and the reference lets `read_record` fill it inside
      // the map without a copy.
      host::NpcOrderQuest& quest = q.records[id];
      quest.id = id;
      read_record(record, p, quest);
    }
  }
  if (const json* l = f.find("goals_done")) {
    for (double id : numbers(*l, f.path("goals_done"))) q.goals_done.insert(id);
  }
  if (const json* l = f.find("no_complete_command")) {
    for (double id : numbers(*l, f.path("no_complete_command"))) q.no_complete_command.insert(id);
  }
  if (const json* m = f.find("cluster_unlocks")) {
    // Three cases are kept apart: null clears the optional, {} leaves an engaged but empty map,
    // and a missing key leaves the config's value untouched.
    if (m->is_null()) {
      q.cluster_unlocks.reset();
    } else {
      require_object(*m, f.path("cluster_unlocks"));
      auto& unlocks = q.cluster_unlocks.emplace();
      for (const auto& [key, type] : m->items()) {
        const std::string p = child(f.path("cluster_unlocks"), key);
        unlocks[id_of(key, p)] = string(type, p);
      }
    }
  }
}

// The reader gets the whole `HostConfig` and picks the `quests` member itself.
constexpr HostKey kHostKeys[] = {
    {"quests", read_quests},
};

// --- The steps.

Step parse_update_step(const json& j, const std::string& path) {
  // The value is only checked for its type; the presence of the key is what makes the step.
  const Fields f(j, path, {"update_quests"});
  boolean(j.at("update_quests"), f.path("update_quests"));
  return Step{"update_quests", "update_quests", [](SimLayer& sim) {
                const auto quests = sim.layer().game().npc_order_new_quests;
                if (!quests) {
                  sim.journal().add("update_quests -> no npc_order_new_quests");
                  return;
                }
                // The inner lambda borrows the local `quests` by reference, so it has to run
                // before `dispatch` returns.
                sim.host().ui().dispatch([&] { quests->update_quests(); });
              }};
}

// {"quest_goal": 101, "goal": 0, "progress": 3, "completed": true} changes a
// goal; {"quest_goal": 101, "check_reuieres": true} the prerequisites;
// {"quest_goal": 101, "active": true} starts the quest on the server (a
// daily quest begins) or stops it.
Step parse_quest_goal_step(const json& j, const std::string& path) {
  const Fields f(j, path,
                 {"quest_goal", "goal", "progress", "completed", "check_reuieres", "active"});
  const double id = number(j.at("quest_goal"), f.path("quest_goal"));
  // An optional is needed because 0 is a valid goal index and cannot also mean "no goal given".
  std::optional<int> goal;
  if (f.find("goal")) {
    int g = 0;
    f.get("goal", g, 0);
    goal = g;
  }
  std::optional<double> progress;
  f.get("progress", progress);
  std::optional<bool> completed;
  f.get("completed", completed);
  std::optional<bool> requires_met;
  f.get("check_reuieres", requires_met);
  std::optional<bool> active;
  f.get("active", active);
  if (!goal && (progress || completed)) fail(path + ": progress and completed need a goal");
  // Builds the step's text in a fixed order, whatever the order of keys in the JSON. With
  // "active": false and "check_reuieres": true the id is followed by " not active requires met".
  std::string line = "quest_goal " + script::number_to_text(id);
  if (active) line += *active ? " active" : " not active";
  if (requires_met) line += *requires_met ? " requires met" : " requires not met";
  if (goal) line += " goal " + std::to_string(*goal);
  if (progress) line += " progress " + script::number_to_text(*progress);
  if (completed) line += *completed ? " completed" : " not completed";
  return Step{"quest_goal", line,
              [id, goal, progress, completed, requires_met, active](SimLayer& sim) {
                SimTaskQuests& quests = sim.host().task_quests();
                const host::NpcOrderQuest* quest = quests.get_quest_by(id);
                // Checked before `change` is called, so a step that misses alters nothing. With
                // two goals, index 2 fails as 2 >= 2; a negative index turns into a huge unsigned
                // number in the cast and fails too.
                if (!quest || (goal && static_cast<std::size_t>(*goal) >= quest->goals.size())) {
                  sim.journal().add("quest_goal -> no such quest or goal");
                  return;
                }
                host::NpcOrderQuest& q = quests.change(id);
                if (active) q.active = *active;
                if (requires_met) q.check_reuieres = *requires_met;
                // Steps that set just the quest's own flags end here. The parser has already
                // refused `progress` or `completed` without a goal, so nothing is dropped
                // silently.
                if (!goal) return;
                host::QuestGoal& g = q.goals[static_cast<std::size_t>(*goal)];
                if (progress) g.progress = progress;
                if (completed) g.completed = *completed;
              }};
}

// {"player_gold": 20}: the player's gold becomes 20 (bought elsewhere).
Step parse_player_gold_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"player_gold"});
  const double gold = number(j.at("player_gold"), f.path("player_gold"));
  // Refused while parsing, before any step has run; 0 is allowed.
  if (gold < 0) fail(f.path("player_gold") + " must be 0 or more");
  // The lambda overwrites the balance and does not add to it: with 50 gold held, a step of 20
  // leaves 20.
  return Step{"player_gold", "player gold " + script::number_to_text(gold),
              [gold](SimLayer& sim) { sim.host().host_config().rewards["gold"] = gold; }};
}

// The parsers read their own key with `j.at` and no check for its presence, so a row's key must be
// the one its parser asks for.
constexpr StepKind kSteps[] = {
    {"update_quests", parse_update_step},
    {"quest_goal", parse_quest_goal_step},
    {"player_gold", parse_player_gold_step},
};

// The folder's other parts, after this file's rows.
constexpr ScenarioPart kParts[] = {quests_guide_scenario, board_scenario, story_scenario};

}  // namespace

// The tables have static storage, so the result may refer to them after this function returns.
ScenarioKinds quests_scenario() { return {kSteps, kHostKeys, {}, kParts}; }

}  // namespace moravale::sim
