// The detail view of one task inside the task guide (module `ui_npc_task`,
// `create_tasks_element`): the task's title, the character's text and
// portrait, the goals with their images and progress, a skip-for-gold
// button or a go button on each unfinished goal, the rewards with their item
// pop-ups, and a daily task's remaining time. When the daily task shown last
// runs out, the element closes the guide, whichever view is on screen.
#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/dialog.h"
#include "host/script/module_table.h"
#include "host/widget.h"
#include "quests/task_view.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

inline constexpr std::string_view kTaskElementModule = "ui_npc_task";

// `npc_guid_info`: the guide's current view list, shared by the guide and
// its detail element; the element replaces it after a goal skip.
struct GuideInfo {
  std::vector<TaskView> dialog_info;
};

class TaskElement : public std::enable_shared_from_this<TaskElement> {
 public:
  // Made shared: widget actions hold it weakly.
  TaskElement(core::Layer& layer, const std::shared_ptr<host::Dialog>& main_dialog,
              std::shared_ptr<GuideInfo> npc_guid_info)
      : layer_(layer), main_dialog_(main_dialog), npc_guid_info_(std::move(npc_guid_info)) {}

  // Builds the layout "ui_npc_task" into a new plain widget that fills
  // `widget`; nothing without a widget.
  void init(const std::shared_ptr<host::Widget>& widget);
  // Shows `task`; nothing before `init`.
  void update(const TaskView& task);
  // The daily countdown of the task shown last.
  void on_timer();

  const std::optional<TaskView>& current_npc_task() const { return current_npc_task_; }

 private:
  void hide_group(const std::shared_ptr<host::Widget>& group);
  void show_goal(const std::shared_ptr<host::Widget>& cell, const GoalView& goal);
  void set_buttons(const std::shared_ptr<host::Widget>& cell, const GoalView& goal);
  void show_rewards(const TaskView& task);
  void show_portrait(const TaskView& task);
  void on_skip(const script::Function& skip, double quest_id);
  void show_inactive_tooltip(const std::weak_ptr<host::Widget>& button);
  // A widget action that runs `fn` on this element while it lives.
  template <class Fn>
  script::Function action(Fn fn) {
    std::weak_ptr<TaskElement> weak = weak_from_this();
    return script::Function([weak, fn = std::move(fn)](script::Args) {
      if (auto self = weak.lock()) fn(*self);
      return script::Value();
    });
  }

  core::Layer& layer_;
  std::weak_ptr<host::Dialog> main_dialog_;
  std::shared_ptr<GuideInfo> npc_guid_info_;
  std::weak_ptr<host::Widget> task_widget_;
  std::optional<TaskView> current_npc_task_;
  bool closing_ = false;
};

// Registers the module `ui_npc_task` (the guide loads it into its own
// environment).
void register_task_element(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
