// The task view list as the task dialogs read it: the task quests write it
// into a dialog's environment as tables (task view items with their goal
// and reward view items); the dialogs turn it into these structs once, where
// it enters. A missing field takes its default: no text, a count of 0, no
// end time, no action.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::quests {

struct RewardView {
  // An object type name.
  std::string reward_type;
  script::Value count;
  bool is_new = false;
};

struct GoalView {
  std::string text;
  std::string texture_name;
  double ready = 0;
  double needed = 0;
  // Given for goals of tasks that are not daily.
  std::string object_klass;
  // A daily goal that can be skipped for gold.
  script::Value skip_price;
  script::Function skip_button_action;
  // A goal with a go action.
  script::Function go_button_action;

  // `is_target_ready`.
  bool is_target_ready() const { return ready >= needed; }
};

struct TaskView {
  double quest_id = 0;
  bool completed = false;
  bool can_take_quest = false;
  // The character type.
  std::string npc_name;
  std::string caption;
  std::string main_text;
  // Server time in seconds at which a daily task ends.
  std::optional<double> end_time;
  std::vector<RewardView> rewards;
  std::vector<GoalView> tasks;
};

RewardView reward_view_of(const script::Table& item);
// The entries 1..n of a list of reward view items; entries that are no
// tables are left out.
std::vector<RewardView> reward_views_of(const script::TableRef& list);
TaskView task_view_of(const script::Table& item);
std::vector<TaskView> task_views_of(const script::TableRef& list);

}  // namespace moravale::quests
