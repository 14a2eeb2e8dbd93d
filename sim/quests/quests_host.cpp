/*
 * Plays the quest processor and a few neighbouring services on top of the records in HostConfig.
 * Requests are journaled first and then change a record only if it exists. Changes go through
 * change(), which raises the revision, while get_quest_by just refreshes the values it derives.
 * Handing in a quest takes two stages: a command is created, and the quest is marked completed
 * when its successful answer comes back.
 */
#include "sim/quests/quests_host.h"

#include <algorithm>

#include "host/dialog.h"
#include "sim/describe.h"

namespace moravale::sim {
namespace {

std::string id_text(double id) { return script::number_to_text(id); }

// Prefers the object's name, then its type, then "?", so the journal line names something even for
// a bare table.
std::string object_name(const script::TableRef& object) {
  if (!object) return "nil";
  if (auto name = object->get_string("name")) return *name;
  return object->get_string("type_name").value_or("?");
}

}  // namespace

host::NpcOrderQuest* SimTaskQuests::find(double id) {
  auto it = config_.quests.records.find(id);
  return it == config_.quests.records.end() ? nullptr : &it->second;
}

// Brings the stored record up to date before returning it, without raising the revision. A quest
// with no goals counts as not done, although all_of alone would say true for an empty list. Ids in
// goals_done keep the check_goals value they were given.
const host::NpcOrderQuest* SimTaskQuests::get_quest_by(double id) {
  host::NpcOrderQuest* quest = find(id);
  if (!quest) return nullptr;
  quest->id = id;
  if (!config_.quests.goals_done.contains(id)) {
    quest->check_goals =
        !quest->goals.empty() && std::all_of(quest->goals.begin(), quest->goals.end(),
                                             [](const host::QuestGoal& g) { return g.completed; });
  }
  return quest;
}

// Makes the record when it is missing, so callers that must ignore unknown ids call find() first.
// The revision rises even if the caller then writes the same value.
host::NpcOrderQuest& SimTaskQuests::change(double id) {
  ++config_.quests.revision;
  host::NpcOrderQuest& quest = config_.quests.records[id];
  quest.id = id;
  return quest;
}

void SimTaskQuests::start_quest_by_id(double id) {
  journal_.add("quests_processor.start_quest_by_id " + id_text(id));
  if (!find(id)) return;
  change(id).active = true;
}

void SimTaskQuests::reject_quest_by_id(double id) {
  journal_.add("quests_processor.reject_quest_by_id " + id_text(id));
  if (!find(id)) return;
  change(id).active = false;
}

void SimTaskQuests::unlock_goal(double id, int position) {
  journal_.add("quests_processor.unlock_goal " + id_text(id) + " " + std::to_string(position));
  host::NpcOrderQuest* quest = find(id);
  // Positions count from 0: with three goals, 0 to 2 are taken and 3 or -1 change nothing. The
  // sign is tested before the cast, which would turn -1 into a huge index.
  if (!quest || position < 0 || static_cast<std::size_t>(position) >= quest->goals.size()) return;
  host::QuestGoal& goal = change(id).goals[static_cast<std::size_t>(position)];
  goal.completed = true;
  // A counted goal is also filled up, so a count of 5 gives a progress of 5.
  if (goal.count) goal.progress = goal.count;
}

// The quest itself is left untouched here. The id travels as the command's first argument, where
// on_command_answer finds it again.
std::shared_ptr<host::Command> SimTaskQuests::create_quest_complete_command(double id) {
  const bool made = find(id) && !config_.quests.no_complete_command.contains(id);
  journal_.add("quests_processor.create_quest_complete_command " + id_text(id) +
               (made ? "" : " -> nil"));
  if (!made) return nullptr;
  return std::make_shared<SimCommand>(std::string(kQuestCompleteCommand),
                                      std::vector<script::Value>{script::Value(id)});
}

void SimTaskQuests::on_command_answer(const SimCommand& command, bool ok) {
  // Other commands' answers and failed ones are passed over, so a refused hand-in leaves the quest
  // active and it can be tried again.
  if (!ok || command.class_name() != kQuestCompleteCommand || command.args().empty()) return;
  const auto id = command.args().front().as_number();
  if (!id || !find(*id)) return;
  host::NpcOrderQuest& quest = change(*id);
  quest.active = false;
  quest.completed = true;
}

void SimTaskQuests::scroll_to_object(const script::TableRef& object) {
  journal_.add("scene_view.scroll_to_object " + object_name(object));
}

std::optional<std::string> SimTaskQuests::get_object_with_cluster_unlock(double cluster_id) {
  if (!config_.quests.cluster_unlocks) return std::nullopt;
  auto it = config_.quests.cluster_unlocks->find(cluster_id);
  // No territory manager, an unknown cluster and an empty type all give the caller the same
  // answer: nothing.
  if (it == config_.quests.cluster_unlocks->end() || it->second.empty()) return std::nullopt;
  return it->second;
}

void SimTaskQuests::move_camera_to_interactive_and_click(
    const std::shared_ptr<host::Dialog>& dialog, const script::TableRef& object, bool promo) {
  journal_.add("mora_utils.move_camera_to_interactive_and_click " + object_name(object) +
               (promo ? " true" : ""));
  // The camera move and the click are only journaled; closing the dialog is the one effect carried
  // out, and a null dialog is allowed.
  if (dialog) dialog->end_dialog();
}

}  // namespace moravale::sim
