// `framework.quests_processor` as the task quests read and drive it: the
// lists of task and daily quests, the quest records with their goals,
// prerequisites, rewards and scripts, and the operations that start, reject,
// unlock and complete them.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/dialog.h"
#include "host/script/table.h"

namespace moravale::host {

// A goal of a quest. Amounts and ids that the record lacks are nothing.
struct QuestGoal {
  bool completed = false;
  std::optional<double> progress;
  std::optional<double> count;
  std::string object_type;
  // An object type name or a class word ("level", "cluster", "train" ...).
  std::string object_klass;
  std::string object_action;
  std::string icon_path;
  // May hold the placeholder "{0}".
  std::string description;
  // The gold price of skipping the goal; nothing or "" when it cannot be
  // skipped.
  std::optional<std::string> unlock_cost;
  std::optional<double> room_id;
  std::optional<double> cluster_id;
};

// A prerequisite of a quest (`get_requires`).
struct QuestRequire {
  std::string type;
  std::string klass;
  std::optional<double> level;
};

// An item of a reward roll.
struct QuestRewardItem {
  std::string type_name;
  double min_quantity = 0;
};

// A line of a quest's pre- or post-script: the speaker's character type
// (nothing or "" for a line nobody speaks) and the text id.
struct QuestScriptLine {
  std::optional<std::string> name;
  std::string text;
};

// A quest as `get_quest_by` answers it, with its methods' answers read at
// the same moment.
struct NpcOrderQuest {
  double id = 0;
  bool active = false;
  bool completed = false;
  // `check_reuieres`: its prerequisites are met.
  bool check_reuieres = true;
  bool not_available_by_not_using_social_mechanics = false;
  bool is_state_npc = false;
  std::string target_npc;
  std::string target_animation;
  std::optional<double> target_track;
  std::optional<std::array<double, 3>> npc_pos;
  std::string description;
  std::string name;
  double sort_order = 0;
  bool is_active_by_time = false;
  // Server time in seconds; nothing when the record has none.
  std::optional<double> end_date_time;
  std::string target_npc_text;
  // `check_goals`: every goal is done.
  bool check_goals = false;
  std::vector<QuestGoal> goals;
  std::vector<QuestRequire> prerequisites;
  // The rolls of `get_rewards():get_drop_action_rolls("complete")`; nothing
  // when the quest has no rewards.
  std::optional<std::vector<std::vector<QuestRewardItem>>> complete_rolls;
  std::optional<std::vector<QuestScriptLine>> pre_script;
  std::optional<std::vector<QuestScriptLine>> post_script;
};

class NpcOrderQuests {
 public:
  virtual ~NpcOrderQuests() = default;
  // The ids of the task quests, in the host's order.
  virtual const std::vector<double>& get_all_npc_order_new_quests_list() = 0;
  // The ids of the daily quests, in the host's order.
  virtual const std::vector<double>& get_tolv_daily_quests_list() = 0;
  // The quest `id`; null when the host has none. The record stays valid
  // until the next call that changes a quest or the host's next tick.
  virtual const NpcOrderQuest* get_quest_by(double id) = 0;
  virtual void start_quest_by_id(double id) = 0;
  virtual void reject_quest_by_id(double id) = 0;
  // Marks the goal at `position` (from 0) done, paid by the player's gold.
  virtual void unlock_goal(double id, int position) = 0;
  // The command that hands the quest in; null when the host makes none.
  virtual std::shared_ptr<Command> create_quest_complete_command(double id) = 0;
};

// The host services the task quests use beyond the common ones.
class TaskQuestServices {
 public:
  virtual ~TaskQuestServices() = default;
  // `scene_view.scroll_to_object`: the camera goes to the field object (a
  // record of the host field's lists) without tapping it.
  virtual void scroll_to_object(const script::TableRef& object) = 0;
  // `territory_manager:get_object_with_cluster_unlock(cluster_id)` of
  // `game.native`: the object type whose unlocking opens the cluster;
  // nothing without territory manager or answer.
  virtual std::optional<std::string> get_object_with_cluster_unlock(double cluster_id) = 0;
  // `mora_utils.move_camera_to_interactive_and_click`: brings the camera to
  // the interactive object and taps it, closing `dialog` (may be null);
  // `promo` is the third argument the promo chest passes as true.
  virtual void move_camera_to_interactive_and_click(const std::shared_ptr<Dialog>& dialog,
                                                    const script::TableRef& object, bool promo) = 0;
};

}  // namespace moravale::host
