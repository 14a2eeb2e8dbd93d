/*
 * Fills one carousel cell by loading the layout into it, writing the same task into both variants
 * and then showing the small one. The countdown runs apart from that: `init` only makes the time
 * widgets visible, and `on_timer_action` writes their text later from the cell and the end time
 * alone, without a `TaskCell`.
 */
#include "quests/task_cell.h"

#include <cmath>
#include <string>

#include "core/layer.h"
#include "ui/ui_utils.h"

namespace moravale::quests {
namespace {

using script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

}  // namespace

// The layout must be loaded before anything else, since the variants and buttons looked up
// afterwards are its children. A null cell is stored as an empty reference and nothing is built.
void TaskCell::init(const WidgetRef& cell, const TaskView& task, script::Function tap_action,
                    int index) {
  cell_widget_ = cell;
  if (!cell) return;
  auto& ui = *layer_.ui_utils();
  ui.load_content(kTaskCellLayout, cell);
  cell->set("tag", Value("item_cell_" + std::to_string(index)));
  for (std::string_view name : {std::string_view("big_cell"), std::string_view("small_cell")}) {
    WidgetRef variant = cell->find_child(name);
    if (!variant) continue;
    task_ready_info(variant, task);
    prepare_cell(cell, variant, task);
  }
  ui.show("big_cell", false, cell);
  ui.show("small_cell", true, cell);
  if (task.end_time && !task.completed) {
    ui.show("time_widget", true, cell);
    ui.show("time_widget_small", true, cell);
  }
  WidgetRef big = cell->find_child("open_task_button");
  WidgetRef small = cell->find_child("open_task_small_button");
  // The tap action is set only if both buttons exist; with one missing, neither gets it.
  if (big && small) {
    big->set("action", Value(tap_action));
    small->set("action", Value(tap_action));
  }
}

// The layout has a separate set of icons for each number of goals: the second of three goals goes
// to "quests_3_element_2". A goal without such a place is skipped.
void TaskCell::task_ready_info(const WidgetRef& variant, const TaskView& task) {
  const std::string n = std::to_string(task.tasks.size());
  WidgetRef avatar = variant->find_child("quest_owner_avatar");
  // The avatar has a different name in each variant, so the second name is tried when the first is
  // not found.
  if (!avatar) avatar = variant->find_child("quest_owner_avatar_small");
  if (avatar) {
    avatar->set("texture_name", Value("npc_tasks_" + task.npc_name + "_icon"));
    avatar->set_ready_progress_as_indicator();
  }
  auto& ui = *layer_.ui_utils();
  for (std::size_t e = 0; e < task.tasks.size(); ++e) {
    const GoalView& goal = task.tasks[e];
    WidgetRef icon = variant->find_child("quests_" + n + "_element_" + std::to_string(e + 1));
    if (!icon) continue;
    ui.show("task_redy", goal.is_target_ready(), icon);
    icon->set("texture_name", Value(goal.texture_name));
    icon->set_ready_progress_as_indicator();
    icon->set("visible", Value(true));
  }
}

void TaskCell::prepare_cell(const WidgetRef& cell, const WidgetRef& variant, const TaskView& task) {
  auto& ui = *layer_.ui_utils();
  if (task.completed) {
    ui.show("quests_info_ready_bg", true, variant);
    ui.show("quest_complete", true, variant);
    ui.show("quests_info_bg", false, variant);
  }
  // Shown on the whole cell, so the second variant's call just repeats it.
  if (task.can_take_quest) ui.show("take_quest", true, cell);
}

void TaskCell::on_timer_action(core::Layer& layer, const WidgetRef& cell, double end_time) {
  if (!cell) return;
  auto& ui = *layer.ui_utils();
  // Rounded up, so 0.2 seconds left still show as 1, and the timers hide only when the end time is
  // reached.
  const double left = std::ceil(end_time - layer.host().native().get_server_time_sec());
  if (left <= 0) {
    ui.show("time_widget", false, cell);
    ui.show("time_widget_small", false, cell);
    return;
  }
  const std::string text =
      layer.host().framework().formats().format_time_as_flash(left, true, false);
  // Refreshed on every timer call; a label already showing the time is left alone.
  for (std::string_view tag :
       {std::string_view("timer_lbl"), std::string_view("timer_lbl_small")}) {
    const WidgetRef label = cell->find_child(tag);
    if (label && label->get("caption").to_text() == text) continue;
    ui.set_caption(tag, text, cell);
  }
}

void register_task_cell(core::Layer& layer, script::ModuleTable& table) {
  (void)layer;
  // The cells are filled by the guide's own `TaskCell`s; the module stands in
  // the bundle so that the guide's request for it finds it.
  table.register_module(kTaskCellModule, [](script::ModuleLoad&) { return Value(); });
}

}  // namespace moravale::quests
