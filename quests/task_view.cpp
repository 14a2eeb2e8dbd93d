/*
 * Converts the script tables of the task quests into plain structs, filling in defaults for
 * missing fields. A task converts its nested rewards and goals with the same list helper that
 * converts the list of tasks.
 */
#include "quests/task_view.h"

namespace moravale::quests {
namespace {

std::string text_of(const script::Table& t, std::string_view key) {
  return t.get_string(key).value_or(std::string());
}

// A null list gives an empty vector. Skipped entries close up, so with a table at 1 and 3 and a
// number at 2, the third entry lands at index 1.
template <class T, class Fn>
std::vector<T> list_of(const script::TableRef& list, Fn convert) {
  std::vector<T> out;
  if (!list) return out;
  const std::int64_t n = list->length();
  out.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 1; i <= n; ++i) {
    if (const script::TableRef item = list->get(i).as_table()) out.push_back(convert(*item));
  }
  return out;
}

GoalView goal_view_of(const script::Table& t) {
  GoalView g;
  g.text = text_of(t, "text");
  g.texture_name = text_of(t, "texture_name");
  // When both counts are missing they are 0 and 0, which is_target_ready() takes as ready.
  g.ready = t.get_number("ready").value_or(0);
  g.needed = t.get_number("needed").value_or(0);
  g.object_klass = text_of(t, "object_klass");
  g.skip_price = t.get("skip_price");
  g.skip_button_action = t.get_function("skip_button_action");
  g.go_button_action = t.get_function("go_button_action");
  return g;
}

}  // namespace

RewardView reward_view_of(const script::Table& item) {
  // The values are matched to the fields by position, so their order must follow the struct's.
  return RewardView{text_of(item, "reward_type"), item.get("count"), item.get("is_new").truthy()};
}

std::vector<RewardView> reward_views_of(const script::TableRef& list) {
  return list_of<RewardView>(list, reward_view_of);
}

TaskView task_view_of(const script::Table& t) {
  TaskView v;
  v.quest_id = t.get_number("quest_id").value_or(0);
  v.completed = t.get("completed").truthy();
  v.can_take_quest = t.get("can_take_quest").truthy();
  v.npc_name = text_of(t, "npc_name");
  v.caption = text_of(t, "caption");
  v.main_text = text_of(t, "main_text");
  // Stays optional, so a missing end time differs from 0.
  v.end_time = t.get_number("end_time");
  v.rewards = reward_views_of(t.get_table("rewards"));
  v.tasks = list_of<GoalView>(t.get_table("tasks"), goal_view_of);
  return v;
}

std::vector<TaskView> task_views_of(const script::TableRef& list) {
  return list_of<TaskView>(list, task_view_of);
}

}  // namespace moravale::quests
