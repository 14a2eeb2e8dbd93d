/*
 * Reads the `story_quests` host section into `StoryConfig` and parses the steps that exercise the
 * story quests. The section is table-driven: binding tables pair a key with a reader, and nested
 * objects have tables of their own. Two steps change the simulated server's quests directly, while
 * the `story` step calls the game's `NpcOrderQuests` through a table of named calls and journals
 * what the answering ones return. Arguments are checked during parsing, and the game's module is
 * looked up when the step runs.
 */
#include "sim/quests/story_scenario.h"

#include <string>

#include "core/layer.h"
#include "core/services/character.h"
#include "quests/story_quests.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

std::string text(double d) { return script::number_to_text(d); }
std::string flag(bool b) { return b ? "true" : "false"; }

std::vector<double> numbers(const json& v, const std::string& path) {
  if (!v.is_array()) fail(path + " must be an array of numbers");
  std::vector<double> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(number(v[i], element(path, i)));
  return out;
}

// Shared loop for arrays of objects. A `T` is default-constructed, filled by `read` with its
// element's path, then moved into the result, so a field whose key is left out keeps the type's
// default. The caller's vector is assigned only after the whole array has been read.
template <class T, class Read>
std::vector<T> objects(const json& v, const std::string& path, Read read) {
  if (!v.is_array()) fail(path + " must be an array of objects");
  std::vector<T> out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    T item;
    read(v[i], element(path, i), item);
    out.push_back(std::move(item));
  }
  return out;
}

// --- A quest record.

template <auto Member>
void opt_number(const json& v, const std::string& path, host::StoryQuestRequire& out) {
  // The field is a template argument, so each instantiation is a plain function with the signature
  // a binding table needs, and one body serves `level`, `value` and `cluster_id`.
  out.*Member = number(v, path);
}

// A new requirement field becomes readable by adding a row here. The three numeric fields go
// through `opt_number`, the others through the general `member` reader.
constexpr Binding<host::StoryQuestRequire> kRequireKeys[] = {
    {"type", member<&host::StoryQuestRequire::type>},
    {"klass", member<&host::StoryQuestRequire::klass>},
    {"level", opt_number<&host::StoryQuestRequire::level>},
    {"value", opt_number<&host::StoryQuestRequire::value>},
    {"cluster_id", opt_number<&host::StoryQuestRequire::cluster_id>},
    {"complete", member<&host::StoryQuestRequire::complete>},
};

constexpr Binding<host::StoryQuestGoal> kGoalKeys[] = {
    {"object_type", member<&host::StoryQuestGoal::object_type>},
    {"object_klass", member<&host::StoryQuestGoal::object_klass>},
    {"count", member<&host::StoryQuestGoal::count>},
    {"completed", member<&host::StoryQuestGoal::completed>},
};

constexpr Binding<host::StoryScriptLine> kLineKeys[] = {
    {"name", member<&host::StoryScriptLine::name>},
    {"text", member<&host::StoryScriptLine::text>},
};

constexpr Binding<host::StoryRewardItem> kRewardItemKeys[] = {
    {"type_name", member<&host::StoryRewardItem::type_name>},
    {"min_quantity", member<&host::StoryRewardItem::min_quantity>},
};

// Reads the inner array of a roll. It stands before `kRollKeys` because that table takes its
// address.
void read_reward_items(const json& v, const std::string& path, host::StoryRewardRoll& out) {
  out.items = objects<host::StoryRewardItem>(
      v, path, [](const json& j, const std::string& p, host::StoryRewardItem& item) {
        read_object(j, p, kRewardItemKeys, item);
      });
}

// A roll is an object with a name and items here, unlike the task quests, where a roll is a bare
// array of items.
constexpr Binding<host::StoryRewardRoll> kRollKeys[] = {
    {"name", member<&host::StoryRewardRoll::name>},
    {"items", read_reward_items},
};

// Serves `pre_script`, `post_script` and the lists inside `script_fields`, so the three accept the
// same line format.
std::vector<host::StoryScriptLine> lines(const json& v, const std::string& path) {
  return objects<host::StoryScriptLine>(
      v, path, [](const json& j, const std::string& p, host::StoryScriptLine& line) {
        read_object(j, p, kLineKeys, line);
      });
}

using Q = host::StoryQuestRecord;

void read_pos(const json& v, const std::string& path, Q& q) {
  const std::vector<double> p = numbers(v, path);
  // Two coordinates here, where a task quest's `npc_pos` takes three. The check must come before
  // the indexing below.
  if (p.size() != 2) fail(path + " must be [x, y]");
  q.npc_pos = host::Point{p[0], p[1]};
}

// Assigns a new vector, so the requirements are replaced and not appended to.
void read_requires(const json& v, const std::string& path, Q& q) {
  q.requirements = objects<host::StoryQuestRequire>(
      v, path, [](const json& j, const std::string& p, host::StoryQuestRequire& r) {
        read_object(j, p, kRequireKeys, r);
      });
}

void read_goals(const json& v, const std::string& path, Q& q) {
  q.goals = objects<host::StoryQuestGoal>(
      v, path, [](const json& j, const std::string& p, host::StoryQuestGoal& g) {
        read_object(j, p, kGoalKeys, g);
      });
}

void read_pre(const json& v, const std::string& path, Q& q) { q.pre_script = lines(v, path); }
void read_post(const json& v, const std::string& path, Q& q) { q.post_script = lines(v, path); }

void read_script_fields(const json& v, const std::string& path, Q& q) {
  require_object(v, path);
  // The names inside this object are free; each one maps to its own list of lines. An entry
  // {"extra": [{"name": "a", "text": "b"}]} stores one line under "extra".
  for (const auto& [name, item] : v.items()) q.script_fields[name] = lines(item, child(path, name));
}

void read_rewards(const json& v, const std::string& path, Q& q) {
  // Null clears the rolls, whereas [] stores an empty list, so a quest without rewards data and
  // one with zero rolls stay distinguishable.
  if (v.is_null()) {
    q.reward_rolls.reset();
    return;
  }
  q.reward_rolls = objects<host::StoryRewardRoll>(
      v, path, [](const json& j, const std::string& p, host::StoryRewardRoll& roll) {
        read_object(j, p, kRollKeys, roll);
      });
}

// There is no `id` row: the id comes from the quest's key in the `quests` object, so a record
// cannot disagree with the key it is stored under.
constexpr Binding<Q> kQuestKeys[] = {
    {"active", member<&Q::active>},
    {"completed", member<&Q::completed>},
    {"target_npc", member<&Q::target_npc>},
    {"board_npc", member<&Q::board_npc>},
    {"target_animation", member<&Q::target_animation>},
    {"npc_pos", read_pos},
    {"target_track", member<&Q::target_track>},
    {"hint", member<&Q::hint>},
    {"description", member<&Q::description>},
    {"is_state_npc", member<&Q::is_state_npc>},
    {"requires", read_requires},
    {"goals", read_goals},
    {"pre_script", read_pre},
    {"post_script", read_post},
    {"script_fields", read_script_fields},
    {"rewards", read_rewards},
};

// --- The section.

void read_quests(const json& v, const std::string& path, StoryConfig& c) {
  require_object(v, path);
  for (const auto& [name, item] : v.items()) {
    const std::string p = child(path, name);
    char* end = nullptr;
    const double id = std::strtod(name.c_str(), &end);
    // `strtod` stops at the first character it cannot use, so the whole key was a number only if
    // `end` is at the terminator: "12a" stops at "a" and is refused. An empty key also leaves
    // `end` at the terminator, hence the separate test.
    if (name.empty() || *end != '\0') fail(p + ": a quest id must be a number");
    Q quest;
    quest.id = id;
    read_object(item, p, kQuestKeys, quest);
    // The record is stored only after it has been read completely, and it replaces an earlier one
    // with an equal id.
    c.quests[id] = std::move(quest);
  }
}

void read_active(const json& v, const std::string& path, StoryConfig& c) {
  // Keeps three cases apart for the host: null sets the flag and gives no list, an array fixes the
  // list, and a missing key leaves both alone so the list is derived from the quests. An empty
  // array is a fixed empty list and does not fall back to deriving.
  c.no_active_list = v.is_null();
  if (!v.is_null()) c.active = numbers(v, path);
}

// Follows the same three cases as `read_active`, for the list of all quests.
void read_all(const json& v, const std::string& path, StoryConfig& c) {
  c.no_all_list = v.is_null();
  if (!v.is_null()) c.all = numbers(v, path);
}

void read_presets(const json& v, const std::string& path, StoryConfig& c) {
  c.presets = numbers(v, path);
}

// Once set, this list overrides the host's search through the quests' requirements, so later quest
// completions no longer affect that answer.
void read_unfinished(const json& v, const std::string& path, StoryConfig& c) {
  c.unfinished_presets = numbers(v, path);
}

void read_board(const json& v, const std::string& path, StoryConfig& c) {
  const std::vector<double> r = numbers(v, path);
  // `SimStory::get_screen_rect` indexes these four numbers without a check, so this is where their
  // count is guaranteed.
  if (r.size() != 4) fail(path + " must be [x, y, w, h]");
  c.orders_board = r;
}

void read_unlock_levels(const json& v, const std::string& path, StoryConfig& c) {
  for (const auto& [name, level] : number_map(v, path)) {
    char* end = nullptr;
    const double id = std::strtod(name.c_str(), &end);
    // The same whole-key test as for quest ids: trailing characters and an empty key are refused.
    if (name.empty() || *end != '\0') fail(child(path, name) + ": a cluster id must be a number");
    c.cluster_unlock_levels[id] = level;
  }
}

// The readers for `active` and `all` handle null themselves, so they must not be swapped for a
// plain list reader.
constexpr Binding<StoryConfig> kStoryKeys[] = {
    {"mechanic", member<&StoryConfig::mechanic>},
    {"quests", read_quests},
    {"active", read_active},
    {"all", read_all},
    {"presets", read_presets},
    {"unfinished_presets", read_unfinished},
    {"orders_board", read_board},
    {"cluster_unlock_levels", read_unlock_levels},
};

// `section` ties the key table to the `story` member, so the readers above receive a `StoryConfig`
// and never see the rest of the host's configuration.
constexpr HostKey kHostKeys[] = {
    {"story_quests", section<kStoryKeys, &HostConfig::story>},
};

// --- The steps.

Step parse_quest_step(const json& j, const std::string& path) {
  // Both flags are optional, and one that is left out stays as it is on the quest. The step's text
  // names just the id; the resulting flags appear in the journal line of `set_quest_state`, which
  // also creates a quest the host lacks.
  const Fields f(j, path, {"story_quest", "active", "completed"});
  const double id = number(j.at("story_quest"), f.path("story_quest"));
  std::optional<bool> active;
  std::optional<bool> completed;
  f.get("active", active);
  f.get("completed", completed);
  return Step{"story_quest", "story_quest " + text(id), [id, active, completed](SimLayer& sim) {
                sim.host().sim_story().set_quest_state(id, active, completed);
              }};
}

Step parse_goal_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"story_goal", "klass"});
  const double id = number(j.at("story_goal"), f.path("story_goal"));
  // Read with `at`, so the klass is required. It is captured by value because the step runs after
  // the JSON has been parsed.
  const std::string klass = string(j.at("klass"), f.path("klass"));
  return Step{"story_goal", "story_goal " + text(id) + " " + klass,
              [id, klass](SimLayer& sim) { sim.host().sim_story().complete_goal(id, klass); }};
}

using Quests = quests::NpcOrderQuests;

// One caller's question or call: what runs, with the step's values.
struct StoryCall {
  // The value of the step's `story` key that selects this row, also shown in the step's text.
  std::string_view name;
  // A plain function pointer, so the rows must be lambdas without captures; what they need comes
  // in through the parameters.
  void (*run)(Quests& q, Journal& journal, const json& args);
};

// Does no path reporting of its own, because `parse_story_step` has already checked that the
// number is there.
double num(const json& args, std::string_view key) {
  return args.at(std::string(key)).get<double>();
}

// Writes the log as one line, in the order `quests_list` gives. The state is printed as the number
// behind its enum, so reordering that enum changes the journal.
void journal_list(Journal& journal, Quests& q) {
  std::string line = "story_quests quests_list {";
  bool first = true;
  for (const quests::StoryLogEntry& e : q.quests_list()) {
    if (!first) line += ", ";
    first = false;
    line += text(e.id) + ":state=" + text(static_cast<int>(e.state)) + ",level=" + text(e.level);
  }
  journal.add(line + "}");
}

constexpr StoryCall kCalls[] = {
    {"update_quests", [](Quests& q, Journal&, const json&) { q.update_quests(); }},
    {"update_needing_quests", [](Quests& q, Journal&, const json&) { q.update_needing_quests(); }},
    {"reset_need_show_map",
     [](Quests& q, Journal& journal, const json&) {
       q.reset_need_show_map();
       // The flag is read back after the reset, so the journal shows the state that the call left
       // behind.
       journal.add("story_quests need_show_map=" + flag(q.need_show_map()));
     }},
    {"fill_quests",
     [](Quests& q, Journal& journal, const json&) {
       q.fill_quests();
       // `fill_quests` has no result that is used here; the list is journaled afterwards to make
       // its effect visible.
       journal_list(journal, q);
     }},
    {"get_list_npc_orders_on_board",
     [](Quests& q, Journal& journal, const json&) {
       std::string line = "story_quests get_list_npc_orders_on_board -> {";
       bool first = true;
       for (const quests::StoryQuickAccessEntry& e : q.get_list_npc_orders_on_board()) {
         if (!first) line += ", ";
         first = false;
         line += e.npc_type + ":on_board=" + e.is_on_board + ",ready=" + e.is_ready_to_complete +
                 ",need_tap=" + e.is_need_tap_npc + ",idx=" + text(e.idx);
       }
       journal.add(line + "}");
     }},
    {"on_npc_orders_button_pressed",
     [](Quests& q, Journal&, const json& args) {
       // The position is converted here, at run time; the parser has checked only that the key is
       // present.
       q.on_npc_orders_button_pressed(json_fields::payload(args.at("position"), "position"));
     }},
    {"on_npc_click", [](Quests& q, Journal&,
                        const json& args) { q.on_npc_click(args.at("type").get<std::string>()); }},
    {"complete_quest",
     [](Quests& q, Journal&, const json& args) {
       q.complete_quest(num(args, "quest_id"), num(args, "order_id"));
     }},
    {"get_npc_from_npc_order_persons",
     [](Quests& q, Journal& journal, const json& args) {
       const std::string type = args.at("type").get<std::string>();
       auto npc = q.get_npc_from_npc_order_persons(type);
       // No character found is an ordinary answer and is journaled as "nil".
       journal.add("story_quests get_npc_from_npc_order_persons " + type + " -> " +
                   (npc ? "character " + npc->npc_type() : std::string("nil")));
     }},
    {"board_answers",
     [](Quests& q, Journal& journal, const json&) {
       // Asks about slots 0 to 8, one journal line for each, so a run always gives nine lines.
       for (int slot = 0; slot < 9; ++slot) {
         const double quest = q.get_quest_id_by_slot_index(slot);
         journal.add("story_quests slot " + text(slot) + ": quest=" + text(quest) +
                     " cell=" + text(q.get_cell_idx(slot)));
       }
     }},
    {"order_answers",
     [](Quests& q, Journal& journal, const json& args) {
       const double order = num(args, "order_id");
       // The pair is taken apart first because its two halves go to different places in the line.
       // The reason is quoted so that an empty one remains visible.
       const auto [pending, reason] = q.is_order_pending(order);
       journal.add("story_quests order " + text(order) +
                   ": story=" + flag(q.has_not_complete_npc_order_quest(order)) +
                   " exists=" + flag(q.is_order_exists(order)) +
                   " quest=" + text(q.get_quest_id_by_order_id(order)) +
                   " pending=" + flag(pending) + " reason=\"" + reason + "\"");
     }},
    {"quest_answers",
     [](Quests& q, Journal& journal, const json& args) {
       const double id = num(args, "quest_id");
       // The items become type and count joined by "x", with commas between them: type 5 taken
       // twice, then type 7 once, reads "5x2,7x1".
       std::string items;
       for (const quests::StoryOrderItem& item : q.order_items(id)) {
         if (!items.empty()) items += ",";
         items += text(item.type_id) + "x" + text(item.count);
       }
       std::string rewards = "nil";
       if (auto r = q.order_rewards(id)) {
         // "nil" stands for no rewards at all, so it is cleared once a list exists. An existing
         // but empty list then prints as "rewards={}" and a missing one as "rewards={nil}".
         rewards.clear();
         for (const auto& [name, count] : *r) {
           if (!rewards.empty()) rewards += ",";
           rewards += name + "=" + text(count);
         }
       }
       journal.add("story_quests quest " + text(id) + ": items={" + items + "} rewards={" +
                   rewards + "} text=" + q.order_text(id).value_or("nil") +
                   " icon=" + q.get_npc_icon(id).value_or("nil") +
                   " avatar=" + q.get_order_on_board_npc_icon(id).value_or("nil") + " type=\"" +
                   q.get_npc_type_by_quest_id(id) + "\"");
     }},
};

Step parse_story_step(const json& j, const std::string& path) {
  // The accepted keys are the union of what the calls use, so an argument that the chosen call
  // does not read passes without complaint.
  const Fields f(j, path, {"story", "position", "type", "quest_id", "order_id"});
  const std::string name = string(j.at("story"), f.path("story"));
  const StoryCall* call = nullptr;
  for (const StoryCall& c : kCalls) {
    // Points into the static table, so the pointer can be captured and used long after parsing.
    if (c.name == name) call = &c;
  }
  if (!call) {
    std::string names;
    // The message is built from the table itself, so a new call appears in it without further
    // work.
    for (const StoryCall& c : kCalls) names += (names.empty() ? "" : ", ") + std::string(c.name);
    fail(f.path("story") + " must be one of " + names);
  }
  // Checked now, so a bad value is refused before the run.
  const auto need_number = [&](std::string_view key) {
    if (!f.find(key)) fail(path + ": \"" + name + "\" needs " + std::string(key));
    // Called for its check alone; the value is dropped and read again from the copied arguments at
    // run time.
    number(*f.find(key), f.path(key));
  };
  // These conditions mirror what the lambdas in `kCalls` read. A new call that takes an argument
  // needs its check here too, or a missing value would surface only in the middle of a run.
  if (name == "complete_quest") {
    need_number("quest_id");
    need_number("order_id");
  }
  if (name == "order_answers") need_number("order_id");
  if (name == "quest_answers") need_number("quest_id");
  if (name == "on_npc_click" || name == "get_npc_from_npc_order_persons") {
    if (!f.find("type")) fail(path + ": \"" + name + "\" needs type");
    string(*f.find("type"), f.path("type"));
  }
  if (name == "on_npc_orders_button_pressed" && !f.find("position")) {
    fail(path + ": \"" + name + "\" needs position");
  }
  // A full copy, because the step outlives the reference `j`.
  json args = j;
  return Step{"story", "story " + name, [call, args](SimLayer& sim) {
                // Fetched on each run of the step, since the layer is not known while parsing. A
                // layer without the module gets a journal line and the step ends there.
                auto q = quests::npc_order_quests_of(sim.layer());
                if (!q) {
                  sim.journal().add("story -> no npc_order_quests");
                  return;
                }
                // The lambda refers to `q` and the captured values by reference, so it has to run
                // before `dispatch` returns.
                sim.host().ui().dispatch([&] { call->run(*q, sim.journal(), args); });
              }};
}

constexpr StepKind kSteps[] = {
    {"story_quest", parse_quest_step},
    {"story_goal", parse_goal_step},
    {"story", parse_story_step},
};

}  // namespace

// Leaves out the further members of `ScenarioKinds`: this part brings steps and a host key but no
// sub-parts of its own.
ScenarioKinds story_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
