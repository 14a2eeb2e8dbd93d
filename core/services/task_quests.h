// The task quests (`npc_order_new_quests` of `game`, module
// `mora_npc_order_new_quests`) as other subsystems use them: the sorted task
// list that the advisor mirrors, and the flows that the advisor and the task
// dialogs start.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/dialog.h"
#include "host/script/table.h"

namespace moravale::services {

// `garrow_states`: the states of a listed task, in the order of their priority.
enum class GarrowState {
  garrow_quest_completed = 1,
  garrow_can_take_quest = 2,
  npc_quest_completed = 3,
  npc_can_take_quest = 4,
  garrow_quest_in_progress = 5,
  npc_quest_in_progress = 6,
  none = 7,
};

// One task of the sorted list.
struct TaskListItem {
  double id = 0;
  // The player level the quest asks for; -1 for none.
  double level = -1;
  double sort_order = 0;
  // The character type who gives the task (`target_npc`).
  std::string npc;
  GarrowState state = GarrowState::none;
  bool completed = false;
  bool can_take = false;
  bool daily = false;
};

class TaskQuests {
 public:
  virtual ~TaskQuests() = default;

  // --- The first task of the sorted list; each check is false for an empty list.
  virtual bool check_garrow_quest_completed() = 0;
  virtual bool check_can_garrow_take_quest() = 0;
  virtual bool check_npc_quest_completed() = 0;
  virtual bool check_can_npc_take_quest() = 0;
  virtual bool check_garrow_quest_in_progress() = 0;
  virtual bool check_npc_quest_in_progress() = 0;
  // True for an empty list too.
  virtual bool check_no_available_quests() = 0;
  virtual std::optional<TaskListItem> get_first_quest() = 0;
  // The listed task with that id; nothing when it is not listed.
  virtual std::optional<TaskListItem> get_quest(double quest_id) = 0;
  // "npc_tasks_" + the listed task's character type + "_icon".
  virtual std::optional<std::string> get_quest_target_npc_icon(double quest_id) = 0;
  // The bubble image (`get_quest_goal_image_path` with the bubble flag) of
  // the quest's first goal not completed, in the host's goal order; nothing
  // without host quest, open goal or image.
  virtual std::optional<std::string> next_goal_bubble_image(double quest_id) = 0;
  // True once a quest of the host's new-quests list exists and is active or
  // completed.
  virtual bool any_new_quest_started() = 0;

  // --- The flows.
  // Takes a listed task on offer; nothing for one that is not listed.
  virtual void take_quest(double quest_id) = 0;
  // Opens the hand-in dialog of a listed task.
  virtual void show_complete_quest_dialog(double quest_id) = 0;
  // Opens the task guide (on the quest's detail when given), or the
  // advisor's no-tasks line for an empty list.
  virtual void show_npc_tasks_dialog(std::optional<double> quest_id,
                                     std::optional<bool> from_bubble) = 0;

  // --- For the task guide.
  virtual std::optional<double> last_viewed_quest() const = 0;
  virtual void set_last_viewed_quest(double quest_id) = 0;
  // The view list (task view items) built for `dialog`: the go actions in it
  // close that dialog when they run.
  virtual script::TableRef get_quests_dialog_info(const std::shared_ptr<host::Dialog>& dialog) = 0;

  // --- For the host.
  // Rebuilds the task list from the host's quests, placing the characters of
  // state quests and giving the listed tasks' characters their effects and
  // tap actions.
  virtual void update_quests() = 0;
};

}  // namespace moravale::services
