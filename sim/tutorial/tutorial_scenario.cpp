/*
 * Defines the tutorial's share of the scenario format: host sections that fill HostConfig, and
 * steps that drive or question the tutorial while a scenario runs. Parsing and running are
 * separate. A parse_ function checks its JSON fields, builds the text line and returns a Step
 * whose lambda holds copies of the parsed values. When the Step runs, it calls into the tutorial
 * through the ui dispatcher or changes a quest's declaration, and queries journal their answers.
 * tutorial_scenario gathers the key tables, the step table and the two further parts for its
 * caller.
 */
#include "sim/tutorial/tutorial_scenario.h"

#include <algorithm>
#include <string>

#include "core/layer.h"
#include "core/services/tutorial.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/npc_world.h"
#include "sim/sim_layer.h"
#include "sim/tutorial/tutorial_guide_scenario.h"
#include "sim/tutorial/tutorial_kit_scenario.h"
#include "sim/tutorial/tutorial_npc_scenario.h"
#include "sim/tutorial/tutorial_stages.h"
#include "tutorial/processor.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

void read_progress_events(const json& v, const std::string& path, TutorialQuestDecl& q) {
  q.progress_events = number_map(v, path);
}

void read_total_progress(const json& v, const std::string& path, TutorialQuestDecl& q) {
  q.total_progress = number(v, path);
}

void read_goal(const json& v, const std::string& path, TutorialQuestDecl& q) {
  q.goal = number(v, path);
}

void read_next(const json& v, const std::string& path, TutorialQuestDecl& q) {
  q.next = number(v, path);
}

constexpr Binding<TutorialQuestDecl> kQuestKeys[] = {
    {"started", member<&TutorialQuestDecl::started>},
    {"active", member<&TutorialQuestDecl::active>},
    {"completed", member<&TutorialQuestDecl::completed>},
    {"requires_met", member<&TutorialQuestDecl::requires_met>},
    {"total_progress", read_total_progress},
    {"progress_events", read_progress_events},
    {"goal", read_goal},
    {"next", read_next},
};

void read_quests(const json& v, const std::string& path, TutorialConfig& c) {
  require_object(v, path);
  for (const auto& [id, q] : v.items()) {
    const std::string qp = child(path, id);
    // Indexing creates the quest, so an empty object declares one with default fields.
    // SimTutorialNpc::get_quest_by takes an id as existing only if it is in this map.
    read_object(q, qp, kQuestKeys, c.quests[number_key(id, qp, "a quest id")]);
  }
}

// A step is an object with a single key, so the list alone fixes the order and an operation can
// appear twice: [{"dialog_text": "a"}, {"dialog_text": "b"}] gives two steps.
void read_stage_steps(const json& v, const std::string& path, StageDecl& stage) {
  if (!v.is_array()) fail(path + " must be a list");
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string sp = element(path, i);
    if (!v[i].is_object() || v[i].size() != 1) fail(sp + " must be an object with one operation");
    const auto item = v[i].begin();
    // Only the operation's name is checked here; its argument is converted as it stands and gets
    // its meaning when the stage runs.
    if (!is_test_stage_op(item.key())) fail(child(sp, item.key()) + ": unknown stage operation");
    stage.steps.push_back({item.key(), payload(item.value(), child(sp, item.key()))});
  }
}

void read_texts_prefix(const json& v, const std::string& path, StageDecl& s) {
  s.texts_prefix = payload(v, path);
}

void read_texts(const json& v, const std::string& path, StageDecl& s) {
  s.texts = payload(v, path);
}

constexpr Binding<StageDecl> kStageKeys[] = {
    {"texts_prefix", read_texts_prefix},
    {"texts", read_texts},
    {"steps", read_stage_steps},
};

constexpr Binding<TutorialConfig> kTutorialKeys[] = {
    {"quests", read_quests},
    {"force_complete_completes", member<&TutorialConfig::force_complete_completes>},
    {"intro_movie_playing", member<&TutorialConfig::intro_movie_playing>},
    {"progress_window_visible", member<&TutorialConfig::progress_window_visible>},
    {"scroll_zoom_restored_after", at_least<0, &TutorialConfig::scroll_zoom_restored_after>},
    {"skip_npc_in_tutorial", member<&TutorialConfig::skip_npc_in_tutorial>},
    {"shortened_tutor", member<&TutorialConfig::shortened_tutor>},
    {"stages", section_map<kStageKeys, &TutorialConfig::stages>},
};

constexpr HostKey kHostKeys[] = {
    {"tutorial", section<kTutorialKeys, &HostConfig::tutorial>},
    {"tutorial_npc", read_tutorial_npc_config},
};

// --- The steps.

std::shared_ptr<services::Tutorial> processor(SimLayer& sim) {
  // has_game guards the game() call. A missing tutorial is journaled here, so callers can simply
  // return on null.
  auto t = sim.layer().has_game() ? sim.layer().game().tutorial : nullptr;
  if (!t) sim.journal().add("tutorial -> no tutorial");
  return t;
}

std::string flag(bool b) { return b ? "true" : "false"; }

Step parse_quest_event_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"quest_event", "count"});
  const std::string name = string(j.at("quest_event"), f.path("quest_event"));
  double count = 1;
  f.get("count", count);
  return Step{
      "quest_event", "quest_event " + name + " " + script::number_to_text(count),
      [name, count](SimLayer& sim) {
        sim.host().ui().dispatch([&] { sim.host().framework().fire_quest_event(name, count); });
      }};
}

Step parse_quest_step(const json& j, const std::string& path) {
  const Fields f(j, path,
                 {"quest", "started", "active", "completed", "requires_met", "total_progress"});
  const double id = number(j.at("quest"), f.path("quest"));
  // Optionals keep "not mentioned" apart from false or 0. {"quest": 5, "active": false} gives the
  // line "quest 5 active=false" and assigns that one field, leaving the others as they were.
  std::optional<bool> started, active, completed, requires_met;
  std::optional<double> progress;
  auto opt_bool = [&](std::string_view key, std::optional<bool>& out) {
    if (const json* v = f.find(key)) out = boolean(*v, f.path(key));
  };
  opt_bool("started", started);
  opt_bool("active", active);
  opt_bool("completed", completed);
  opt_bool("requires_met", requires_met);
  if (const json* v = f.find("total_progress")) progress = number(*v, f.path("total_progress"));
  std::string line = "quest " + script::number_to_text(id);
  auto add = [&](std::string_view key, const std::optional<bool>& b) {
    if (b) line += " " + std::string(key) + "=" + flag(*b);
  };
  add("started", started);
  add("active", active);
  add("completed", completed);
  add("requires_met", requires_met);
  if (progress) line += " total_progress=" + script::number_to_text(*progress);
  return Step{"quest", line, [=](SimLayer& sim) {
                TutorialQuestDecl& q = sim.host().tutorial().change_quest(id);
                if (started) q.started = *started;
                if (active) q.active = *active;
                if (completed) q.completed = *completed;
                if (requires_met) q.requires_met = *requires_met;
                if (progress) q.total_progress = *progress;
              }};
}

// Maps the scenario's spelling to the enum by a linear scan. Matching is exact and case-sensitive,
// and an unlisted name is an error, not a fallback to some default action.
host::kel::kel_action action_of(const std::string& name, const std::string& path) {
  using A = host::kel::kel_action;
  static constexpr std::pair<std::string_view, A> kActions[] = {
      {"action_click", A::action_click},
      {"action_enter_house", A::action_enter_house},
      {"action_put", A::action_put},
      {"action_pick", A::action_pick},
      {"action_accelerate", A::action_accelerate},
      {"action_show_craft_menu", A::action_show_craft_menu},
      {"action_complete_building", A::action_complete_building},
  };
  for (const auto& [n, a] : kActions) {
    if (n == name) return a;
  }
  // fail must not return, since no value follows it.
  fail(path + ": unknown action '" + name + "'");
}

// Has to agree with the chain of comparisons in parse_ask_step. The last branch there has no
// comparison and answers is_npc_dialog_opened, so a name added only here would journal that answer
// under the new query's name.
constexpr std::string_view kQueries[] = {
    "is_action_allowed",
    "is_cluster_allowed",
    "is_bubble_element_allowed",
    "is_interactive_object_allowed",
    "is_npc_action_allowed",
    "has_enabled_cells",
    "get_enabled_cells",
    "get_need_enabled_cells",
    "get_magnet_effect_rate",
    "is_block_not_allowed_action_between_quests",
    "use_game_npc",
    "is_active",
    "is_npc_dialog_opened",
    "need_hold",
};

// Accepts the arguments of all queries at once: a field the chosen query does not use is still
// parsed, then plays no part in the answer. The query name is checked while parsing, so a misspelt
// one is reported before this step could run.
Step parse_ask_step(const json& j, const std::string& path) {
  const Fields f(j, path,
                 {"ask_tutorial", "object", "action", "cluster", "tag", "object_type", "type"});
  const std::string query = string(j.at("ask_tutorial"), f.path("ask_tutorial"));
  if (std::ranges::find(kQueries, query) == std::end(kQueries))
    fail(f.path("ask_tutorial") + ": unknown query '" + query + "'");
  script::Value object;
  if (const json* v = f.find("object")) object = payload(*v, f.path("object"));
  std::string action_name = "action_click", tag, object_type, type;
  f.get("action", action_name);
  f.get("tag", tag);
  f.get("object_type", object_type);
  f.get("type", type);
  // Resolved for every query, so {"ask_tutorial": "is_active", "action": "jump"} fails although
  // is_active takes no action. Without the key, action_click is used.
  const host::kel::kel_action action = action_of(action_name, f.path("action"));
  double cluster = 0;
  f.get("cluster", cluster);
  std::string line = "ask_tutorial " + query;
  if (!object.is_nil()) line += " object=" + describe(object);
  // From here on an argument appears in the line only for the query that uses it:
  // is_cluster_allowed with cluster 3 reads "ask_tutorial is_cluster_allowed cluster=3".
  if (query == "is_action_allowed") line += " action=" + action_name;
  if (query == "is_cluster_allowed") line += " cluster=" + script::number_to_text(cluster);
  if (query == "is_bubble_element_allowed") line += " tag=" + tag + " object_type=" + object_type;
  if (query == "use_game_npc") line += " type=" + type;
  // Capturing by value matters because the strings above are locals and the step runs after this
  // function has returned.
  return Step{"ask_tutorial", line, [=](SimLayer& sim) {
                auto t = processor(sim);
                if (!t) return;
                std::string answer;
                // The callback fills answer by reference and the journal line below reads it, so
                // dispatch has to finish the call before it returns.
                sim.host().ui().dispatch([&] {
                  if (query == "is_action_allowed") {
                    answer = flag(t->is_action_allowed(object, action));
                  } else if (query == "is_cluster_allowed") {
                    answer = describe(t->is_cluster_allowed(cluster));
                  } else if (query == "is_bubble_element_allowed") {
                    answer = flag(t->is_bubble_element_allowed(tag, object_type));
                  } else if (query == "is_interactive_object_allowed") {
                    answer = flag(t->is_interactive_object_allowed(object));
                  } else if (query == "is_npc_action_allowed") {
                    answer = flag(t->is_npc_action_allowed(object));
                  } else if (query == "has_enabled_cells") {
                    answer = flag(t->has_enabled_cells());
                  } else if (query == "get_enabled_cells") {
                    // A rectangle becomes x,y,w,h, with a space between rectangles: (1, 2, 3, 4)
                    // and (5, 6, 7, 8) give "1,2,3,4 5,6,7,8".
                    for (const host::Rect& r : t->get_enabled_cells()) {
                      answer += (answer.empty() ? "" : " ") + script::number_to_text(r.x) + "," +
                                script::number_to_text(r.y) + "," + script::number_to_text(r.w) +
                                "," + script::number_to_text(r.h);
                    }
                    if (answer.empty()) answer = "none";
                  } else if (query == "get_need_enabled_cells") {
                    answer = flag(t->get_need_enabled_cells());
                  } else if (query == "get_magnet_effect_rate") {
                    answer = script::number_to_text(t->get_magnet_effect_rate());
                  } else if (query == "is_block_not_allowed_action_between_quests") {
                    answer = flag(t->is_block_not_allowed_action_between_quests());
                  } else if (query == "use_game_npc") {
                    answer = flag(t->use_game_npc(type));
                  } else if (query == "is_active") {
                    answer = flag(t->is_active());
                  } else if (query == "need_hold") {
                    answer = flag(t->need_hold());
                  } else {
                    answer = flag(t->is_npc_dialog_opened());
                  }
                });
                sim.journal().add("tutorial." + query + " -> " + answer);
              }};
}

// Entry points a scenario may call by name. Both settings entries share the final branch of
// parse_tutorial_step, so a new name needs a branch of its own before that one.
constexpr std::string_view kEntryPoints[] = {
    "set_pause", "unset_pause", "update_cheat_hole", "disable_by_settings", "enable_by_settings",
};

Step parse_tutorial_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tutorial"});
  const std::string entry = string(j.at("tutorial"), f.path("tutorial"));
  if (std::ranges::find(kEntryPoints, entry) == std::end(kEntryPoints))
    fail(f.path("tutorial") + ": unknown entry point '" + entry + "'");
  return Step{"tutorial", "tutorial " + entry, [entry](SimLayer& sim) {
                auto t = processor(sim);
                if (!t) return;
                sim.host().ui().dispatch([&] {
                  if (entry == "set_pause") {
                    t->set_pause();
                  } else if (entry == "unset_pause") {
                    t->unset_pause();
                  } else if (entry == "update_cheat_hole") {
                    t->update_cheat_hole();
                  } else {
                    // disable_by_settings passes true and enable_by_settings false; the other
                    // three names are handled above.
                    t->set_disabled_by_settings(entry == "disable_by_settings");
                  }
                });
              }};
}

Step parse_tap_tutorial_npc(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_tutorial_npc"});
  const std::string name = string(j.at("tap_tutorial_npc"), f.path("tap_tutorial_npc"));
  return Step{"tap_tutorial_npc", "tap_tutorial_npc " + name, [name](SimLayer& sim) {
                // npc() is called on the concrete Processor, hence the cast. A null pointer passes
                // through the cast unchanged, and processor has already journaled that case.
                auto t = std::dynamic_pointer_cast<tutorial::Processor>(processor(sim));
                if (!t) return;
                auto it = t->npc().find(name);
                // Three cases leave object null and end as "nothing to tap": no entry of that
                // name, an entry whose npc is empty, and an object that is not a SimNpcObject. The
                // end() test comes first because the other two read through the iterator.
                auto object =
                    it == t->npc().end() || !it->second.npc
                        ? nullptr
                        : std::dynamic_pointer_cast<SimNpcObject>(it->second.npc->object());
                if (!object) {
                  sim.journal().add("tap_tutorial_npc " + name + " -> nothing to tap");
                  return;
                }
                bool tapped = false;
                // The result of tap tells the two outcomes apart: false is journaled as a
                // character without a tap callback.
                sim.host().ui().dispatch([&] { tapped = object->tap(); });
                sim.journal().add("tap_tutorial_npc " + name +
                                  (tapped ? " -> tapped" : " -> no tap callback"));
              }};
}

// Pairs a step's key with its parser. The key equals the field the parser reads with j.at, so
// renaming one means renaming the other.
constexpr StepKind kSteps[] = {
    {"quest_event", parse_quest_event_step},
    {"quest", parse_quest_step},
    {"ask_tutorial", parse_ask_step},
    {"tutorial", parse_tutorial_step},
    {"tap_tutorial_npc", parse_tap_tutorial_npc},
    {"tutorial_block", parse_tutorial_block_step},
    {"server_tutorial_block", parse_server_tutorial_block_step},
    {"set_offline", parse_set_offline_step},
    {"subject_system_dialog", parse_subject_system_dialog_step},
};

// The folder's other parts, after this file's rows.
constexpr ScenarioPart kParts[] = {tutorial_kit_scenario, tutorial_guide_scenario};

}  // namespace

// The tables have static storage, so they stay available after this returns. The third slot stays
// empty here.
ScenarioKinds tutorial_scenario() { return {kSteps, kHostKeys, {}, kParts}; }

}  // namespace moravale::sim
