/*
 * Drives the task guide dialog on the simulated host and checks it from the outside. A test starts
 * the layouts, opens the guide on a list of made-up tasks, then runs button actions, drags the
 * carousel or lets ticks pass. The outcome is read back from the visibility and captions of
 * widgets, from the lines the host logged and from the calls and the last viewed task that the
 * fake task quests recorded. The table tests build a fresh configuration and fresh fake quests for
 * each row before starting, so that no row inherits the calls or the remembered task of the one
 * before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "core/layer.h"
#include "quests/guide_test_support.h"
#include "sim/quests/quests_guide_host.h"

namespace moravale::quests::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// kFake follows from the room beside the central element: 1024 / 2 - 200 / 2 = 412, which needs
// three cells of 200 to cover. The task at list position i therefore stands in cell kFake + i, and
// the tests below address tasks that way.
class TaskGuideTest : public QuestsGuideTest {
 protected:
  // Cells 0-2 and the three after the last task are fake on the 1024 wide
  // screen with a 200 wide central element.
  static constexpr int kFake = 3;

  // Searches the screen anew on each call, so a test reads the widget that is there now and not
  // one kept from before a change. The index counts the fake cells too.
  std::shared_ptr<sim::SimWidget> cell(int index) {
    return host().ui().find_on_screen("item_cell_" + std::to_string(index));
  }
  bool big(int index) { return visible(find(cell(index), "big_cell")); }
  std::shared_ptr<sim::SimScrollList> carousel() {
    return host().sim_quests_guide().find_list("items_scrollbar");
  }
  std::vector<std::string> centrings() {
    return lines("scroll_list items_scrollbar.center_on_cell");
  }
  // A tap on the small button of a cell.
  void tap(int index) { run(find(cell(index), "open_task_small_button")); }
  // Both halves must hold: the detail is an exchange for the carousel, so a detail drawn over a
  // carousel that still shows does not count as shown.
  bool detail_shown(const std::shared_ptr<sim::SimDialog>& d) {
    return visible(find(d, "tasks_widget")) && !visible(find(d, "items_scrollbar"));
  }
};

// For a width of 200 the room is 412 and three fake cells take 600, so the carousel starts at 412
// - 600 = -188 and grows by 188 to 1212. The central element then sits at 600 inside it, which is
// still 412 on the screen. For 300 the room is 362, two cells take 600 and the start is -238. At
// 1024 there is no room, hence no fake cell and no shift.
TEST_F(TaskGuideTest, FakeCellsFillTheRoomBesideTheCentralElement) {
  struct Row {
    const char* name;
    double central_w;
    int fake;
    double carousel_x;
    double carousel_w;
    double central_x;
  };
  // 1024 / 2 - w / 2 is the room on each side; a multiple of w (here none)
  // needs no widening.
  const Row rows[] = {
      {"widened", 200, 3, -188, 1212, 600},
      {"wide cells", 300, 2, -238, 1262, 600},
      {"no room beside it", 1024, 0, 0, 1024, 0},
  };
  // The width goes into both the layout and the configured cell size, and both are set before the
  // start. With two tasks the cell count is 2 + 2 * 3 = 8 in the first row and 2 in the last.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    quests = std::make_shared<FakeTaskQuests>();
    central_width = row.central_w;
    config.host.quests_guide.cell_width = row.central_w;
    start_with_layouts();
    auto d = open_guide(list_of({task_item(1, "garrow"), task_item(2, "pemble")}));
    ASSERT_TRUE(d);
    const host::Rect list = find(d, "items_scrollbar")->rect().value();
    EXPECT_DOUBLE_EQ(list.x, row.carousel_x);
    EXPECT_DOUBLE_EQ(list.w, row.carousel_w);
    EXPECT_DOUBLE_EQ(find(d, "centrall_element")->rect().value().x, row.central_x);
    EXPECT_EQ(carousel()->get_cells().size(), static_cast<std::size_t>(2 + 2 * row.fake));
    // The first task stands centred.
    EXPECT_TRUE(visible(
        find(host().ui().find_on_screen("item_cell_" + std::to_string(row.fake)), "big_cell")));
  }
}

// Without tasks the six fake cells remain, three for each end. The ticks give the guide time to
// choose a cell for the big variant, and the check is that no cell has a big_cell at all, not just
// a hidden one. Nothing was viewed, so nothing may be remembered.
TEST_F(TaskGuideTest, AnEmptyListShowsFakeCellsOnlyAndNoneBig) {
  start_with_layouts();
  auto d = open_guide(script::Table::make());
  ASSERT_TRUE(d);
  sim().ticks(3);
  const auto cells = carousel()->get_cells();
  EXPECT_EQ(cells.size(), static_cast<std::size_t>(2 * kFake));
  for (const auto& c : cells) {
    EXPECT_FALSE(std::dynamic_pointer_cast<sim::SimWidget>(c)->find_existing("big_cell"));
  }
  EXPECT_FALSE(quests->last_viewed);
}

// The asked task wins over the last viewed one, and only an asked task that is in the list opens
// its detail. An id that is not listed, such as 99 with three tasks, ends up at cell kFake + 3 =
// 6, the first fake cell behind them.
TEST_F(TaskGuideTest, OpeningCentresOnTheAskedOrLastViewedTask) {
  struct Row {
    const char* name;
    std::optional<double> quest_id;
    std::optional<double> last_viewed;
    int centred;
    bool detail;
  };
  const Row rows[] = {
      {"first task", std::nullopt, std::nullopt, kFake, false},
      {"asked task opens its detail", 12, std::nullopt, kFake + 1, true},
      {"asked over last viewed", 12, 13, kFake + 1, true},
      {"last viewed", std::nullopt, 13, kFake + 2, false},
      {"unlisted: the cell after the last", 99, std::nullopt, kFake + 3, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    quests = std::make_shared<FakeTaskQuests>();
    start_with_layouts();
    quests->last_viewed = row.last_viewed;
    auto d = open_guide(
        list_of({task_item(11, "garrow"), task_item(12, "pemble"), task_item(13, "wendo")}),
        row.quest_id);
    ASSERT_TRUE(d);
    const auto c = centrings();
    // One centring per opening: a second one would show as a jump. The space after the number in
    // the expected text keeps cell 3 from matching a cell such as 30.
    ASSERT_EQ(c.size(), 1u);
    EXPECT_THAT(c[0], ::testing::StartsWith("scroll_list items_scrollbar.center_on_cell " +
                                            std::to_string(row.centred) + " "));
    EXPECT_EQ(detail_shown(d), row.detail);
  }
}

// Handing in removes a task from the list, so a neighbour is remembered in its place: after 22 the
// following 23, and after 24, which has none following, the preceding 23. A taken task is
// remembered itself, because it stays. Only the task in progress leaves the guide open.
TEST_F(TaskGuideTest, ATapTakesHandsInOrShowsTheTaskByItsState) {
  struct Row {
    const char* name;
    int tapped;  // list position, from 0
    std::vector<std::string> calls;
    std::optional<double> last_viewed;
    bool guide_stays;
  };
  const Row rows[] = {
      {"finished: hand-in, the next one remembered", 1, {"complete 22"}, 23, false},
      {"finished last: the one before remembered", 3, {"complete 24"}, 23, false},
      {"offered: taken and remembered", 0, {"take 21"}, 21, false},
      {"in progress: its detail", 2, {}, 23, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    quests = std::make_shared<FakeTaskQuests>();
    start_with_layouts();
    auto d = open_guide(list_of(
        {task_item(21, "wendo", {{}}, false, true), task_item(22, "pemble", {{"milk", 1, 1}}, true),
         task_item(23, "garrow"), task_item(24, "pemble", {{"bread", 2, 2}}, true)}));
    ASSERT_TRUE(d);
    // Two fast taps on the cell: the flow starts once.
    auto button = find(cell(kFake + row.tapped), "open_task_small_button");
    ASSERT_TRUE(button);
    // The action is fetched once before the dispatch, since the first run may close the guide and
    // take the button with it. The second run then still reaches the same function, and a single
    // entry in calls proves that it did nothing.
    const script::Function fn = button->get("action").as_function();
    host().ui().dispatch([&] {
      fn();
      fn();
    });
    EXPECT_EQ(quests->calls, row.calls);
    EXPECT_EQ(quests->last_viewed, row.last_viewed);
    EXPECT_EQ(host().ui().find_dialog("ui_npc_task_guide") != nullptr, row.guide_stays);
  }
}

// A single task has no neighbour on either side to remember, so the earlier value 5 must survive
// the hand-in.
TEST_F(TaskGuideTest, HandingInTheOnlyTaskLeavesTheLastViewedOneAsItWas) {
  start_with_layouts();
  quests->last_viewed = 5;
  auto d = open_guide(list_of({task_item(31, "pemble", {{"milk", 1, 1}}, true)}));
  tap(kFake);
  EXPECT_THAT(quests->calls, ElementsAre("complete 31"));
  EXPECT_EQ(quests->last_viewed, 5);
}

// Opening on task 42 has already centred the carousel on it, so the first back must not scroll.
// After the tap on task 43 the back scrolls to 410, two steps of 205 from the first task, the same
// step the drag test below uses. The person image exists only while the detail is open, which is
// why it is looked up both before and after the back.
TEST_F(TaskGuideTest, TheFirstBackFromADetailOpenedAtStartLeavesTheCarouselAlone) {
  start_with_layouts();
  auto d = open_guide(
      list_of({task_item(41, "garrow"), task_item(42, "pemble"), task_item(43, "wendo")}), 42);
  ASSERT_TRUE(detail_shown(d));
  run(find(d, "back_button"));
  EXPECT_FALSE(detail_shown(d));
  EXPECT_THAT(lines("scroll_list items_scrollbar.set_scroll_pos"), IsEmpty());
  // A later back from a tapped task returns the carousel to that task.
  tap(kFake + 2);
  EXPECT_TRUE(detail_shown(d));
  EXPECT_TRUE(find(d, "person_image"));
  run(find(d, "back_button"));
  EXPECT_THAT(lines("scroll_list items_scrollbar.set_scroll_pos"),
              ElementsAre("scroll_list items_scrollbar.set_scroll_pos 410,0 animated"));
  EXPECT_FALSE(find(d, "person_image"));
  EXPECT_TRUE(big(kFake + 2));
}

// The first drag pulls 400 past the start, where no other task can take the focus. The second
// takes those 400 back and goes one cell of 205 further, to the second task, and the last one
// pulls 600 past the end. Each time the nearest real task must keep the big look rather than a
// fake cell.
TEST_F(TaskGuideTest, TheEndTasksKeepTheirBigLookWhenPulledPastTheEnds) {
  start_with_layouts();
  auto d = open_guide(list_of({task_item(51, "garrow"), task_item(52, "pemble")}));
  ASSERT_TRUE(big(kFake));
  host().ui().dispatch([&] { carousel()->drag(400, false); });
  EXPECT_TRUE(big(kFake));
  host().ui().dispatch([&] { carousel()->drag(-205 - 400, true); });
  EXPECT_TRUE(big(kFake + 1));
  EXPECT_FALSE(big(kFake));
  host().ui().dispatch([&] { carousel()->drag(-600, false); });
  EXPECT_TRUE(big(kFake + 1));
  // The drag was the player's: the focused task is remembered.
  EXPECT_EQ(quests->last_viewed, 52);
}

// --- The detail element ------------------------------------------------------------------

TEST_F(TaskGuideTest, RewardsTakeThePlacesOfTheirCountAndTimer) {
  // Two rewards without a timer use a pair of places of their own, with the prefix 2_, while the
  // variant with a timer puts two into the ordinary places. The loop below collects whatever is
  // visible among the five places, so a place left showing by mistake fails the row just as a
  // missing one does.
  struct Row {
    const char* name;
    std::optional<double> end_time;
    int rewards;
    const char* variant;
    std::vector<std::string> places;
  };
  const Row rows[] = {
      {"daily with two", 2e9, 2, "element_with_timer", {"rewards_bg_1", "rewards_bg_2"}},
      {"two without time",
       std::nullopt,
       2,
       "element_without_timer",
       {"2_rewards_bg_1", "2_rewards_bg_2"}},
      {"one", std::nullopt, 1, "element_without_timer", {"rewards_bg_1"}},
      {"three",
       std::nullopt,
       3,
       "element_without_timer",
       {"rewards_bg_1", "rewards_bg_2", "rewards_bg_3"}},
  };
  const std::vector<std::string> all = {"rewards_bg_1", "rewards_bg_2", "rewards_bg_3",
                                        "2_rewards_bg_1", "2_rewards_bg_2"};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    quests = std::make_shared<FakeTaskQuests>();
    start_with_layouts();
    auto d = open_guide(
        list_of({task_item(61, "garrow", {{}}, false, false, row.end_time, row.rewards)}), 61);
    auto variant = find(d, row.variant);
    ASSERT_TRUE(visible(variant));
    EXPECT_EQ(visible(find(variant, "time_widget")), row.end_time.has_value());
    std::vector<std::string> shown;
    for (const auto& place : all) {
      if (visible(find(variant, place))) shown.push_back(place);
    }
    EXPECT_EQ(shown, row.places);
    auto first = find(variant, row.places[0]);
    EXPECT_EQ(caption(find(first, "reward_lbl")), "10");
    EXPECT_EQ(find(first, "item_image")->get("texture_name").to_text(), "coins_icon");
  }
}

// The first goal has 3 of 5 done and is a level goal, so the target 5 appears in lvl and the
// progress in target_result_lvl, with the ordinary target_result hidden. The second goal has a go
// action but no object to go to, and its inactive button answers with a tooltip.
TEST_F(TaskGuideTest, GoalsShowTheirProgressAndTheirOneButton) {
  start_with_layouts();
  auto d = open_guide(list_of({task_item(71, "garrow",
                                         {{"Reach level {0}", 3, 5, "level", false, true},
                                          {"Open the chest", 0, 1, "promo_chest", false, true}})}),
                      71);
  auto level = find(find(d, "task_container"), "target_1");
  ASSERT_TRUE(visible(level));
  EXPECT_EQ(caption(find(level, "lvl")), "5");
  EXPECT_EQ(caption(find(level, "target_result_lvl")), "3/5");
  EXPECT_FALSE(visible(find(level, "target_result")));
  EXPECT_EQ(caption(find(level, "target_description")), "<red>Reach level {0}</red>");
  EXPECT_TRUE(visible(find(level, "task_cell_lvl_bg")));
  EXPECT_TRUE(visible(find(level, "build_button")));
  EXPECT_FALSE(visible(find(level, "skip_button")));
  EXPECT_EQ(caption(find(level, "build_button_text")), "MoraNpcTaskProceed");
  EXPECT_TRUE(find(level, "build_button")->get("active").truthy());

  // No promo chest on the field: the go button is inactive and says so.
  auto chest = find(find(d, "task_container"), "target_2");
  auto build = find(chest, "build_button");
  EXPECT_FALSE(build->get("active").truthy());
  EXPECT_EQ(caption(find(chest, "target_result")), "<red>0</red>/<base_color>1</base_color>");
  run(build, "unactive_action");
  EXPECT_THAT(lines("show_tooltip"),
              ElementsAre("show_tooltip MoraSearchMeteors at 827,369 0 false"));
}

// The first goal stands at 2 of 2 and needs no button, so its whole button container is hidden and
// the text moves to the ready label. The second, at 1 of 4, offers the skip and must not show the
// go button beside it.
TEST_F(TaskGuideTest, AReadyGoalShowsNoButtonAndASkipGoalItsPrice) {
  start_with_layouts();
  auto d = open_guide(
      list_of({task_item(81, "garrow", {{"Milk", 2, 2, "", true, true}, {"Wheat", 1, 4, "", true}},
                         false, false, 2e9)}),
      81);
  auto ready = find(find(d, "task_container"), "target_1");
  EXPECT_FALSE(visible(find(ready, "buttons_container")));
  EXPECT_TRUE(visible(find(ready, "redy_target")));
  EXPECT_EQ(caption(find(ready, "redy_target")), "Milk");
  EXPECT_TRUE(visible(find(ready, "task_redy_check")));
  auto skip_goal = find(find(d, "task_container"), "target_2");
  EXPECT_TRUE(visible(find(skip_goal, "skip_button")));
  EXPECT_FALSE(visible(find(skip_goal, "build_button")));
  EXPECT_EQ(caption(find(skip_goal, "price")), "Skip for 5  {mb_icon}");
}

// The goal goes from 1 of 4 to 4 of 4 between the two lists. One dialog_info call shows that the
// guide asked for a new list once, and the carousel is refilled from it as well: one task and two
// times three fake cells make 7.
TEST_F(TaskGuideTest, ASkipRefreshesTheViewAndTheCarouselFromANewList) {
  start_with_layouts();
  auto d = open_guide(
      list_of({task_item(91, "garrow", {{"Wheat", 1, 4, "", true}}, false, false, 2e9)}), 91);
  // The server unlocked the goal: the refreshed list has it done.
  quests->dialog_info =
      list_of({task_item(91, "garrow", {{"Wheat", 4, 4, "", true}}, false, false, 2e9)});
  run(find(find(find(d, "task_container"), "target_1"), "skip_button"));
  EXPECT_THAT(quests->calls, ElementsAre("dialog_info"));
  auto goal = find(find(d, "task_container"), "target_1");
  EXPECT_TRUE(visible(find(goal, "task_redy_check")));
  EXPECT_FALSE(visible(find(goal, "buttons_container")));
  EXPECT_THAT(lines("scroll_list items_scrollbar.update_content"),
              ElementsAre("scroll_list items_scrollbar.update_content cells=7"));
}

// The task ends two seconds after the opening. Ten ticks stay inside that time and fifty in all go
// beyond it. The back comes first so that the countdown is seen in the cell, where it must agree
// with the one in the detail. Task 102 is still in the list, yet the guide closes.
TEST_F(TaskGuideTest, TheGuideClosesWhenTheDailyTaskShownLastRunsOut) {
  start_with_layouts();
  const double now = host().native().get_server_time_sec();
  auto d = open_guide(
      list_of({task_item(101, "garrow", {{}}, false, false, now + 2), task_item(102, "pemble")}),
      101);
  run(find(d, "back_button"));
  sim().ticks(10);
  EXPECT_TRUE(host().ui().find_dialog("ui_npc_task_guide"));
  EXPECT_TRUE(visible(find(cell(kFake), "time_widget")));
  EXPECT_EQ(caption(find(cell(kFake), "timer_lbl")), caption(find(d, "timer_lbl")));
  sim().ticks(40);
  EXPECT_FALSE(host().ui().find_dialog("ui_npc_task_guide"));
}

// --- The cells -----------------------------------------------------------------------------

TEST_F(TaskGuideTest, ACellShowsItsGiverItsGoalSetAndItsMarks) {
  start_with_layouts();
  open_guide(list_of({task_item(111, "wendo", {{"a", 1, 1}, {"b", 0, 2}, {"c", 3, 3}}, false, true),
                      task_item(112, "pemble", {{"d", 1, 1}}, true, false, 2e9)}));
  auto offered = cell(kFake);
  auto small = find(offered, "small_cell");
  EXPECT_EQ(find(small, "quest_owner_avatar_small")->get("texture_name").to_text(),
            "npc_tasks_wendo_icon");
  std::vector<bool> marks;
  for (int e = 1; e <= 3; ++e) {
    auto icon = find(small, "quests_3_element_" + std::to_string(e));
    EXPECT_TRUE(visible(icon));
    marks.push_back(visible(find(icon, "task_redy")));
  }
  EXPECT_THAT(marks, ElementsAre(true, false, true));
  EXPECT_FALSE(visible(find(small, "quests_2_element_1")));
  EXPECT_TRUE(visible(find(offered, "take_quest")));
  EXPECT_FALSE(visible(find(offered, "time_widget")));

  // A finished daily task: the finished look and no countdown.
  auto finished = cell(kFake + 1);
  EXPECT_TRUE(visible(find(find(finished, "big_cell"), "quest_complete")));
  EXPECT_FALSE(visible(find(find(finished, "big_cell"), "quests_info_bg")));
  EXPECT_FALSE(visible(find(finished, "take_quest")));
  sim().ticks(2);
  EXPECT_FALSE(visible(find(finished, "time_widget")));
  EXPECT_NE(caption(find(finished, "timer_lbl")), "");
}

}  // namespace
}  // namespace moravale::quests::testing
