/*
 * Drives the stage services against a simulated host and checks both their answers and the journal
 * lines they cause. A test fills the field with `object` and adjusts `config`, then calls `begin`,
 * after which `services()` works on that setup. Waits are coroutines: `run` starts one,
 * `sim().tick()` moves time on, and the answer or `done()` shows whether it has ended.
 * `lines(prefix)` picks journal lines by their start, so log texts, their order and their number
 * are part of what is checked. Tests that loop over cases call `begin` again for each case and
 * expect the journal to hold only that case's lines.
 */
#include "tutorial/stage_services.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "host/script/error.h"
#include "tutorial/guide_test_support.h"
#include "ui/fader.h"

namespace moravale::tutorial {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using StageServicesTest = testing::GuideTest;

// Reduces a bed to its ids, keeping the columns, so that an expected bed can be written as nested
// lists. The id is dereferenced unchecked, so each plot passed in must carry one.
std::vector<std::vector<double>> ids_of(const PlotBed& bed) {
  std::vector<std::vector<double>> out;
  for (const PlotColumn& column : bed) {
    auto& ids = out.emplace_back();
    for (const script::TableRef& plot : column) ids.push_back(*plot->get_number("id"));
  }
  return out;
}

// Read from the right, top first, the plots come as 3, 2, 1. The order is then rotated to begin at
// the wanted plot, and a column ends where x changes. Starting at 1 gives 1, 3, 2 with x of 10,
// 12, 10, so plots 1 and 2 land in separate columns although they share an x; starting at 2 gives
// 2, 1, 3 and keeps them together.
TEST_F(StageServicesTest, SortFarmPlotsReadsTheBedFromTheRightAndWrapsAtTheFirstPlot) {
  // Plot 1 at (10, 3), 2 at (10, 5), 3 at (12, 4); 4 to 6 a second bed.
  struct Case {
    const char* name;
    // Id of the plot to start at; without a value a null record is passed.
    std::optional<double> first;
    std::vector<std::vector<double>> columns;
  };
  const Case cases[] = {
      {"no first plot: right column first, top row first", std::nullopt, {{3}, {2, 1}}},
      {"the lowest plot of the left column first", 1, {{1}, {3}, {2}}},
      {"the top of the left column first", 2, {{2, 1}, {3}}},
      {"the right column first", 3, {{3}, {2, 1}}},
      {"an id not in the bed counts as none", 99, {{3}, {2, 1}}},
  };
  object(1, "farm_plot", 1, host::Point{10, 3});
  object(2, "farm_plot", 1, host::Point{10, 5});
  object(3, "farm_plot", 1, host::Point{12, 4});
  begin();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<script::TableRef> plots = services().get_objects("farm_plot");
    // A fresh table with nothing but an id is enough, which shows that the start plot is matched
    // by its id and not by being the same record.
    script::TableRef first;
    if (c.first) {
      first = script::Table::make();
      first->set("id", script::Value(*c.first));
    }
    // The sort appends to its output, so each case needs a new bed.
    PlotBed bed;
    services().sort_farm_plots(plots, bed, first);
    EXPECT_EQ(ids_of(bed), c.columns);
    // The input is sorted in place, by x, largest first.
    EXPECT_EQ(*plots.front()->get_number("id"), 3);
  }
}

TEST_F(StageServicesTest, SortFarmPlotsOfNothingLogsAndAppendsNothing) {
  begin();
  std::vector<script::TableRef> none;
  // The bed starts with one empty column, so the size check below catches both an added column and
  // a cleared output.
  PlotBed bed(1);
  services().sort_farm_plots(none, bed, nullptr);
  EXPECT_THAT(bed, SizeIs(1));
  EXPECT_THAT(lines("print [tutorial:sort_farm_plots]"),
              ElementsAre("print [tutorial:sort_farm_plots] nothing to sort"));
}

// The bed is {1, 2}, {3, 4}, {5, 6}, and the middle column is walked in reverse, giving the plots
// 1, 2, 4, 3, 5, 6. Plot 4 at (4, 1) becomes (20 * 4 + 10, 20 * 1 + 10) = (90, 30), at the same
// height as plot 2 before it, so the path never jumps back across a column.
TEST_F(StageServicesTest, PlotsPathRunsForwardBackwardForwardThroughMidpoints) {
  // Three columns of two plots; a cell is 20 screen points, so a plot at
  // (x, y) gives the point (20 x + 10, 20 y + 10).
  object(1, "farm_plot", 1, host::Point{6, 2});
  object(2, "farm_plot", 1, host::Point{6, 1});
  object(3, "farm_plot", 1, host::Point{4, 2});
  object(4, "farm_plot", 1, host::Point{4, 1});
  object(5, "farm_plot", 1, host::Point{2, 2});
  object(6, "farm_plot", 1, host::Point{2, 1});
  begin();
  std::vector<script::TableRef> plots = services().get_objects("farm_plot");
  PlotBed bed;
  services().sort_farm_plots(plots, bed, nullptr);
  // An assertion that stops the test, because the path below is only meaningful for this column
  // order.
  ASSERT_EQ(ids_of(bed), (std::vector<std::vector<double>>{{1, 2}, {3, 4}, {5, 6}}));
  std::vector<std::string> path;
  for (const host::Point& p : services().calculate_plots_path(bed))
    path.push_back(testing::text(p));
  EXPECT_THAT(
      path, ElementsAre("(130, 50)", "(130, 30)", "(90, 30)", "(90, 50)", "(50, 50)", "(50, 30)"));
  // One log line is expected per point, in path order.
  EXPECT_THAT(lines("print add a point ("), SizeIs(6));
  EXPECT_EQ(lines("print add a point (").front(), "print add a point (130, 50)");
}

// State 0 is a real filter and differs from no state at all: it keeps objects 1 and 3, while
// `nullopt` keeps all three. No match, by state or by type, gives an empty list and no error.
TEST_F(StageServicesTest, GetObjectsFiltersByStateInTheFieldsOrder) {
  object(1, "silo_buildsite", 0);
  object(2, "silo_buildsite", 2);
  object(3, "silo_buildsite", 0);
  begin();
  auto ids = [&](std::optional<double> state) {
    std::vector<double> out;
    for (const auto& o : services().get_objects("silo_buildsite", state))
      out.push_back(*o->get_number("id"));
    return out;
  };
  EXPECT_THAT(ids(std::nullopt), ElementsAre(1, 2, 3));
  EXPECT_THAT(ids(0), ElementsAre(1, 3));
  EXPECT_THAT(ids(1), IsEmpty());
  EXPECT_THAT(services().get_objects("barn"), IsEmpty());
}

TEST_F(StageServicesTest, ScrollWithoutWaitTurnsAndFocusesOnceAndLeavesTheZoom) {
  object(7, "barn", 2);
  begin();
  // Two levels: the optional is filled once the coroutine has ended, and the reference inside it
  // is null when no object was found.
  std::optional<script::TableRef> answer;
  run(services().scroll_to_object("barn", false, false, std::nullopt, false), answer);
  sim().tick();
  ASSERT_TRUE(answer);
  ASSERT_TRUE(*answer);
  EXPECT_EQ((*answer)->get_number("id"), 7);
  // With no `phi` given the view turns to pi/8, about 0.3927. The turn comes before the focus, and
  // there is just one focus.
  EXPECT_THAT(lines("scene_view."), ElementsAre("scene_view.phi = 0.39269908169872",
                                                "scene_view.focus_on_object 7 false"));
  EXPECT_EQ(host().guide().zoom(), 1);
}

// Hole, wait and a rotation are all asked for, yet no line of the scene view appears: the object
// is looked up before the camera is touched, and a missing one ends the call with a null
// reference.
TEST_F(StageServicesTest, ScrollToAMissingTypeAnswersNothingAndMovesNothing) {
  begin();
  std::optional<script::TableRef> answer;
  run(services().scroll_to_object("barn", true, true, 0.5, false), answer);
  sim().tick();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(*answer);
  EXPECT_THAT(lines("scene_view."), IsEmpty());
}

TEST_F(StageServicesTest, ScrollWithWaitSetsTheTargetZoomAndAnswersAtRest) {
  // Zoom bounds 0.5 and 1.5: the target is 0.5 + 1.0 * 0.8.
  object(7, "barn", 2);
  // A 50 by 50 object fits the screen, so the zoom is set once and no shrinking steps follow.
  screen_rect(7, {100, 100, 50, 50});
  begin();
  std::optional<script::TableRef> answer;
  run(services().focus_on_object("barn", true, true, std::nullopt, false), answer);
  // Two ticks fall within the scroll and six lie beyond it, so the test sees both the pending and
  // the finished wait.
  sim().ticks(2);
  EXPECT_FALSE(answer) << "the view still scrolls";
  sim().ticks(4);
  ASSERT_TRUE(answer);
  EXPECT_DOUBLE_EQ(host().guide().zoom(), 1.3);
  EXPECT_THAT(lines("scene_view.zoom"), ElementsAre("scene_view.zoom = 1.3"));
  // The hole followed the object and ends on it.
  ASSERT_TRUE(tutorial().fader().hole_rect());
  EXPECT_EQ(testing::text(*tutorial().fader().hole_rect()), "{100, 100, 50, 50}");
}

// The object is narrow but 5000 high, so its height alone keeps it from fitting. The screen
// rectangle is fixed and does not shrink with the zoom, so the loop can end only through the lower
// zoom bound.
TEST_F(StageServicesTest, AnObjectTallerThanTheScreenShrinksTheZoomUntilBelowTheMinimum) {
  object(7, "barn", 2);
  screen_rect(7, {0, 0, 100, 5000});
  config.host.tutorial_guide.zoom = 0.6;
  begin();
  std::optional<script::TableRef> answer;
  run(services().scroll_to_object("barn", false, true, std::nullopt, false), answer);
  sim().ticks(12);
  ASSERT_TRUE(answer);
  // 0.05 down per tick while the zoom is not below 0.5; the target zoom
  // has been dropped and is never applied.
  const std::vector<std::string> steps = lines("scene_view.zoom");
  ASSERT_THAT(steps, SizeIs(::testing::Ge(2u)));
  EXPECT_EQ(steps[0], "scene_view.zoom = 0.55");
  // From 0.6 the steps lead to 0.55 and about 0.5. Whether that last value counts as below 0.5
  // depends on floating-point rounding, so one more step to about 0.45 may follow; the two bounds
  // accept either end.
  EXPECT_LT(host().guide().zoom(), 0.5 + 1e-9);
  EXPECT_GT(host().guide().zoom(), 0.5 - kZoomStep - 1e-9);
  EXPECT_THAT(steps, ::testing::Not(::testing::Contains("scene_view.zoom = 1.3")));
}

TEST_F(StageServicesTest, ScrollWithARotationWaitsForTheTurnAndFocusesAgain) {
  object(7, "barn", 2);
  // The turn takes longer than the scroll, so an answer still pending after three ticks shows that
  // the wait covers the rotation too.
  config.host.tutorial_guide.phi_ticks = 4;
  config.host.tutorial_guide.scroll_ticks = 1;
  begin();
  std::optional<script::TableRef> answer;
  run(services().scroll_to_object("barn", false, true, 1.0, true), answer);
  sim().ticks(3);
  EXPECT_FALSE(answer) << "the turn is still on";
  sim().ticks(4);
  ASSERT_TRUE(answer);
  // One focus when the move starts and another after the turn has ended.
  EXPECT_THAT(lines("scene_view.focus_on_object"), SizeIs(2));
  EXPECT_THAT(lines("scene_view.zoom"), IsEmpty()) << "keep_current_zoom";
}

// The class is the given name plus `_command`. Pick and put log the object id and then the room,
// here 5 and 1; the skip command has no id and logs the room alone. Empty callbacks are accepted.
TEST_F(StageServicesTest, RunCommandMakesPickAndPutWithTheIdAndOthersWithTheRoom) {
  config.host.player.room_id = 1;
  begin();
  host().ui().dispatch([&] {
    services().run_command("kel_pick", 5, {});
    services().run_command("tolv_put", 6, {});
    services().run_command("tolv_skip_tutorial", std::nullopt, {});
  });
  EXPECT_THAT(lines("schedule "),
              ElementsAre("schedule kel_pick_command 5 1", "schedule tolv_put_command 6 1",
                          "schedule tolv_skip_tutorial_command 1"));
}

TEST_F(StageServicesTest, RunCommandOfAMissingClassRaises) {
  config.host.missing_command_classes.insert("kel_pick_command");
  begin();
  try {
    services().run_command("kel_pick", 5, {});
    // Reached only if nothing was raised; without it the test would pass silently in that case.
    FAIL() << "no error";
  } catch (const script::ScriptError& e) {
    EXPECT_STREQ(e.what(), "not found command class kel_pick_command");
  }
  // The class is checked before anything is scheduled, so a failed call sends nothing.
  EXPECT_THAT(lines("schedule "), IsEmpty());
}

// Object 3 is in state 2, so it gets no put; only sites in state 0 do. The puts take three ticks:
// both are scheduled on the first, the wait is still open after the third and has ended by the
// fifth, when the silo exists.
TEST_F(StageServicesTest, CompleteBuildingsPutsTheSitesAndWaitsForTheSilo) {
  object(1, "barn_buildsite", 0);
  object(2, "silo_buildsite", 0);
  object(3, "big_family_house_buildsite", 2);
  config.host.commands["tolv_put_command"].ticks = 3;
  begin();
  std::optional<bool> answer;
  run(services().complete_buildings(), answer);
  sim().tick();
  EXPECT_THAT(lines("schedule "),
              ElementsAre("schedule tolv_put_command 1 0", "schedule tolv_put_command 2 0"));
  sim().ticks(2);
  EXPECT_FALSE(answer) << "the silo's put is outstanding";
  sim().ticks(2);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(*answer);
  EXPECT_TRUE(services().is_building_exist("silo"));
}

// Only a silo holds the wait. In the first case the barn's put is not set to fail, yet the answer
// is false, since nothing waits for its result. In the second case both puts fail, each logs its
// own id, and the failure of the silo's put releases the wait.
TEST_F(StageServicesTest, CompleteBuildingsGoesOnWhenNoSiloCanCome) {
  struct Case {
    const char* name;
    bool silo_site;
    bool put_fails;
  };
  const Case cases[] = {
      {"no silo site waits to be started", false, false},
      {"the silo's put failed", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config = {};
    object(1, "barn_buildsite", 0);
    if (c.silo_site) object(2, "silo_buildsite", 0);
    if (c.put_fails) {
      config.host.commands["tolv_put_command"].result = sim::CommandOutcome::Result::fail;
    }
    begin();
    std::optional<bool> answer;
    run(services().complete_buildings(), answer);
    sim().ticks(4);
    ASSERT_TRUE(answer) << "the wait ended";
    EXPECT_FALSE(*answer);
    EXPECT_THAT(lines("print tutorial:complete_buildings"),
                ElementsAre("print tutorial:complete_buildings. no silo to wait for"));
    if (c.put_fails) {
      EXPECT_THAT(lines("print tolv_put end with error"),
                  ElementsAre("print tolv_put end with error. id = 1",
                              "print tolv_put end with error. id = 2"));
    }
  }
}

// The put is answered three ticks after sending, but the coroutine is dropped after one. The
// callback must therefore not rely on the coroutine's own variables; it still logs the failure,
// and the answer stays empty.
TEST_F(StageServicesTest, AnAnswerAfterTheDroppedWaitIsOnlyLogged) {
  object(2, "silo_buildsite", 0);
  config.host.commands["tolv_put_command"] = {sim::CommandOutcome::Result::fail, 3};
  begin();
  std::optional<bool> answer;
  run(services().complete_buildings(), answer);
  sim().tick();
  drop();
  sim().ticks(4);
  EXPECT_FALSE(answer);
  EXPECT_THAT(lines("print tolv_put end with error"),
              ElementsAre("print tolv_put end with error. id = 2"));
}

// Picks are sent only for exactly six plots, all in state 1, while the quest is open; half of six
// gives three. Seven grown plots are refused as well, and one plot in state 0 among six stops all
// the picks, not just its own.
TEST_F(StageServicesTest, PickPlotsHarvestsHalfOfExactlySixGrownPlots) {
  struct Case {
    const char* name;
    int plots;
    int grown;
    bool quest_done;
    std::size_t picks;
    // Null when the case expects no particular log line.
    const char* log;
  };
  const Case cases[] = {
      {"six grown, quest open", 6, 6, false, 3, nullptr},
      {"seven plots", 7, 7, false, 0, nullptr},
      {"one not grown", 6, 5, false, 0, "print full_grown_plots_count = 5"},
      {"quest completed", 6, 6, true, 0, "print tutorial:pick_plots. quest already completed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config = {};
    for (int i = 0; i < c.plots; ++i) object(10 + i, "farm_plot", i < c.grown ? 1 : 0);
    config.host.tutorial.quests[kPickPlotsQuest].completed = c.quest_done;
    begin();
    host().ui().dispatch([&] { services().pick_plots(); });
    const auto picks = lines("schedule kel_pick_command");
    EXPECT_THAT(picks, SizeIs(c.picks));
    if (c.picks == 3) {
      // Ids start at 10, so harvesting begins with the first plot of the field; the trailing 0 is
      // the room.
      EXPECT_EQ(picks.front(), "schedule kel_pick_command 10 0");
    }
    if (c.log) {
      EXPECT_THAT(journal().lines(), ::testing::Contains(std::string(c.log)));
    }
  }
}

// The bubble lookup is tried before and after a bubble is shown, since its null answer is part of
// the contract.
TEST_F(StageServicesTest, ScreenHelpers) {
  config.host.tutorial_guide.bubble_items["clock"] = {0, 0, 10, 10};
  object(4, "palm", 2);
  begin();
  EXPECT_FALSE(services().widget_is_visible("anything"));
  host().guide().show_object_bubble(script::Value(services().get_objects("palm").front()));
  const auto bubble = services().widget_is_visible("anything");
  ASSERT_TRUE(bubble) << "whatever tag is asked, the tool bubble answers";
  EXPECT_EQ(bubble->tag(), "tool_bubble");

  // The lock reaches the main interface through its tag and is stored there as `lock_ui_out`, so
  // any widget tagged `ui_main` serves for the check.
  auto main = host().ui().desktop()->create_child({0, 0, 10, 10});
  main->set("tag", script::Value("ui_main"));
  services().lock_ui_main_out(true);
  EXPECT_TRUE(main->get("lock_ui_out").truthy());

  services().set_hold_widget(true);
  EXPECT_TRUE(services().need_hold());
  services().set_hold_widget(false);
  EXPECT_FALSE(services().need_hold());
}

// The wait has no time limit of its own: it stays open as long as the capture lasts and ends
// within one tick of the release.
TEST_F(StageServicesTest, WaitReleaseCaptureWaitsWhileTheTouchIsHeld) {
  begin();
  host().guide().set_capture(true);
  run(services().wait_release_capture());
  sim().ticks(3);
  EXPECT_FALSE(done());
  host().guide().set_capture(false);
  sim().tick();
  EXPECT_TRUE(done());
}

// A refusal's box opens over the overlay, where the progress was.
TEST_F(StageServicesTest, TheSkipRequestEndsItsOverlayOnEveryExitAndARefusalsBoxIsOnTheOverlay) {
  struct Case {
    const char* name;
    // No value stands for a host without the command class, where the request raises instead of
    // being answered.
    std::optional<sim::CommandOutcome::Result> result;
    bool raises;
    const char* event;
  };
  const Case cases[] = {
      {"accepted", sim::CommandOutcome::Result::complete, false, "tutorial:close_final_dialog"},
      {"refused", sim::CommandOutcome::Result::fail, false, nullptr},
      {"no command class", std::nullopt, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config = {};
    if (c.result) {
      config.host.commands["tolv_skip_tutorial_command"].result = *c.result;
    } else {
      config.host.missing_command_classes.insert("tolv_skip_tutorial_command");
    }
    begin();
    // Looked up anew on each call, so the check sees the desktop as it is then and holds no widget
    // alive.
    auto overlay = [&] { return host().ui().top_desktop()->find_child("waiting_dialog", true); };
    bool raised = false;
    host().ui().dispatch([&] {
      try {
        services().send_skip_tutorial_command();
      } catch (const script::ScriptError&) {
        // The error is caught inside the dispatched function and only noted, so the checks on the
        // overlay still run for this case.
        raised = true;
      }
    });
    EXPECT_EQ(raised, c.raises);
    sim().ticks(2);
    EXPECT_FALSE(overlay()) << "the progress overlay is gone";
    if (c.event) {
      EXPECT_THAT(lines("fire_quest_event"),
                  ElementsAre("fire_quest_event " + std::string(c.event) + " 1"));
    } else {
      EXPECT_THAT(lines("fire_quest_event"), IsEmpty());
    }
    // An optional without a value is unequal to `fail`, so the case without a command class skips
    // this block and expects no box.
    if (c.result == sim::CommandOutcome::Result::fail) {
      EXPECT_TRUE(host().ui().find_dialog("ui_message_box")) << "No internet connection";
      EXPECT_THAT(lines("create ui_message_box.lua on "),
                  ElementsAre("create ui_message_box.lua on top_desktop"));
    }
  }
}

}  // namespace
}  // namespace moravale::tutorial
