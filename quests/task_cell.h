// A cell of the task guide's carousel (module `ui_npc_task_cell`), filled
// from a task view item: a big and a small variant of the same content (the
// avatar "npc_tasks_" + type + "_icon" of the character who gives the task,
// one icon per goal with a mark on each goal reached, the finished look),
// the take mark of an offered task and the countdown of a daily task. Both
// variants' buttons run the tap action the guide chose. Every cell starts
// small.
#pragma once

#include <memory>
#include <string_view>

#include "host/script/module_table.h"
#include "host/script/value.h"
#include "host/widget.h"
#include "quests/task_view.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

inline constexpr std::string_view kTaskCellModule = "ui_npc_task_cell";
inline constexpr std::string_view kTaskCellLayout = "ui_npc_task_guide_main_cell";

class TaskCell {
 public:
  explicit TaskCell(core::Layer& layer) : layer_(layer) {}

  // Builds the cell of index `index` for `task` into `cell`.
  void init(const std::shared_ptr<host::Widget>& cell, const TaskView& task,
            script::Function tap_action, int index);
  // Refreshes the countdown of `cell` to `end_time` (server seconds): the
  // time left in its two labels, or both timers hidden once it has run out.
  static void on_timer_action(core::Layer& layer, const std::shared_ptr<host::Widget>& cell,
                              double end_time);

  const std::weak_ptr<host::Widget>& cell_widget() const { return cell_widget_; }

 private:
  void task_ready_info(const std::shared_ptr<host::Widget>& variant, const TaskView& task);
  void prepare_cell(const std::shared_ptr<host::Widget>& cell,
                    const std::shared_ptr<host::Widget>& variant, const TaskView& task);

  core::Layer& layer_;
  std::weak_ptr<host::Widget> cell_widget_;
};

// Registers the module `ui_npc_task_cell` (the guide loads it).
void register_task_cell(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
