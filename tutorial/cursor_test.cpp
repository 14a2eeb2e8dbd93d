/*
 * Checks the cursor through the calls it leaves in the simulated host's journal and through the
 * state of the simulated widget. A test takes a mark, runs a sequence through the kit or its
 * cursor, and compares the steps queued since that mark; the timing tests then advance the host in
 * ticks of 50 ms. Queue mode matters throughout: with it on, calls are journalled as queued steps,
 * with it off as direct calls that act at once. The hints loop endlessly, so tests that reuse a
 * cursor stop it before the next run.
 */
#include "tutorial/cursor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/tutorial/tutorial_kit_cursor.h"
#include "testing/sim_layer_test.h"
#include "tutorial/kit.h"

namespace moravale::tutorial {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Starts the simulated host before each test and offers the kit, the simulated cursor and the
// journal helpers.
class CursorTest : public testing::SimLayerTest {
 protected:
  void SetUp() override { start(); }
  Kit& kit() {
    // Built on first use, for the layer of that moment, and then kept. A test that starts the host
    // again has to make its own object for the new layer.
    if (!kit_) kit_ = std::make_unique<Kit>(layer());
    return *kit_;
  }
  std::shared_ptr<sim::SimTutorialCursor> sim_cursor() { return host().kit().cursor(); }
  // The layer's calls on the cursor since the mark, without the plays.
  std::vector<std::string> queued_since(std::size_t mark) {
    std::vector<std::string> out;
    const auto& all = journal().lines();
    for (std::size_t i = mark; i < all.size(); ++i) {
      // The prefix is 13 characters long, so "cursor.queue press 0.05" becomes "press 0.05". Its
      // trailing space keeps "cursor.queue_mode_on" out.
      if (all[i].starts_with("cursor.queue ")) out.push_back(all[i].substr(13));
    }
    return out;
  }
  // The journal's present length, which is the index of the next entry to be written.
  std::size_t mark() { return journal().lines().size(); }

 private:
  std::unique_ptr<Kit> kit_;
};

TEST_F(CursorTest, FreshCursorTapsByItselfAfterThreeIdleSeconds) {
  CursorRef cursor = kit().get_cursor();
  ASSERT_TRUE(cursor);
  EXPECT_THAT(
      lines("cursor."),
      ElementsAre("cursor.begin_config", "cursor.config play_animation touch", "cursor.end_config",
                  "cursor.set_downtime_action touch 3", "cursor.queue_mode_on"));
  EXPECT_EQ(kit().get_cursor(), cursor) << "the existing cursor is found, not built again";
  sim().ticks(59);  // 2.95 s
  EXPECT_TRUE(lines("cursor.downtime").empty());
  // The 60th tick reaches 3.0 s, the idle time given to set_downtime_action.
  sim().tick();
  EXPECT_THAT(lines("cursor.downtime"), ElementsAre("cursor.downtime touch"));
}

TEST_F(CursorTest, DestroyedCursorIsBuiltAgainWithIdleTapAndQueue) {
  CursorRef first = kit().get_cursor();
  // Registered only on the first cursor, so its absence later shows that the second is a new
  // widget and not the old one found again.
  first->register_callback("catch_tool",
                           script::Function([](script::Args) { return script::Value(); }));
  kit().destroy_cursor();
  EXPECT_FALSE(kit().cursor().find_cursor());
  CursorRef second = kit().get_cursor();
  ASSERT_TRUE(second);
  // `first` still holds the old cursor, so the new one cannot have been given the same address.
  EXPECT_NE(second, first);
  auto s = sim_cursor();
  EXPECT_TRUE(s->queue_mode());
  EXPECT_EQ(s->downtime_action(), "touch");
  EXPECT_FALSE(s->has_callback("catch_tool")) << "a rebuilt cursor starts without callbacks";
}

TEST_F(CursorTest, UnbuildableLayoutGivesNoCursorAndSequencesSkipIt) {
  host().host_config().tutorial_kit.unbuildable_layouts.insert("tutorial_cursor");
  EXPECT_FALSE(kit().get_cursor());
  // Taken after the failed build, so only the sequences are judged. They ask for the cursor again,
  // get null and return before queuing anything.
  const std::size_t m = mark();
  kit().animate_cursor_pointing({10, 10});
  kit().animate_tap_and_put({10, 10}, {50, 50});
  kit().stop_and_hide_cursor(nullptr);
  EXPECT_TRUE(queued_since(m).empty());
}

TEST_F(CursorTest, StopAndHideCursorStopsHidesAndFadesInThatOrder) {
  CursorRef cursor = kit().get_cursor();
  // With the queue off the three calls are journalled directly, in the order they are made.
  cursor->queue_mode_off();
  const std::size_t m = mark();
  kit().stop_and_hide_cursor(cursor);
  std::vector<std::string> calls;
  // The whole journal since the mark is compared, without a filter, so an unexpected extra entry
  // fails the test too.
  for (std::size_t i = m; i < journal().lines().size(); ++i) calls.push_back(journal().lines()[i]);
  EXPECT_THAT(calls,
              ElementsAre("cursor.hide_cursor true", "cursor.stop", "cursor.fade_cursor 0 true"));
  EXPECT_FALSE(cursor->get("visible").truthy());
}

TEST_F(CursorTest, StopAndHideLeavesARunningHintHiddenAndFaded) {
  CursorRef cursor = kit().get_cursor();
  kit().animate_cursor_pointing({100, 100});
  // 0.25 s in, the first round of 2.475 s is still running when the hint is stopped.
  sim().ticks(5);
  kit().stop_and_hide_cursor(cursor);
  // Gives a step left over from the stopped hint time to show the hand again, which the checks
  // below would catch.
  sim().ticks(5);
  EXPECT_FALSE(cursor->animating());
  EXPECT_EQ(cursor->get("visible").as_bool(), false);
  EXPECT_EQ(sim_cursor()->alpha(), 0);
  kit().animate_cursor_pointing({100, 100});
  sim().tick();
  EXPECT_EQ(cursor->get("visible").as_bool(), true) << "the next hint shows it again";
}

// One hint and the steps it must queue, without the leading show_cursor, which the test checks
// apart. `run` is a plain function pointer, so the lambdas may not capture.
struct SequenceRow {
  const char* name;
  void (*run)(Kit&);
  std::vector<std::string> steps;
};

// The start of the tap-and-put approach, 300,200, is the item at 100,100 plus the phone corner
// offset of 200 by 100. The 60,-60 in the move-outs is the simulated hand's click offset.
TEST_F(CursorTest, SequencesQueueTheirStepsWithTheirTimings) {
  const std::vector<SequenceRow> rows = {
      {"pointing",
       [](Kit& k) {
         k.animate_cursor_pointing({100, 100});
       },
       {"begin_cycle -1", "set_position_on_point 100,100", "press 0.05", "play_animation touch",
        "release 0.05", "fade_cursor 0.75", "offset 60,-60 1.125", "end_cycle"}},
      {"tap and put",
       [](Kit& k) {
         k.animate_tap_and_put({100, 100}, {300, 100});
       },
       {"begin_cycle -1", "unfade_cursor 0.375",
        "move_by_path 5 points 300,200>100,100 0.6 false true", "press 0.05", "wait 0.375",
        "begin_drawing", "move_by_path 5 points 100,100>300,100 0.6 false true", "end_drawing",
        "release 0.05", "fade_drawing 0.375 true", "fade_cursor 0.75", "offset 60,-60 1.125",
        "end_cycle"}},
      {"put",
       [](Kit& k) {
         k.cursor().animate_put({100, 100}, {300, 100});
       },
       {"begin_cycle -1", "press 0.05", "begin_drawing", "unfade_cursor 0.375",
        "move_by_path 5 points 100,100>300,100 0.6 false true", "end_drawing", "release 0.05",
        "fade_drawing 0.375 true", "fade_cursor 0.75", "offset 60,-60 1.125", "end_cycle"}},
      {"tap and hold",
       [](Kit& k) {
         k.cursor().animate_tap_and_hold({0, 0}, {100, 100});
       },
       {"set_position_on_point 0,0", "begin_cycle -1", "unfade_cursor 0.375",
        "move_by_path 5 points 0,0>100,100 0.6 false true", "press 0.05", "call press_long",
        "play_animation long_touch", "wait 3", "release 0.1", "call unpress_long", "end_cycle"}},
  };
  for (const SequenceRow& row : rows) {
    SCOPED_TRACE(row.name);
    CursorRef cursor = kit().get_cursor();
    // Ends the endless cycle of the row before and leaves the hand hidden, so each row has to show
    // it. The mark comes afterwards, to keep these calls out of the steps.
    kit().stop_and_hide_cursor(cursor);
    const std::size_t m = mark();
    row.run(kit());
    std::vector<std::string> steps = queued_since(m);
    // Showing the hidden cursor comes before the cycle and is not part of it.
    const auto cycle = std::find(steps.begin(), steps.end(), "begin_cycle -1");
    // The search stops at begin_cycle, so a show_cursor inside the loop would not count. It looks
    // beyond the first step because tap and hold sets its position before showing the hand.
    const auto show = std::find(steps.begin(), cycle, "show_cursor");
    EXPECT_NE(show, cycle) << "the hidden cursor is shown";
    // Erasing invalidates both iterators; neither is used after this.
    if (show != cycle) steps.erase(show);
    EXPECT_THAT(steps, ElementsAreArray(row.steps));
  }
}

TEST_F(CursorTest, PointingShowsOnlyAHiddenCursor) {
  CursorRef cursor = kit().get_cursor();
  // The hint reads visibility while it is being built. No tick runs in this test, so a hide left
  // in the queue would not have taken effect by then.
  cursor->queue_mode_off();
  cursor->hide_cursor(std::nullopt);
  cursor->queue_mode_on();
  std::size_t m = mark();
  kit().animate_cursor_pointing({5, 5});
  EXPECT_EQ(queued_since(m).front(), "show_cursor");

  // Drops the endless cycle of the first half before the hand is shown directly for the second.
  kit().stop_and_hide_cursor(cursor);
  cursor->queue_mode_off();
  cursor->show_cursor();
  cursor->queue_mode_on();
  m = mark();
  kit().animate_cursor_pointing({5, 5});
  EXPECT_EQ(queued_since(m).front(), "begin_cycle -1");
}

// Covers both ways of dragging: a lone point takes the fixed 0.525 s, a longer path takes the
// given time or 1.5 s.
TEST_F(CursorTest, ItemDragFollowsPathTwoOrMovesToItsOnePoint) {
  struct Row {
    const char* name;
    Path path2;
    std::optional<double> time;
    std::string move;
  };
  const std::vector<Row> rows = {
      {"one point", {{300, 50}}, std::nullopt, "move_to_point 300,50 0.525"},
      {"path, default time",
       {{200, 50}, {300, 50}},
       std::nullopt,
       "move_by_path 2 points 200,50>300,50 1.5 true true"},
      {"path, given time",
       {{200, 50}, {300, 50}},
       2.0,
       "move_by_path 2 points 200,50>300,50 2 true true"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ItemsAnimation items{kit().get_cursor(), {{0, 0}, {100, 100}}, row.path2, nullptr, row.time};
    // The rows share one cursor, and the previous row left it in an endless cycle.
    items.cursor->stop();
    const std::size_t m = mark();
    kit().make_cursor_animation_on_items(items);
    const std::vector<std::string> steps = queued_since(m);
    // Eight steps are needed for the index 7 used below. Before the drag come begin_cycle,
    // show_cursor, unfade_cursor, the first path, attach_widget, catch_tool and begin_drawing,
    // which puts the first path at 3 and the drag at 7.
    ASSERT_GE(steps.size(), 8u);
    EXPECT_EQ(steps[3], "move_by_path 2 points 0,0>100,100 0.75 false true");
    EXPECT_EQ(steps[7], row.move);
    EXPECT_EQ(steps.back(), "end_cycle");
    EXPECT_EQ(steps[steps.size() - 2], "wait 2.25");
  }
}

TEST_F(CursorTest, GameItemDragJumpsDragsInOneSecondAndHidesEachRound) {
  // The second points, 99,99 and 1,1, are decoys: they must not turn up in the steps, as this form
  // uses only the first point of each path. The null item widget is journalled as "nothing".
  ItemsAnimation items{kit().get_cursor(), {{10, 20}, {99, 99}}, {{300, 40}, {1, 1}}, nullptr, {}};
  const std::size_t m = mark();
  kit().make_cursor_animation_on_items1(items);
  EXPECT_THAT(queued_since(m),
              ElementsAre("begin_cycle -1", "set_position_on_point 10,20", "show_cursor",
                          "unfade_cursor 0.375", "move_to_point 10,20 0.75",
                          "attach_widget nothing", "call catch_tool", "begin_drawing",
                          "move_by_path 2 points 10,20>300,40 1 true true", "end_drawing",
                          "fade_drawing 0.375", "call release_tool", "release_attached",
                          "fade_cursor 0.75", "wait 2.25", "hide_cursor", "end_cycle"));
}

TEST_F(CursorTest, CyclePlaysOverHostTimeUntilStopped) {
  CursorRef cursor = kit().get_cursor();
  kit().animate_cursor_pointing({100, 100});
  auto s = sim_cursor();
  // The first tick already carries out the jump to the point, which is inside the cycle.
  sim().tick();
  EXPECT_TRUE(cursor->animating());
  EXPECT_EQ(s->position().x, 100);
  // One round: 0.05 + 0.5 + 0.05 + 0.75 + 1.125 = 2.475 s, 50 ms a tick.
  sim().ticks(48);
  EXPECT_EQ(s->cycle_round(), 1);
  // 49 ticks make 2.45 s, just short of a round; the 50th makes 2.5 s and passes 2.475 s, so round
  // 2 begins.
  sim().tick();
  EXPECT_EQ(s->cycle_round(), 2);
  EXPECT_THAT(lines("cursor.cycle"), ElementsAre("cursor.cycle round 2"));
  // Another 10 s, well past the three idle seconds, so an idle tap would have appeared if playing
  // steps counted as idling.
  sim().ticks(200);
  EXPECT_TRUE(cursor->animating()) << "an endless cycle runs until stopped";
  EXPECT_TRUE(lines("cursor.downtime").empty()) << "a busy cursor never idles";
  cursor->stop();
  EXPECT_FALSE(cursor->animating());
}

// The expected points are {100, 100} plus or minus the device's offset: on a tablet the bottom
// left is {100 - 400, 100 - 200}, or {-300, -100}. The negative values also show that points are
// not held to the screen.
TEST_F(CursorTest, CornerPointsByDevice) {
  struct Row {
    const char* name;
    bool tablet;
    host::Point tr, tl, br, bl;
  };
  const std::vector<Row> rows = {
      {"phone", false, {300, 200}, {-100, 200}, {300, 0}, {-100, 0}},
      {"tablet", true, {500, 300}, {-300, 300}, {500, -100}, {-300, -100}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.device.is_tablet = row.tablet;
    // Starts the host again so that the changed device setting applies; the cursor below is then
    // made for the new layer rather than taken from the kit.
    start();
    Cursor cursor(layer());
    const auto eq = [](host::Point a, host::Point b) { return a.x == b.x && a.y == b.y; };
    EXPECT_TRUE(eq(cursor.top_right_point_of(host::Point{100, 100}), row.tr));
    EXPECT_TRUE(eq(cursor.top_left_point_of(host::Point{100, 100}), row.tl));
    EXPECT_TRUE(eq(cursor.bottom_right_point_of(host::Point{100, 100}), row.br));
    EXPECT_TRUE(eq(cursor.bottom_left_point_of(host::Point{100, 100}), row.bl));
    EXPECT_TRUE(eq(cursor.top_right_point_of(std::nullopt), {0, 0}));
  }
}

// Leaves out one point at a time, so each call must print its own message and answer nothing.
TEST_F(CursorTest, ArcPathNeedsBothPoints) {
  EXPECT_FALSE(kit().generate_arc_path(std::nullopt, host::Point{1, 1}));
  EXPECT_FALSE(kit().generate_arc_path(host::Point{1, 1}, std::nullopt));
  EXPECT_THAT(lines("print function utils:generate_arc_path"),
              ElementsAre("print function utils:generate_arc_path point_from is nil",
                          "print function utils:generate_arc_path point_to is nil"));
  const std::optional<Path> path = kit().generate_arc_path(host::Point{0, 0}, host::Point{100, 0});
  ASSERT_TRUE(path);
  EXPECT_EQ(path->front().x, 0);
  EXPECT_EQ(path->back().x, 100);
  // Both ends lie at y 0, so a positive y at an inner point can come only from the bend; screen y
  // grows upwards.
  EXPECT_GT((*path)[2].y, 0) << "the arc bows upwards";
}

}  // namespace
}  // namespace moravale::tutorial
