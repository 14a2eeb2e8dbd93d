// The palm stages run as the processor runs them: their modules from the
// bundle, their quests on the simulated host, the player's hand on the palms
// through the simulated host's palm pieces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/palm_stages_host.h"
#include "host/script/table.h"
#include "sim/stages/stages_palms_host.h"
#include "sim/tutorial_guide_host.h"
#include "stages/stage_6.h"
#include "testing/sim_layer_test.h"
#include "tutorial/processor.h"

namespace moravale::stages {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
namespace state = host::kel_object_state;

constexpr double kBuyQuest = 11006;
constexpr double kWaterQuest = 11007;
constexpr double kSpeedupQuest = 11008;
constexpr double kPickQuest = 11009;
constexpr double kGrove = 40;

// Drives whole stages through the simulated host. The helpers down to `palm_info` only fill
// `config`, so tests call them before `begin` starts the layer; the later ones act on the running
// layer.
class PalmStagesTest : public moravale::testing::SimLayerTest {
 protected:
  // The event is worth 1 progress each time, so a goal of 3 takes three of them, or a single event
  // fired with a count of 3.
  void quest(double id, std::string event, double goal, double progress = 0) {
    auto& q = config.host.tutorial.quests[id];
    q.started = true;
    q.active = true;
    q.total_progress = progress;
    q.goal = goal;
    q.progress_events[std::move(event)] = 1;
  }
  void palm(double id, double palm_state, host::Rect rect) {
    object(id, "rhinoceros_palm", palm_state);
    // Screen rects are looked up by the object's id as text: palm 31 has its rect under "31".
    config.host.tutorial_kit.screen_rects[script::number_to_text(id)] = rect;
  }
  void object(double id, std::string type, double object_state) {
    sim::FieldObjectDecl o;
    o.id = id;
    o.type_name = std::move(type);
    o.state = object_state;
    sim::edit_field_objects(config.host.npc.field_objects).push_back(o);
  }
  void grove(host::Rect rect) {
    object(kGrove, "coconut_grove", 2);
    config.host.tutorial_kit.screen_rects[script::number_to_text(kGrove)] = rect;
  }
  // Needed by the stages that look up the palm's object info; the grove test shows the "no object
  // info" log when it is left out.
  void palm_info() {
    auto info = script::Table::make();
    auto tags = script::Table::make();
    tags->push(script::Value("in_yard_object"));
    tags->push(script::Value("rhinoceros_palm"));
    info->set("quest_tags", script::Value(tags));
    config.host.object_infos["rhinoceros_palm"] = script::Value(info);
  }

  tutorial::Processor& tutorial() {
    auto p = std::dynamic_pointer_cast<tutorial::Processor>(layer().game().tutorial);
    EXPECT_TRUE(p);
    return *p;
  }
  // -1 stands for a quest without any recorded progress, which keeps it apart from a real 0.
  double progress(double id) {
    return host().tutorial().change_quest(id).total_progress.value_or(-1);
  }
  void tap_through() {
    host().ui().press("scrn_btn");
    sim().ticks(2);
  }
  // Plays the host's part in a tap: the processor is asked first, and the bubble opens only if the
  // action is allowed. A refused tap therefore shows up in a test as a missing bubble.
  void tap_palm(double id) {
    host().ui().dispatch([&] {
      const script::TableRef record = host().palms().palm_record(id);
      if (tutorial().is_action_allowed(script::Value(record),
                                       host::kel::kel_action::action_show_craft_menu))
        host().palms().open_bubble(id);
    });
  }
  std::shared_ptr<host::Widget> top(std::string_view tag) {
    return host().ui().top_desktop()->find_child(tag, true);
  }

  void begin() {
    // The guide's arrival needs a track under the file name the stages use and object info with a
    // model, so both are supplied before the start.
    config.host.npc.tracks["mora_tutorial_npc_track_next_to_board_orders.xml"] =
        "<spline><point pos='-6;2;0' /><point pos='-4;2;0' /></spline>";
    auto guide = script::Table::make();
    guide->set("model_path", script::Value("garrow_model"));
    config.host.object_infos["garrow"] = script::Value(guide);
    start();
  }
  // Ticks until `done` holds; false after `max` ticks without it.
  bool tick_until(const std::function<bool()>& done, int max = 400) {
    for (int i = 0; i < max; ++i) {
      if (done()) return true;
      sim().tick();
    }
    // One more look after the last tick, so a condition met by that very tick still counts.
    return done();
  }
  // Compares the whole line, so counts and arguments at its end matter.
  bool journaled(std::string_view line) {
    const std::vector<std::string>& all = journal().lines();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  // The stage at `list_pos` of the stage list has returned.
  bool ended(int list_pos) {
    // The list position is not the stage number: in these tests stage 7 is at 12, stage 8 at 13
    // and stage 9 at 14.
    return !lines("print check_next(" + std::to_string(list_pos) + ")").empty();
  }
  std::vector<std::string> funnel_steps(std::string_view quest_key) {
    return lines("statistics.send_statistics_new_tutorial_quests_progress " +
                 std::string(quest_key));
  }
  void fire(std::string_view event) {
    host().ui().dispatch([&] { host().framework().fire_quest_event(event, 1); });
  }
  void water(std::vector<double> ids) {
    host().ui().dispatch([&] {
      // The gate is asked for each palm's record, so a test can pass several ids and have only the
      // allowed ones watered.
      host().palms().water(ids, [this](const script::TableRef& record) {
        return tutorial().is_action_allowed(script::Value(record),
                                            host::kel::kel_action::action_put);
      });
    });
  }
  // Runs whatever function the button holds at that moment, the stage's or the host's own. A
  // failed `ASSERT_TRUE` leaves only this helper, not the calling test.
  void press_speedup() {
    std::shared_ptr<host::Widget> button = top("speedup_button");
    ASSERT_TRUE(button);
    const script::Function action = button->get("action").as_function();
    ASSERT_TRUE(action);
    host().ui().dispatch([&] { action(); });
  }
};

std::string text(const host::Point& p) {
  return "(" + script::number_to_text(p.x) + ", " + script::number_to_text(p.y) + ")";
}

// --- Stage 6: the grove point and the purchase.

TEST_F(PalmStagesTest, TheGrovePointIsThePlaceholderNamedByThePalmCountElseTheGroveCentre) {
  struct Row {
    const char* name;
    bool grove;
    bool info;
    int palms;
    const char* point;
    const char* log;
  };
  // The number of palms names the placeholder: two palms pick "2" at (360, 240). Three palms find
  // no "3", so the answer is the centre of the grove's rect, (400 + 100 / 2, 300 + 50 / 2) = (450,
  // 325).
  const Row rows[] = {
      {"no grove", false, true, 0, "(0, 0)", "no coconut_grove on the field"},
      {"no palm info", true, false, 0, "(0, 0)", "no object info for rhinoceros_palm"},
      {"no palm yet", true, true, 0, "(300, 200)", nullptr},
      {"two palms", true, true, 2, "(360, 240)", nullptr},
      {"a count without a placeholder", true, true, 3, "(450, 325)", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Starts every row from an empty configuration; otherwise palms and the grove of earlier rows
    // would still be on the field.
    config = {};
    config.host.stages.palms.grove_placeholders = {
        {"0", {300, 200}}, {"1", {330, 220}}, {"2", {360, 240}}};
    if (row.grove) grove({400, 300, 100, 50});
    if (row.info) palm_info();
    for (int i = 0; i < row.palms; ++i) palm(31 + i, state::animal_state_hungry, {0, 0, 10, 10});
    begin();
    EXPECT_EQ(text(get_rhinoceros_palm_position(tutorial())), row.point);
    if (row.log) {
      EXPECT_THAT(lines("print [mora_tutorial_new_stage_6]"),
                  ElementsAre("print [mora_tutorial_new_stage_6] " + std::string(row.log)));
    }
  }
}

// The shop may reopen at the first funnel step and may not once the guide's line is tapped through
// and the second step is sent. Ending the run in the middle of the purchase must bring the
// permission back.
TEST_F(PalmStagesTest, TheShopIsNotReopenedDuringThePurchaseAndAnEndedRunPutsItBack) {
  quest(kBuyQuest, "rhinoceros_palm:buy", 3);
  grove({400, 300, 100, 50});
  palm_info();
  begin();
  ASSERT_TRUE(tick_until([&] { return !funnel_steps("tutorial_quest1006").empty(); }));
  EXPECT_TRUE(tutorial().reopen_shop());
  tap_through();
  ASSERT_TRUE(tick_until([&] { return funnel_steps("tutorial_quest1006").size() == 2; }));
  EXPECT_FALSE(tutorial().reopen_shop());
  // Drops the run while it is suspended, so the restored value cannot come from the stage reaching
  // its own end.
  layer().game().field.reset();
  EXPECT_TRUE(tutorial().reopen_shop());
}

// --- Stage 7: watering.

class WateringTest : public PalmStagesTest {
 protected:
  void SetUp() override {
    // The goal is 3 in each watering test, whatever number of palms the test then puts on the
    // field.
    quest(kWaterQuest, "rhinoceros_palm:put", 3);
    palm_info();
    config.host.stages.palms.bubble_rect = {200, 300, 240, 80};
  }
  // The stage runs its tap hint: the lesson waits for a tap on a palm.
  void begin_lesson() {
    begin();
    ASSERT_TRUE(tick_until([&] { return !funnel_steps("tutorial_quest1007").empty(); }));
    // The first funnel step alone does not show that the lesson is waiting for a tap; these ticks
    // give it time to get there.
    sim().ticks(30);
  }
};

// Two hungry palms against a goal of 3 make a target of min(3, 0 + 2) = 2. Watering one leaves the
// stage running, and watering the second ends it.
TEST_F(WateringTest, OnlyHungryPalmsAnswerAndTheTargetIsWhatThePalmsCanGive) {
  palm(31, state::animal_state_hungry, {100, 100, 40, 80});
  palm(32, state::animal_state_hungry, {200, 100, 40, 80});
  begin_lesson();
  tap_palm(31);
  sim().ticks(5);
  EXPECT_THAT(funnel_steps("tutorial_quest1007"),
              ElementsAre(::testing::EndsWith("step1_tap_coconut_grove"),
                          ::testing::EndsWith("step2_feed_palms")));
  water({31});
  sim().ticks(30);
  EXPECT_EQ(progress(kWaterQuest), 1);
  tap_palm(31);
  // The log checked next gives the reason: the gate wants state 5, and the watered palm has moved
  // on to state 6.
  EXPECT_FALSE(top("tool_bubble")) << "a fed palm does not answer";
  EXPECT_THAT(lines("print disable object action by state"),
              Contains("print disable object action by state 6 need 5"));
  tap_palm(32);
  sim().ticks(5);
  // The bubble opening for the second palm sends the feeding step once more, which makes three
  // lines with the two from before.
  EXPECT_EQ(funnel_steps("tutorial_quest1007").size(), 3u) << "again as the bubble came up";
  water({32});
  ASSERT_TRUE(tick_until([&] { return ended(12); }));
  EXPECT_EQ(progress(kWaterQuest), 2) << "two palms: the stage waits for 2, not 3";
  // The event that fills up the quest belongs to the case with no palm left to water; here the
  // palms themselves reach the target.
  EXPECT_FALSE(journaled("fire_quest_event rhinoceros_palm:put 3"));
}

// One palm of three is hungry. While it stands there the quest must be earned; after it is watered
// nothing is left to tap, so the tap hint fires the event with the full goal of 3 and the stage
// can end.
TEST_F(WateringTest, WithNoHungryPalmLeftTheTapHintGivesTheQuestItsGoal) {
  palm(31, state::animal_state_hungry, {100, 100, 40, 80});
  palm(32, state::animal_state_make_product, {200, 100, 40, 80});
  palm(33, state::animal_state_product_ready, {300, 100, 40, 80});
  begin_lesson();
  // Checked before the tap as well, so that an event fired too early would not pass for the later
  // one.
  EXPECT_FALSE(journaled("fire_quest_event rhinoceros_palm:put 3"));
  tap_palm(31);
  sim().ticks(5);
  water({31});
  ASSERT_TRUE(tick_until([&] { return ended(12); }));
  EXPECT_TRUE(journaled("fire_quest_event rhinoceros_palm:put 3"));
}

// --- Stage 8: speed-ups.

class SpeedupTest : public PalmStagesTest {
 protected:
  void SetUp() override {
    quest(kSpeedupQuest, "rhinoceros_palm:accelerate", 3);
    palm_info();
  }
  void begin_lesson() {
    begin();
    ASSERT_TRUE(tick_until([&] { return !funnel_steps("tutorial_quest1008").empty(); }));
    sim().ticks(30);
  }
  // The short wait lets the stage react to the open bubble before the press; the longer one lets
  // it count the press and return to its tap hint.
  void speed_up(double id) {
    tap_palm(id);
    sim().ticks(5);
    press_speedup();
    sim().ticks(30);
  }
};

TEST_F(SpeedupTest, EachPressCountsOnceWithItsOwnStep) {
  for (double id : {31, 32, 33}) palm(id, state::animal_state_make_product, {id * 10, 100, 40, 80});
  begin_lesson();
  tap_palm(31);
  sim().ticks(5);
  // A drag from the bubble ends with the bubble still up: the hint runs
  // again on the same button.
  fire("bubble:move_tool");
  // The end of the drag finds the bubble still visible and marks the hint as due, which sends it
  // to the same button a second time.
  fire("bubble:move_tool_end");
  sim().ticks(5);
  press_speedup();
  sim().ticks(30);
  // Exactly 1 is the point here: if the second hint had stacked another counter on the button, one
  // press would count twice.
  EXPECT_EQ(progress(kSpeedupQuest), 1);
  speed_up(32);
  speed_up(33);
  ASSERT_TRUE(tick_until([&] { return ended(13); }));
  // One step for the proposal and one for each of the three presses, in order and without repeats
  // despite the repeated hint.
  EXPECT_THAT(funnel_steps("tutorial_quest1008"),
              ElementsAre(::testing::EndsWith("step1_propose_speedup_palm"),
                          ::testing::EndsWith("step2_speedup_palm_1"),
                          ::testing::EndsWith("step3_speedup_palm_2"),
                          ::testing::EndsWith("step4_speedup_palm_3")));
  // The press closes the bubble the button is in: nothing is set on it then.
  EXPECT_THAT(lines("error: "), ::testing::IsEmpty());
}

// Guards what the stage leaves behind on a widget it does not own: after the run ends, the still
// open bubble must work as if the lesson had not been there.
TEST_F(SpeedupTest, AnEndedRunLeavesTheButtonWithItsOwnAction) {
  palm(31, state::animal_state_make_product, {100, 100, 40, 80});
  begin_lesson();
  tap_palm(31);
  sim().ticks(5);
  // The run ends with the bubble still open; the host presses its button.
  layer().game().field.reset();
  // The palm being sped up shows that the host's action is on the button, and the single funnel
  // line, sent before the run ended, shows that the stage's counter is not.
  press_speedup();
  EXPECT_TRUE(journaled("palm 31 sped up"));
  EXPECT_EQ(funnel_steps("tutorial_quest1008").size(), 1u) << "no press counted after the run";
}

TEST_F(SpeedupTest, WithoutAProgressBubbleTheTapHintPointsAtAGrowingPalm) {
  palm(31, state::animal_state_make_product, {100, 100, 40, 80});
  begin_lesson();
  // A bubble of another kind: neither the progress bubble nor its button.
  auto record = script::Table::make();
  record->set("id", script::Value(31));
  // Opens the bubble directly on the host instead of through `tap_palm`, since that helper would
  // bring up the palm's usual bubble.
  host().ui().dispatch([&] { host().guide().show_object_bubble(script::Value(record)); });
  sim().ticks(5);
  EXPECT_THAT(lines("print [mora_tutorial_new_stage_8]"),
              ElementsAre("print [mora_tutorial_new_stage_8] no speedup_button: presses are not "
                          "counted",
                          "print [mora_tutorial_new_stage_8] no ui_progress_bubble: the tap hint "
                          "instead"));
  // Palm 31 is still growing and can be pointed at, so the stage must not hand the quest its goal.
  EXPECT_FALSE(journaled("fire_quest_event rhinoceros_palm:accelerate 3"));
}

// The only palm is already ripe, so no speed-up is possible and the tap hint fires the full goal
// of 3. The test calls `begin` rather than `begin_lesson` because the stage runs to its end
// without any tap.
TEST_F(SpeedupTest, WithNoGrowingPalmTheTapHintGivesTheQuestItsGoal) {
  palm(31, state::animal_state_product_ready, {100, 100, 40, 80});
  begin();
  ASSERT_TRUE(tick_until([&] { return ended(13); }));
  EXPECT_TRUE(journaled("fire_quest_event rhinoceros_palm:accelerate 3"));
}

// --- Stage 9: picking.

class PickingTest : public PalmStagesTest {
 protected:
  void SetUp() override {
    quest(kPickQuest, "rhinoceros_palm:pick", 3);
    palm_info();
  }
};

// A hungry palm cannot be picked, so the stage has nothing to wait for. It must still send its
// funnel step, its closing events and the end statistics, and then close the run.
TEST_F(PickingTest, WithNothingRipeTheStageEndsTheRunAtOnce) {
  palm(31, state::animal_state_hungry, {100, 100, 40, 80});
  begin();
  ASSERT_TRUE(tick_until([&] { return ended(14); }));
  EXPECT_THAT(funnel_steps("tutorial_quest1009"),
              ElementsAre(::testing::EndsWith("step1_pick_coconuts")));
  // Two identical lines are expected: the event is fired twice, with a count of 1 each time.
  EXPECT_THAT(
      lines("fire_quest_event coconut:tutorial"),
      ElementsAre("fire_quest_event coconut:tutorial 1", "fire_quest_event coconut:tutorial 1"));
  EXPECT_THAT(lines("statistics.send_statistics tutorial end"),
              ElementsAre("statistics.send_statistics tutorial end \"\" palm_tree 0"));
  EXPECT_THAT(lines("on_tutorial_change_active_state"),
              Contains("on_tutorial_change_active_state false"))
      << "the run is closed";
}

// Two ripe palms against a goal of 3 give a target of 2, so the first pick must leave the stage
// running and the second must end it.
TEST_F(PickingTest, TwoRipePalmsAreATargetOfTwo) {
  palm(31, state::animal_state_product_ready, {100, 100, 40, 80});
  palm(32, state::animal_state_product_ready, {200, 100, 40, 80});
  begin();
  // Waits for the stage's start line rather than for a funnel step as the other lessons do,
  // because this stage's step is still missing after the first pick, as checked below.
  ASSERT_TRUE(tick_until([&] {
    return journaled(
        "print [tutorial-debug] start tutorial stage: 14 file: mora_tutorial_new_stage_9.lua");
  }));
  // The start line marks only the beginning of the stage; these ticks let it get through its
  // opening before the first pick.
  sim().ticks(40);
  host().ui().dispatch([&] { host().palms().pick(31); });
  sim().ticks(30);
  EXPECT_FALSE(ended(14)) << "one of two picked";
  EXPECT_TRUE(funnel_steps("tutorial_quest1009").empty());
  host().ui().dispatch([&] { host().palms().pick(32); });
  ASSERT_TRUE(tick_until([&] { return ended(14); }));
  // The quest stops at 2 of 3, so the stage ended on its target and not because the goal was
  // filled up.
  EXPECT_EQ(progress(kPickQuest), 2);
  // One removal event per picked palm.
  EXPECT_THAT(lines("fire_quest_event tutorial:product_bubble_removed"), ::testing::SizeIs(2));
}

}  // namespace
}  // namespace moravale::stages
