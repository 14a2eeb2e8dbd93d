// The mailbox stage on the simulated host's mailbox.
#include "stages/stage_19.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/game.h"
#include "core/layer.h"
#include "stages/stage_test_support.h"
#include "tutorial/processor.h"

namespace moravale::stages {
namespace {

using json = nlohmann::json;
using ::testing::IsEmpty;
using ::testing::Lt;

constexpr std::string_view kFinal = "fire_quest_event tutorial:final 1";
constexpr std::string_view kTapped = "fire_quest_event tutorial:tap_on_mailbox 1";

TEST(AboveTopOf, IsCentredATenthOfTheHeightBeyondTheTopEdge) {
  // Width and height differ on purpose of the check: mixing them up would give 440 and 366
  // instead.
  const host::Point p = above_top_of({400, 300, 60, 80});
  EXPECT_DOUBLE_EQ(p.x, 430);
  EXPECT_DOUBLE_EQ(p.y, 388);
}

class MailboxStageTest : public testing::StageScenarioTest {
 protected:
  // Quest 10019 active on a farm where the earlier lessons are done; the
  // mailbox's screen rect when given.
  void play(const json& steps, bool rect = true) {
    // The mailbox is not among the objects; a "place_mailbox" step adds it, and a test without one
    // leaves that step out. Quest 10019 counts "tutorial:final", so the tap's own event does not
    // complete it.
    json host = json::parse(R"({
      "object_infos": {"garrow": {"model_path": "garrow_model"}},
      "field": {"objects": [{"id": 1, "type_name": "silo", "state": 0},
                            {"id": 2, "type_name": "barn", "state": 0}]},
      "tutorial": {"quests": {
        "10065": {"completed": true},
        "10019": {"started": true, "active": true, "total_progress": 0, "goal": 1,
                  "progress_events": {"tutorial:final": 1}}}}
    })");
    // Without this entry the stage gets no rect for the mailbox and takes its branch without the
    // arrow.
    if (rect) host["tutorial_kit"]["screen_rects"]["mailbox"] = {400, 300, 60, 80};
    run(json{{"host", host}, {"steps", steps}}.dump());
  }
  // The cast's own shared_ptr ends with the statement, so the reference is good for as long as the
  // game holds the processor. A tutorial of another type would make the cast null, and
  // dereferencing it is undefined.
  tutorial::Processor& processor() {
    return *std::dynamic_pointer_cast<tutorial::Processor>(sim().layer().game().tutorial);
  }
  // Ticks through the speech up to the instruction.
  static json to_instruction() {
    // The press ends the speech, and the three ticks let the stage open the gate and reach its
    // wait for the tap.
    return json::parse(R"([{"place_mailbox": [40, 30]},
      {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 200},
      {"press": "scrn_btn"}, {"tick": 3}])");
  }
};

// No mailbox is placed, so the stage returns before its camera and its speech; the empty lists
// below show that neither was started.
TEST_F(MailboxStageTest, WithoutAMailboxTheQuestCompletesAtOnce) {
  play(json::parse(R"([{"tick_until": {"quest": 10019, "state": "completed"}, "max_ticks": 50},
                       {"tick": 3}])"));
  EXPECT_TRUE(has("print tutorial stage 19: no mailbox on the field"));
  EXPECT_EQ(count(kFinal), 1u);
  EXPECT_THAT(lines("camera file"), IsEmpty());
  EXPECT_THAT(lines("create_from_resource ui_tutorial_system_dialog"), IsEmpty());
}

TEST_F(MailboxStageTest, TheArrowBobsAboveTheMailboxUntilItsTap) {
  json steps = to_instruction();
  steps.push_back(json{{"tap_object", "mailbox"}});
  steps.push_back(json{{"tick", 3}});
  play(steps);
  // The arrow stands at the point less half its width.
  EXPECT_TRUE(has("set tutorial_arrow.transform.offset = {1=400,2=388}"));
  // The centred layout must not outlive the stage, or later dialogs would be centred too.
  EXPECT_EQ(processor().bubble_orintation(), tutorial::BubbleOrientation::left);
  EXPECT_EQ(count(kTapped), 1u);
  EXPECT_TRUE(has("create ui_mailbox_dlg.lua on desktop"));
  EXPECT_EQ(count(kFinal), 1u);
  EXPECT_THAT(index_of(std::string(kTapped)), Lt(index_of(std::string(kFinal))));
  // Pins the order at the end of the stage: the arrow goes first, then the event that completes
  // the quest.
  EXPECT_THAT(index_of("destroy tutorial_arrow"), Lt(index_of(std::string(kFinal))));
}

// Stops short of the tap, so the stage is looked at in the middle of its wait.
TEST_F(MailboxStageTest, TheInstructionIsCentredWhileTheStageWaits) {
  play(to_instruction());
  EXPECT_EQ(processor().bubble_orintation(), tutorial::BubbleOrientation::center);
  EXPECT_EQ(count(kFinal), 0u);
}

// The speech is never pressed away, so the stage has not yet put the mailbox on the allowed lists
// and the tap must not reach it.
TEST_F(MailboxStageTest, TheMailboxIsRefusedWhileTheSpeechIsUp) {
  play(json::parse(R"([{"place_mailbox": [40, 30]},
      {"tick_until": {"shown": "scrn_btn"}, "max_ticks": 200},
      {"tap_object": "mailbox"}, {"tick": 2}])"));
  EXPECT_THAT(lines("input refused tap_object mailbox"), ::testing::SizeIs(1));
  EXPECT_EQ(count(kTapped), 0u);
}

TEST_F(MailboxStageTest, AMailboxWithoutAScreenRectIsTappedWithoutTheArrow) {
  json steps = to_instruction();
  steps.push_back(json{{"tap_object", "mailbox"}});
  steps.push_back(json{{"tick", 3}});
  // The false leaves out the screen rect; the steps are otherwise those of the test with the
  // arrow.
  play(steps, false);
  EXPECT_TRUE(has("print tutorial stage 19: the mailbox has no screen rect, nothing to point at"));
  EXPECT_THAT(lines("animation.add_animator tutorial_arrow"), IsEmpty());
  EXPECT_EQ(count(kFinal), 1u);
}

// A reset drops the run: its instruction goes and the layout is left-aligned
// again; the gate is the processor's to reset.
TEST_F(MailboxStageTest, AResetWhileItWaitsLeavesNoCentredLayout) {
  // The reset comes during the wait, so the cleanup written after it is not reached and the scope
  // guards have to do the work.
  json steps = to_instruction();
  steps.push_back(json{{"event", "game.field.reset"}});
  steps.push_back(json{{"tick", 1}});
  play(steps);
  EXPECT_EQ(processor().bubble_orintation(), tutorial::BubbleOrientation::left);
  EXPECT_EQ(count("destroy tutorial_arrow"), 1u);
  // The speech at its tap, the instruction at the reset.
  EXPECT_EQ(count("destroy ui_tutorial_system_dialog"), 2u);
  // A dropped run must not complete the quest, or the lesson would be lost to the player.
  EXPECT_EQ(count(kFinal), 0u);
}

}  // namespace
}  // namespace moravale::stages
