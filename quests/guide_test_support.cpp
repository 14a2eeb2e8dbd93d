/*
 * Builds the widget layouts and script tables that the task dialog and advisor tests run on,
 * together with a fake quest service that answers from a list and logs requested flows as text. A
 * test first calls start_with_layouts, which fills the host configuration, starts the layer and
 * installs the fake. It can then open the guide on tables from task_item and list_of, tap widgets
 * through run, and read the outcome from the widgets or the fake's log.
 */
#include "quests/guide_test_support.h"

#include <gtest/gtest.h>

#include "core/layer.h"

namespace moravale::quests::testing {
namespace {

using script::Value;
using sim::WidgetDecl;

// Only a hidden widget gets a `visible` property; a shown one relies on the default. Hiding marks
// the widget itself, and its children keep their own setting.
WidgetDecl w(std::string tag, std::vector<double> rect, bool shown = true,
             std::vector<WidgetDecl> children = {}) {
  WidgetDecl d{std::move(tag), std::move(rect), {}, std::move(children)};
  if (!shown) d.props["visible"] = Value(false);
  return d;
}

// One goal row, declared hidden. Rows are 90 high and 100 apart, so row 2 starts at y = 100 * (2 -
// 1) = 100. The skip and build buttons share one rectangle and both start hidden.
WidgetDecl goal_cell(int n) {
  return w(
      "target_" + std::to_string(n), {0, 100.0 * (n - 1), 600, 90}, false,
      {w("item_image", {0, 0, 80, 80}),
       w("task_desc_container", {90, 0, 300, 80}, true,
         {w("target_description", {0, 0, 300, 40}), w("target_result", {0, 40, 150, 40}),
          w("target_result_lvl", {150, 40, 150, 40})}),
       w("redy_target", {90, 0, 300, 80}, false), w("task_cell", {0, 0, 600, 90}),
       w("task_cell_ready", {0, 0, 600, 90}, false), w("task_redy_check", {560, 10, 30, 30}, false),
       w("lvl", {10, 10, 60, 60}), w("task_cell_lvl_bg", {0, 0, 80, 80}),
       w("bg_container", {0, 0, 80, 80}),
       w("buttons_container", {400, 10, 190, 70}, true,
         {w("skip_button", {0, 0, 190, 70}, false, {w("price", {0, 0, 190, 70})}),
          w("build_button", {0, 0, 190, 70}, false, {w("build_button_text", {0, 0, 190, 70})})})});
}

WidgetDecl reward_place(const std::string& name, double x) {
  return w(name, {x, 0, 90, 90}, false,
           {w("reward_lbl", {0, 60, 90, 30}), w("item_image", {0, 0, 90, 60}),
            w("hint_widget", {0, 0, 90, 90})});
}

// The three places lie at x = 0, 100 and 200. With `two_places` a second pair, told apart by the
// `2_` prefix, is added at x = 50 and 200.
WidgetDecl reward_variant(const std::string& name, bool two_places) {
  std::vector<WidgetDecl> children = {
      w("time_widget", {300, 0, 100, 40}, false, {w("timer_lbl", {0, 0, 100, 40})})};
  for (int i = 1; i <= 3; ++i) {
    children.push_back(reward_place("rewards_bg_" + std::to_string(i), 100.0 * (i - 1)));
  }
  if (two_places) {
    for (int i = 1; i <= 2; ++i) {
      children.push_back(reward_place("2_rewards_bg_" + std::to_string(i), 50 + 150.0 * (i - 1)));
    }
  }
  return w(name, {0, 0, 400, 100}, false, std::move(children));
}

WidgetDecl cell_variant(const std::string& name, const std::string& avatar,
                        const std::string& button) {
  std::vector<WidgetDecl> children = {
      w(avatar, {50, 10, 100, 100}), w("quests_info_bg", {0, 0, 200, 300}),
      w("quests_info_ready_bg", {0, 0, 200, 300}, false),
      w("quest_complete", {150, 10, 40, 40}, false), w(button, {0, 0, 200, 300})};
  // Declares a separate set of icons for each n, 1 + 2 + 3 = 6 in all. The x depends on the
  // element alone, so the sets overlap: quests_3_element_2 and quests_2_element_2 both lie at x =
  // 20 + 50 * 2 = 120.
  for (int n = 1; n <= 3; ++n) {
    for (int e = 1; e <= n; ++e) {
      children.push_back(w("quests_" + std::to_string(n) + "_element_" + std::to_string(e),
                           {20.0 + 50 * e, 120, 40, 40}, false,
                           {w("task_redy", {25, 25, 15, 15}, false)}));
    }
  }
  return w(name, {0, 0, 200, 300}, true, std::move(children));
}

}  // namespace

std::optional<services::TaskListItem> FakeTaskQuests::get_first_quest() {
  if (list.empty()) return std::nullopt;
  return list.front();
}

// Scans in list order and compares ids exactly, so with a duplicate id the earlier item wins.
std::optional<services::TaskListItem> FakeTaskQuests::get_quest(double quest_id) {
  for (const auto& item : list) {
    if (item.id == quest_id) return item;
  }
  return std::nullopt;
}

std::optional<std::string> FakeTaskQuests::get_quest_target_npc_icon(double quest_id) {
  const auto item = get_quest(quest_id);
  if (!item) return std::nullopt;
  return "npc_tasks_" + item->npc + "_icon";
}

// Records the request and leaves `list` alone, so the checks keep reporting the same state until
// the test changes the list.
void FakeTaskQuests::take_quest(double quest_id) {
  calls.push_back("take " + script::number_to_text(quest_id));
}

void FakeTaskQuests::show_complete_quest_dialog(double quest_id) {
  calls.push_back("complete " + script::number_to_text(quest_id));
}

// An absent argument leaves no trace in the line: a call with neither logs plain `tasks`, and an
// absent `from_bubble` stays distinct from a false one.
void FakeTaskQuests::show_npc_tasks_dialog(std::optional<double> quest_id,
                                           std::optional<bool> from_bubble) {
  std::string line = "tasks";
  if (quest_id) line += " " + script::number_to_text(*quest_id);
  if (from_bubble) line += *from_bubble ? " true" : " false";
  calls.push_back(line);
}

// Optional parts are left out of the table, not stored empty: without `end_time`, an object class,
// skip or go, the key is simply missing.
script::TableRef task_item(double quest_id, std::string npc, std::vector<GoalRow> goals,
                           bool completed, bool can_take, std::optional<double> end_time,
                           int rewards) {
  auto t = script::Table::make();
  t->set("quest_id", Value(quest_id));
  t->set("npc_name", Value(npc));
  t->set("caption", Value("Task " + script::number_to_text(quest_id)));
  t->set("main_text", Value("Text of " + script::number_to_text(quest_id)));
  t->set("completed", Value(completed));
  t->set("can_take_quest", Value(can_take));
  if (end_time) t->set("end_time", Value(*end_time));
  auto tasks = script::Table::make();
  for (const GoalRow& g : goals) {
    auto goal = script::Table::make();
    // A goal without text becomes `goal` with the image `image_of_goal`.
    goal->set("text", Value(g.text.empty() ? std::string("goal") : g.text));
    goal->set("texture_name", Value("image_of_" + (g.text.empty() ? std::string("goal") : g.text)));
    goal->set("ready", Value(g.ready));
    goal->set("needed", Value(g.needed));
    if (!g.object_klass.empty()) goal->set("object_klass", Value(g.object_klass));
    if (g.skip) {
      goal->set("skip_price", Value(5));
      goal->set("skip_button_action",
                Value(script::Function([](script::Args) { return Value(); })));
    }
    if (g.go) {
      goal->set("go_button_action", Value(script::Function([](script::Args) { return Value(); })));
    }
    tasks->push(Value(goal));
  }
  t->set("tasks", Value(tasks));
  auto list = script::Table::make();
  const char* types[] = {"coins", "wheat", "milk"};
  // Types repeat after three and counts grow by ten: four rewards are 10 coins, 20 wheat, 30 milk
  // and 40 coins.
  for (int i = 0; i < rewards; ++i) {
    auto r = script::Table::make();
    r->set("reward_type", Value(types[i % 3]));
    r->set("count", Value(10 * (i + 1)));
    r->set("is_new", Value(false));
    list->push(Value(r));
  }
  t->set("rewards", Value(list));
  return t;
}

script::TableRef list_of(std::initializer_list<script::TableRef> items) {
  auto t = script::Table::make();
  for (const auto& item : items) t->push(Value(item));
  return t;
}

// `central_width` is read here, so a test that wants another width sets it before this call.
void QuestsGuideTest::start_with_layouts() {
  auto& layouts = config.host.layouts;
  layouts["ui_npc_task_guide_main"] = sim::LayoutDecl{{
      w("back_button_container", {0, 0, 120, 60}, true, {w("back_button", {0, 0, 120, 60}, false)}),
      w("title_container", {0, 0, 400, 60}, true, {w("main_title", {0, 0, 400, 60})}),
      w("close_button_container", {0, 0, 80, 60}),
      w("items_scrollbar", {0, 0, 1024, 300}, true,
        {w("centrall_element", {0, 0, central_width, 300})}),
      w("tasks_widget", {0, 0, 800, 500}, false),
      w("left_shadow", {0, 0, 60, 300}, false),
      w("right_shadow", {0, 0, 60, 300}, false),
  }};
  layouts["ui_npc_task"] = sim::LayoutDecl{{
      w("npc_element", {0, 0, 200, 400}),
      w("npc_descr_text", {220, 0, 560, 80}),
      w("task_container", {220, 90, 600, 200}, true, {goal_cell(1), goal_cell(2)}),
      w("reward_and_timer_element", {220, 300, 400, 100}, true,
        {reward_variant("element_with_timer", false),
         reward_variant("element_without_timer", true)}),
  }};
  layouts["ui_npc_task_guide_main_cell"] = sim::LayoutDecl{{
      cell_variant("big_cell", "quest_owner_avatar", "open_task_button"),
      cell_variant("small_cell", "quest_owner_avatar_small", "open_task_small_button"),
      w("take_quest", {160, 0, 40, 40}, false),
      w("time_widget", {0, 260, 200, 40}, false, {w("timer_lbl", {0, 0, 200, 40})}),
      w("time_widget_small", {0, 260, 200, 40}, false, {w("timer_lbl_small", {0, 0, 200, 40})}),
  }};
  layouts["ui_npc_task_reward_dialog"] = sim::LayoutDecl{{
      w("task_title", {200, 20, 400, 40}),
      w("task_text", {200, 70, 400, 120}),
      w("npc_container", {0, 0, 200, 400}),
      w("reward_icons", {200, 200, 400, 120}),
      w("btn_take_reward", {300, 400, 200, 60}),
  }};
  // The same three types that task_item hands out as rewards; a type added there needs an entry
  // here too.
  for (const char* type : {"coins", "wheat", "milk"}) {
    auto info = script::Table::make();
    info->set("type_name", Value(type));
    info->set("product_name", Value(std::string(type) + " product"));
    info->set("shop_image_path", Value(std::string(type) + "_icon"));
    config.host.object_infos[type] = Value(info);
  }
  // The configuration is complete before the start; the fake goes in afterwards and replaces any
  // service the start-up put there. The layer shares the fixture's object, so later changes to
  // `quests->list` reach it.
  start();
  layer().game().npc_order_new_quests = quests;
}

std::shared_ptr<sim::SimDialog> QuestsGuideTest::open_guide(const script::TableRef& info,
                                                            std::optional<double> quest_id) {
  std::shared_ptr<sim::SimDialog> d;
  // The values are set on the scripting object before do_modal, so they are in place when the
  // dialog opens. The result is null if it could not be created.
  host().ui().dispatch([&] {
    d = host().ui().create_dialog(host().ui().desktop(), "ui_npc_task_guide.lua");
    if (!d) return;
    d->scripting_object().set("info", Value(info));
    if (quest_id) d->scripting_object().set("quest_id", Value(*quest_id));
    d->do_modal();
  });
  return d;
}

void QuestsGuideTest::run(const std::shared_ptr<sim::SimWidget>& w, std::string_view action) {
  // A failed ASSERT leaves only this helper: the test is marked failed, but its next lines still
  // run.
  ASSERT_TRUE(w);
  const script::Function fn = w->get(action).as_function();
  ASSERT_TRUE(fn);
  host().ui().dispatch([&] { fn(); });
}

}  // namespace moravale::quests::testing
