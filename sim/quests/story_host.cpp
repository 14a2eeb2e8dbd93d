/*
 * Plays the host's part for the story quests: it answers from the configuration and from its own
 * map of quests, and journals calls so that a run can be compared line by line. The quest map is
 * copied at construction, and `set_quest_state` and `complete_goal` change that copy while the
 * configuration is only read. Later lookups and derived lists therefore see what steps and
 * completed commands have done. Lists fixed in the configuration do not follow those changes.
 */
#include "sim/quests/story_host.h"

#include <algorithm>

#include "sim/commands.h"

namespace moravale::sim {
namespace {

std::string text(double d) { return script::number_to_text(d); }

// Joins the ids with commas and no spaces inside braces; an empty list gives "{}".
std::string list_text(const std::vector<double>& list) {
  std::string out = "{";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ",";
    out += text(list[i]);
  }
  return out + "}";
}

}  // namespace

// The journal and the configuration are held by reference and must outlive this object.
SimStory::SimStory(Journal& journal, const HostConfig& config)
    : journal_(journal), config_(config), quests_(config.story.quests) {}

// Null tells the caller that the field has no board. `get_screen_rect` depends on this answer.
host::OrdersBoardObject* SimStory::orders_board() {
  return config_.story.orders_board ? this : nullptr;
}

void SimStory::show_orders_dialog_with_focus(double slot, std::string_view call_source) {
  journal_.add("story show_orders_dialog_with_focus " + text(slot) + " " +
               std::string(call_source));
}

void SimStory::show_map_room_dialog(std::string_view unlock_item) {
  journal_.add("story show_map_room_dialog " + std::string(unlock_item));
}

// The room is ignored, so a cluster has the same level in every room; an unlisted cluster gives no
// level.
std::optional<double> SimStory::cluster_unlock_level(double /*room_id*/, double cluster_id) {
  auto it = config_.story.cluster_unlock_levels.find(cluster_id);
  if (it == config_.story.cluster_unlock_levels.end()) return std::nullopt;
  return it->second;
}

void SimStory::force_scene_view_update() { journal_.add("story scene_view.force_update"); }

// Returns a copy, so a caller that edits it does not change the host's quest.
std::optional<host::StoryQuestRecord> SimStory::get_quest_by(double id) {
  auto it = quests_.find(id);
  if (it == quests_.end()) return std::nullopt;
  return it->second;
}

// Three sources in order: the null setting gives no list, a configured list is returned as it
// stands, and otherwise the list is derived from the flags. If quest 1 is active, 2 is active but
// completed and 3 is inactive, the derived list holds just 1.
std::optional<std::vector<double>> SimStory::get_active_npc_order_quests_list() {
  if (config_.story.no_active_list) {
    journal_.add("story get_active_npc_order_quests_list -> nil");
    return std::nullopt;
  }
  std::vector<double> list;
  if (config_.story.active) {
    list = *config_.story.active;
  } else {
    for (const auto& [id, quest] : quests_) {
      if (quest.active && !quest.completed) list.push_back(id);
    }
  }
  journal_.add("story get_active_npc_order_quests_list -> " + list_text(list));
  return list;
}

std::optional<std::vector<double>> SimStory::get_all_npc_order_quests_list() {
  if (config_.story.no_all_list) return std::nullopt;
  if (config_.story.all) return *config_.story.all;
  std::vector<double> list;
  // The map is sorted by id, which gives the rising order.
  for (const auto& [id, quest] : quests_) list.push_back(id);
  return list;
}

std::vector<double> SimStory::get_all_preset_id_from_npc_order_quests() {
  return config_.story.presets;
}

// A configured list decides alone, even when it is empty. Otherwise the preset counts as
// unfinished as soon as one uncompleted quest requires it.
bool SimStory::has_not_complete_npc_order_quest(double preset_id) {
  if (config_.story.unfinished_presets) {
    const auto& list = *config_.story.unfinished_presets;
    return std::find(list.begin(), list.end(), preset_id) != list.end();
  }
  for (const auto& [id, quest] : quests_) {
    if (quest.completed) continue;
    for (const host::StoryQuestRequire& r : quest.requirements) {
      if (r.type == "board_order" && r.klass == "preset_id" && r.value == preset_id) return true;
    }
  }
  return false;
}

void SimStory::active_npc_order_quests_update() {
  journal_.add("story active_npc_order_quests_update");
}

std::shared_ptr<host::Command> SimStory::create_quest_complete_command(double quest_id) {
  if (!quests_.contains(quest_id)) {
    journal_.add("story create_quest_complete_command " + text(quest_id) + " -> nil");
    return nullptr;
  }
  auto command = std::make_shared<SimCommand>("tolv_quest_complete_command",
                                              std::vector<script::Value>{script::Value(quest_id)});
  // The server's side first: a completed quest is no longer active.
  command->append_complete_callback(script::Function([this, quest_id](script::Args) {
    set_quest_state(quest_id, false, true);
    return script::Value();
  }));
  return command;
}

void SimStory::on_object_data_changed() {
  journal_.add("story orders_board.on_object_data_changed");
}

host::Rect SimStory::get_screen_rect() {
  // Dereferences the optional unchecked: call it only after `orders_board` returned an object. The
  // scenario reader guarantees the four numbers.
  const std::vector<double>& r = *config_.story.orders_board;
  return {r[0], r[1], r[2], r[3]};
}

void SimStory::set_quest_state(double id, std::optional<bool> active,
                               std::optional<bool> completed) {
  // Creates the record if the id is new. A flag that is not given keeps its value, and the journal
  // line shows both flags as they stand afterwards.
  host::StoryQuestRecord& quest = quests_[id];
  quest.id = id;
  if (active) quest.active = *active;
  if (completed) quest.completed = *completed;
  journal_.add("story quest " + text(id) + " active=" + (quest.active ? "true" : "false") +
               " completed=" + (quest.completed ? "true" : "false"));
}

void SimStory::complete_goal(double id, const std::string& klass) {
  auto it = quests_.find(id);
  int done = 0;
  if (it != quests_.end()) {
    // Marks every goal with that klass, counting ones already completed, and leaves the quest's
    // own `completed` flag alone. An unknown quest and an unmatched klass both end in "no such
    // goal".
    for (host::StoryQuestGoal& goal : it->second.goals) {
      if (goal.object_klass != klass) continue;
      goal.completed = true;
      ++done;
    }
  }
  journal_.add("story goal " + text(id) + " " + klass + (done ? " completed" : " -> no such goal"));
}

}  // namespace moravale::sim
