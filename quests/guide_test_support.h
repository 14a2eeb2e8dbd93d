// What the task dialogs' and the advisor's tests share: task quests whose
// list the test sets and that record every flow they are asked to start,
// and the layouts of the guide, its detail element, its cells and the
// reward dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/task_quests.h"
#include "host/script/table.h"
#include "sim/ui.h"
#include "testing/sim_layer_test.h"

namespace moravale::quests::testing {

class FakeTaskQuests final : public services::TaskQuests {
 public:
  // The sorted list the checks read.
  std::vector<services::TaskListItem> list;
  // What `get_quests_dialog_info` answers (the guide's skip refresh).
  script::TableRef dialog_info = script::Table::make();
  std::optional<std::string> next_image;
  bool started = false;
  std::optional<double> last_viewed;
  // The flows asked for, one line each: "take 7", "complete 7", "tasks 7 true".
  std::vector<std::string> calls;

  bool check_garrow_quest_completed() override { return first_is(1); }
  bool check_can_garrow_take_quest() override { return first_is(2); }
  bool check_npc_quest_completed() override { return first_is(3); }
  bool check_can_npc_take_quest() override { return first_is(4); }
  bool check_garrow_quest_in_progress() override { return first_is(5); }
  bool check_npc_quest_in_progress() override { return first_is(6); }
  bool check_no_available_quests() override { return list.empty() || first_is(7); }
  std::optional<services::TaskListItem> get_first_quest() override;
  std::optional<services::TaskListItem> get_quest(double quest_id) override;
  std::optional<std::string> get_quest_target_npc_icon(double quest_id) override;
  std::optional<std::string> next_goal_bubble_image(double) override { return next_image; }
  bool any_new_quest_started() override {
    ++started_asks;
    return started;
  }
  void take_quest(double quest_id) override;
  void show_complete_quest_dialog(double quest_id) override;
  void show_npc_tasks_dialog(std::optional<double> quest_id,
                             std::optional<bool> from_bubble) override;
  std::optional<double> last_viewed_quest() const override { return last_viewed; }
  void set_last_viewed_quest(double quest_id) override { last_viewed = quest_id; }
  script::TableRef get_quests_dialog_info(const std::shared_ptr<host::Dialog>&) override {
    calls.push_back("dialog_info");
    return dialog_info;
  }

  int started_asks = 0;

 private:
  bool first_is(int state) const {
    return !list.empty() && static_cast<int>(list.front().state) == state;
  }
};

// A task view item as the task quests write it.
struct GoalRow {
  GoalRow() = default;
  GoalRow(std::string t, double r, double n, std::string klass = {}, bool with_skip = false,
          bool with_go = false)
      : text(std::move(t)),
        ready(r),
        needed(n),
        object_klass(std::move(klass)),
        skip(with_skip),
        go(with_go) {}
  std::string text;
  double ready = 0;
  double needed = 1;
  std::string object_klass;
  bool skip = false;
  bool go = false;
};
script::TableRef task_item(double quest_id, std::string npc, std::vector<GoalRow> goals = {{}},
                           bool completed = false, bool can_take = false,
                           std::optional<double> end_time = std::nullopt, int rewards = 1);
script::TableRef list_of(std::initializer_list<script::TableRef> items);

class QuestsGuideTest : public moravale::testing::SimLayerTest {
 protected:
  // Declares the layouts, starts, and puts the fake task quests in place.
  void start_with_layouts();
  std::shared_ptr<sim::SimDialog> open_guide(const script::TableRef& info,
                                             std::optional<double> quest_id = std::nullopt);
  std::shared_ptr<sim::SimWidget> find(const std::shared_ptr<sim::SimWidget>& root,
                                       std::string_view tag) {
    return root ? root->find_existing(tag) : nullptr;
  }
  bool visible(const std::shared_ptr<sim::SimWidget>& w) { return w && w->get("visible").truthy(); }
  std::string caption(const std::shared_ptr<sim::SimWidget>& w) {
    return w ? w->get("caption").to_text() : "<none>";
  }
  // Runs a widget's function as the host delivers a tap.
  void run(const std::shared_ptr<sim::SimWidget>& w, std::string_view action = "action");

  std::shared_ptr<FakeTaskQuests> quests = std::make_shared<FakeTaskQuests>();
  // The width of the guide's central element.
  double central_width = 200;
};

}  // namespace moravale::quests::testing
