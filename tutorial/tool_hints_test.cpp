/*
 * Drives the two hint loops on a simulated host and records the order in which their hints run,
 * then checks the item, bubble and camera operations directly. The loop tests begin a stage run,
 * start a loop in a script thread, and change the world between ticks by opening the bubble,
 * holding the touch, setting the progress or firing drag events. With ticks of 50 ms the 0.3 s
 * pause before a tap hint lasts about six of them, which explains the tick counts used. The direct
 * tests need only a begun host.
 */
#include "tutorial/tool_hints.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "sim/tutorial/tutorial_kit_cursor.h"
#include "tutorial/guide_test_support.h"
#include "tutorial/kit.h"

namespace moravale::tutorial {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The quest of the first stage.
constexpr double kQuest = 10001;

// A running tutorial quest whose progress the test sets, a palm with a
// screen rect, and hints that note when they run.
class ToolHintsTest : public testing::GuideTest {
 protected:
  // The quest, the item's rect and the palm are declared here because the host takes them up when
  // a test begins it. The item's rect is relative to the bubble, not to the screen.
  void SetUp() override {
    config.host.tutorial.quests[kQuest].total_progress = 0;
    config.host.tutorial_guide.bubble_items["ui_fan_item_0"] = {10, 20, 40, 30};
    object(4, "palm", 2);
  }
  void begin_run() { begin_stage_run(kQuest); }
  // The processor's quest is the tutorial quest, as in a stage run.
  void progress(double p) { host().tutorial().change_quest(kQuest).total_progress = p; }
  void open_bubble() { host().guide().show_object_bubble(palm()); }
  void close_bubble() { host().guide().close_bubble(); }
  // Takes the first palm without a check, so it may be called only after the run has begun and the
  // declared object exists.
  script::Value palm() { return script::Value(services().get_objects("palm").front()); }

  // Every hint appends a word to `hints`, so one list shows both which hints ran and in what
  // order. The closures hold `this`, so the loop must not outlive the fixture.
  ProgressWait progress_wait(double goal) {
    ProgressWait w;
    w.goal = goal;
    w.cursor = tutorial().utils().get_cursor();
    w.bubble_hint = [this] { hints.push_back("bubble"); };
    w.tap_hint = [this] { hints.push_back("tap"); };
    w.on_progress_change = [this](double a, double b) {
      hints.push_back("progress " + script::number_to_text(a) + " " + script::number_to_text(b));
    };
    return w;
  }
  script::Task<> progress_loop(ProgressWait w) {
    return services().wait_quests_progress(std::move(w));
  }

  std::vector<std::string> hints;
};

TEST_F(ToolHintsTest, ProgressLoopSwitchesBetweenTheTapHintAndTheBubbleHint) {
  begin_run();
  run(progress_loop(progress_wait(2)));
  // 50 ms ticks: the tap hint after 0.3 s.
  sim().ticks(8);
  EXPECT_THAT(hints, ElementsAre("tap"));
  // The tap hint left the bubble hint due, so a single tick after opening is enough.
  open_bubble();
  sim().tick();
  EXPECT_THAT(hints, ElementsAre("tap", "bubble"));
  sim().ticks(3);
  EXPECT_THAT(hints, ElementsAre("tap", "bubble")) << "each hint once per state";

  // The drag begins: the cursor and the arrow go at once.
  tutorial().utils().get_cursor()->show_cursor();
  // No tick passes between the event and the check: the callback itself has to hide the cursor,
  // without waiting for the loop or the cursor's queue.
  fire(kMoveToolEvent);
  EXPECT_FALSE(host().kit().cursor()->get("visible").truthy());
  // It ends with the bubble open: the bubble hint is due again.
  fire(kMoveToolEndEvent);
  sim().tick();
  EXPECT_THAT(hints, ElementsAre("tap", "bubble", "bubble"));

  close_bubble();
  // Eight ticks are 400 ms, enough for the 0.3 s pause and the pass that notices the closed
  // bubble.
  sim().ticks(8);
  EXPECT_THAT(hints, ElementsAre("tap", "bubble", "bubble", "tap"));
  // The progress stays at 0 of 2 throughout, so the loop must still be running.
  EXPECT_FALSE(done());
}

// The flag starts as true when a bubble is open, so no tap hint comes first, and the remaining
// ticks add no second bubble hint.
TEST_F(ToolHintsTest, StartingWithABubbleOpenRunsTheBubbleHintFirst) {
  begin_run();
  open_bubble();
  run(progress_loop(progress_wait(2)));
  sim().ticks(8);
  EXPECT_THAT(hints, ElementsAre("bubble"));
}

TEST_F(ToolHintsTest, TheLoopEndsAtTheGoalAndReportsEachRiseOnce) {
  // The quest starts at 2, which becomes the loop's first `last` value; the first report is
  // therefore 2 to 4 and not 0 to 4.
  config.host.tutorial.quests[kQuest].total_progress = 2;
  begin_run();
  open_bubble();
  run(progress_loop(progress_wait(5)));
  sim().tick();
  progress(4);
  // The second tick would reveal a repeated report, since the progress is still 4.
  sim().ticks(2);
  EXPECT_THAT(hints, ElementsAre("bubble", "progress 2 4"));
  progress(5);
  sim().ticks(2);
  EXPECT_TRUE(done());
  EXPECT_THAT(hints, ElementsAre("bubble", "progress 2 4"))
      << "the loop ends before it reports the last rise";
}

TEST_F(ToolHintsTest, ABubbleOpenedDuringThePauseSuppressesTheTapHint) {
  begin_run();
  run(progress_loop(progress_wait(2)));
  // Three ticks are about 150 ms, half of the pause, so the bubble opens while the loop is
  // suspended in it.
  sim().ticks(3);
  open_bubble();
  sim().ticks(6);
  EXPECT_THAT(hints, ElementsAre("bubble")) << "the flag is set: the bubble hint comes next";
}

TEST_F(ToolHintsTest, AHeldTouchKeepsTheTapHintBack) {
  begin_run();
  host().guide().set_capture(true);
  run(progress_loop(progress_wait(2)));
  // 600 ms is twice the pause. A held touch must keep the pause from starting at all, not merely
  // delay the hint by its length.
  sim().ticks(12);
  EXPECT_THAT(hints, IsEmpty());
  host().guide().set_capture(false);
  // After the release the full pause still has to run before the tap hint appears.
  sim().ticks(8);
  EXPECT_THAT(hints, ElementsAre("tap"));
}

// The wait has no cursor, which the loop must accept. One tick is enough for the tap hint because
// this loop does not pause.
TEST_F(ToolHintsTest, TheObjectStateLoopGivesTheTapHintAtOnceAndEndsOnTheState) {
  begin_run();
  StateWait w;
  w.state = 2;
  w.type_name = "mill_buildsite";
  w.bubble_hint = [this] { hints.push_back("bubble"); };
  w.tap_hint = [this] { hints.push_back("tap"); };
  sim::FieldObjectDecl site;
  site.id = 9;
  site.type_name = "mill_buildsite";
  site.state = 1;
  host().guide().add_object(site, std::nullopt);
  run(services().wait_quests_factory_progress(std::move(w)));
  sim().tick();
  EXPECT_THAT(hints, ElementsAre("tap"));
  open_bubble();
  sim().tick();
  EXPECT_THAT(hints, ElementsAre("tap", "bubble"));
  // The site moves from state 1 to the awaited 2, and the next tick finds an object in that state
  // and ends the loop.
  host().guide().set_state(9, 2);
  sim().tick();
  EXPECT_TRUE(done());
}

TEST_F(ToolHintsTest, ItemPointsAreTheCentreAndTheTopMiddleOfTheItem) {
  // The bubble sits at (200, 300): the item's screen rect is {210, 320, 40, 30}.
  begin();
  EXPECT_EQ(testing::text(get_item_point(layer(), "tool_bubble", "ui_fan_item_0")), "(0, 0)")
      << "no bubble";
  open_bubble();
  // The centre is (210 + 40 / 2, 320 + 30 / 2) = (230, 335); the top middle below uses 320 + 30 =
  // 350.
  EXPECT_EQ(testing::text(get_item_point(layer(), "tool_bubble", "ui_fan_item_0")), "(230, 335)");
  EXPECT_EQ(testing::text(get_top_item_point(layer(), "tool_bubble", "ui_fan_item_0")),
            "(230, 350)");
  EXPECT_EQ(testing::text(get_item_point(layer(), "tool_bubble", "clock")), "(0, 0)");
  // The first call is absent because its line says that the bubble is undefined, which this prefix
  // does not match. The top point logs under the same name as the centre.
  EXPECT_THAT(lines("print [get_item_point] item"),
              ElementsAre("print [get_item_point] item found in point (230, 335)",
                          "print [get_item_point] item found in point (230, 350)",
                          "print [get_item_point] item is undefined"));
}

TEST_F(ToolHintsTest, CatchAndReleaseShowAndHideTheImageOnlyForAnExistingItem) {
  begin();
  auto image = host().ui().top_desktop()->create_child({0, 0, 10, 10});
  // The image starts hidden, so the two failed catches can be seen to leave it alone.
  image->set("visible", script::Value(false));
  catch_tool(layer(), image, "tool_bubble", "ui_fan_item_0");
  EXPECT_FALSE(image->get("visible").truthy());
  open_bubble();
  catch_tool(layer(), image, "tool_bubble", "ui_fan_item_1");
  EXPECT_FALSE(image->get("visible").truthy());
  catch_tool(layer(), image, "tool_bubble", "ui_fan_item_0");
  EXPECT_TRUE(image->get("visible").truthy());
  release_tool(layer(), image, "tool_bubble", "ui_fan_item_0");
  EXPECT_FALSE(image->get("visible").truthy());
  // A null image changes nothing but still counts as a release in the log, hence the two lines
  // expected below.
  release_tool(layer(), nullptr, "tool_bubble", "ui_fan_item_0");
  EXPECT_THAT(
      lines("print [catch_tool] "),
      ElementsAre("print [catch_tool] find tool_bubble/ui_fan_item_0",
                  "print [catch_tool] bubble is undefined",
                  "print [catch_tool] find tool_bubble/ui_fan_item_1",
                  "print [catch_tool] item is undefined",
                  "print [catch_tool] find tool_bubble/ui_fan_item_0", "print [catch_tool] catch"));
  EXPECT_THAT(lines("print [release_tool] release"), ::testing::SizeIs(2));
}

TEST_F(ToolHintsTest, TapOnObjectOpensTheBubbleThroughTheMultiTool) {
  struct Case {
    const char* name;
    bool multi_tool;
    bool opens;
  };
  const Case cases[] = {{"with a multi tool", true, true}, {"without one", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the host begins, so each case gets a host with or without the multi tool.
    config.host.tutorial_guide.multi_tool = c.multi_tool;
    begin();
    tap_on_cow(layer(), palm(), nullptr);
    EXPECT_EQ(services().widget_is_visible("tool_bubble") != nullptr, c.opens);
    EXPECT_THAT(lines("print [tap_on_object] multi_tool is undefined"),
                ::testing::SizeIs(c.multi_tool ? 0u : 1u));
    // Also called in the case without a multi tool, where it must simply do nothing.
    hide_bubble(layer());
    EXPECT_FALSE(services().widget_is_visible("tool_bubble"));
  }
}

TEST_F(ToolHintsTest, CameraNameAddsTheVariantAndTheTabletMark) {
  struct Case {
    bool ab_test;
    bool tablet;
    const char* name;
  };
  const Case cases[] = {{false, false, "camera_1.json"},
                        {true, false, "camera_1_new.json"},
                        {false, true, "camera_1_tablet.json"},
                        {true, true, "camera_1_new_tablet.json"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.device.is_tablet = c.tablet;
    begin();
    EXPECT_EQ(get_camera_name(layer(), "camera_1", c.ab_test), c.name);
  }
  // The module's own table answers the same.
  script::EnvRef env = script::Env::make(layer().globals_ref());
  const script::Value lib = layer().request_module("tolv_tutorial_lib");
  ASSERT_TRUE(lib.as_table());
  const script::Value args[] = {script::Value("camera_2"), script::Value(true)};
  // The device is still the tablet of the last case, so the script's answer carries "_tablet" as
  // well as the "_new" asked for by its second argument.
  EXPECT_EQ(lib.as_table()->get("get_camera_name").as_function()(args).as_string(),
            "camera_2_new_tablet.json");
}

}  // namespace
}  // namespace moravale::tutorial
