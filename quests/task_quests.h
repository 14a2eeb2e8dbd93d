// `mora_npc_order_new_quests`, stored as `npc_order_new_quests` of `game`:
// the task quests that story characters give. `update_quests` (called by the
// host, and by the flows here after each change) rebuilds the sorted task
// list from the host's quests, starts or rejects the quests the player
// cannot do without the social features, places the characters of state
// quests and gives the listed tasks' characters their effects and taps.
// The flows: taking a task (with its pre-script lines), handing it in
// through the reward dialog and the quest-complete command (rewards, list,
// post-script lines, the task guide), the task guide or the advisor's
// no-tasks line, the goals' go actions and the daily goal skip.
//
// No listener: nothing runs it periodically. Lines are spoken through the
// tutorial's system dialog, one at a time, each in a script thread that
// waits while a modal dialog is open and then for a tap.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/system_dialog.h"
#include "core/services/task_quests.h"
#include "host/dialog.h"
#include "host/npc_order_quests.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/task.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

class NpcOrderPersons;

inline constexpr std::string_view kTaskGuideModule = "ui_npc_task_guide.lua";
inline constexpr std::string_view kRewardDialogModule = "ui_npc_task_reward_dialog.lua";
// The mesh of "npc_fx" that shows an in-progress task's goal image.
inline constexpr std::string_view kGoalFxMesh = "geom-Trecker_for_building_shell-skin1";

enum class ScriptType { pre_script, post_script };
std::string_view script_type_name(ScriptType type);

class NpcOrderNewQuests final : public script::Object,
                                public services::TaskQuests,
                                public services::SystemDialogSubject {
 public:
  explicit NpcOrderNewQuests(core::Layer& layer);
  std::string_view class_name() const override { return "mora_npc_order_new_quests"; }

  // --- The list (services::TaskQuests).
  void update_quests() override;
  bool check_garrow_quest_completed() override;
  bool check_can_garrow_take_quest() override;
  bool check_npc_quest_completed() override;
  bool check_can_npc_take_quest() override;
  bool check_garrow_quest_in_progress() override;
  bool check_npc_quest_in_progress() override;
  bool check_no_available_quests() override;
  std::optional<services::TaskListItem> get_first_quest() override;
  std::optional<services::TaskListItem> get_quest(double quest_id) override;
  std::optional<std::string> get_quest_target_npc_icon(double quest_id) override;
  std::optional<std::string> next_goal_bubble_image(double quest_id) override;
  bool any_new_quest_started() override;
  std::optional<double> last_viewed_quest() const override { return last_viewed_quest_; }
  void set_last_viewed_quest(double quest_id) override { last_viewed_quest_ = quest_id; }
  script::TableRef get_quests_dialog_info(const std::shared_ptr<host::Dialog>& dialog) override;

  const std::vector<services::TaskListItem>& sorted_quests() const { return sorted_quests_; }
  // The level of the first "user"/"level" prerequisite; -1 without one.
  static double get_level_require(const host::NpcOrderQuest* quest);
  // The first "complete" roll's items with a quantity above 0, by type name.
  std::optional<std::map<std::string, double>> get_quest_rewards(double quest_id);
  // Reward view items {reward_type, count, is_new = false}; empty without
  // an id or rewards.
  script::TableRef get_quest_rewards_dialog_info(std::optional<double> quest_id);
  // Rebuilds the list when a listed daily task with goals not done has run
  // out of time.
  void update_quests_if_daily_ended();

  // --- The flows.
  void take_quest(double quest_id) override;
  void show_complete_quest_dialog(double quest_id) override;
  void show_npc_tasks_dialog(std::optional<double> quest_id,
                             std::optional<bool> from_bubble) override;
  // Plays the quest's script of that type in a thread, then `on_end`; with
  // no script, `on_end` runs at once.
  void show_script(double quest_id, ScriptType type, std::function<void()> on_end);
  const std::optional<std::vector<host::QuestScriptLine>>* get_script(
      const host::NpcOrderQuest& quest, ScriptType type) const;
  void close_npc_dialog();
  void show_no_tasks_dialog();
  // Schedules the quest-complete command; `on_completed` on success,
  // `on_failed` when it is not made or fails.
  void complete_quest(double quest_id, std::function<void()> on_completed,
                      std::function<void()> on_failed);
  // Flies the quest's rewards from "btn_take_reward", or from the screen's
  // centre once that button is gone.
  void process_rewards(double quest_id);
  void show_artefacts(const std::map<std::string, double>& rewards, const host::Point& point);
  bool is_show_go_button_for_goal(const host::QuestGoal& goal);
  void go_button_action_for_goal(const host::QuestGoal& goal,
                                 const std::shared_ptr<host::Dialog>& dialog);
  void focus_on_preinstalled_object_like_as_tap(const std::shared_ptr<host::Dialog>& dialog,
                                                std::string_view type_name);
  void focus_on_object_like_as_tap(const std::shared_ptr<host::Dialog>& dialog,
                                   const script::TableRef& object);
  std::string get_linked_with_cluster_object_type(double cluster_id);
  // Unlocks a daily goal (position from 0) for `price` gold, or opens the
  // host's not-enough-gold dialog.
  void skip_button_action_for_goal(double quest_id, int position, double price);

  // --- services::SystemDialogSubject: the bubble stands right of the
  // portrait.
  std::string_view bubble_orintation() const override { return ""; }
  void set_npc_bubble(std::shared_ptr<host::Widget> widget) override { npc_bubble_ = widget; }

  // The line dialog shown now; null when none.
  const std::shared_ptr<services::SystemDialog>& npc_dialog() const { return npc_dialog_; }
  // Hand-ins between the reward dialog's opening and the command's answer.
  bool hand_in_running(double quest_id) const { return hand_ins_.contains(quest_id); }

 private:
  const services::TaskListItem* find_item(double quest_id) const;
  bool first_state_is(services::GarrowState state) const;
  void process_npc_position_quest(const host::NpcOrderQuest& quest);
  void proccess_npc_bubbels_quest(const host::NpcOrderQuest& quest,
                                  const services::TaskListItem& item);
  void choose_daily(std::vector<services::TaskListItem>& list);
  double remaining_seconds(const host::NpcOrderQuest& quest);
  script::TableRef task_view_item(const services::TaskListItem& item,
                                  const host::NpcOrderQuest& quest,
                                  const std::shared_ptr<host::Dialog>& dialog);
  void on_take_reward(double quest_id);
  void on_hand_in_completed(double quest_id);
  // A hand-in that did not happen: the task is offered again and the
  // player told.
  void on_hand_in_failed(double quest_id);
  void start(script::Task<> task);
  script::Task<> script_thread(double quest_id, ScriptType type,
                               std::vector<host::QuestScriptLine> lines,
                               std::function<void()> on_end);
  script::Task<> show_npc_dialog(double quest_id, host::QuestScriptLine line, ScriptType type);
  script::Task<> no_tasks_thread(std::string model, std::string text);
  script::Task<> wait_modal_dialogs();
  void log(std::string_view line);
  host::NpcOrderQuests& host_quests();

  core::Layer& layer_;
  std::shared_ptr<NpcOrderPersons> persons_;
  std::vector<services::TaskListItem> sorted_quests_;
  // The list being built; its items move into `sorted_quests_` in order, and
  // both keep their storage across rebuilds.
  std::vector<services::TaskListItem> building_;
  // The sort keys of `building_` (state, then sort order, then level, the
  // numbers as order-keeping bits) and a second buffer for the sort, kept
  // so that a rebuild allocates nothing.
  struct SortKey {
    std::uint64_t sort_order;
    std::uint64_t level;
    std::uint32_t index;
    std::uint8_t state;
  };
  static void sort_by_state_order_level(std::vector<SortKey>& keys, std::vector<SortKey>& scratch);
  std::vector<SortKey> sort_keys_;
  std::vector<SortKey> sort_scratch_;
  std::optional<double> last_viewed_quest_;
  std::shared_ptr<services::SystemDialog> npc_dialog_;
  std::weak_ptr<host::Widget> npc_bubble_;
  // Quests whose take runs (start to guide), and hand-ins in flight with
  // whether the take button was pressed.
  std::set<double> takes_;
  std::map<double, bool> hand_ins_;
  std::vector<script::ThreadHandle> threads_;
  // The sandbox holding the producer navigation.
  script::EnvRef navigation_;
};

void register_task_quests(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::quests
