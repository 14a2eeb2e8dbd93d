/*
 * Opens the arrival dialog in the simulated host and checks the countdown, the order preview, the
 * price label and each outcome of a speed-up. The fixture's offer leaves 600 seconds to wait,
 * which costs 10 gold, and the expected numbers build on that. The dialog has no price until a
 * tick has reached its timer, so the tests that pay run a tick before the press that counts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "whale/whale_test_support.h"

namespace moravale::whale::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class ArrivalDialogTest : public WhaleTest {
 protected:
  void SetUp() override {
    WhaleTest::SetUp();
    // The next whale comes ten minutes after the first tick; it is away
    // for an hour.
    config.host.whale.locomotive = json(R"({"state": "away", "process_end": 1767226200, "orders": {
        "1": {"item_id": 57, "quantity": 3}, "2": {"item_id": 58, "quantity": 2}}})");
  }
  // Opens the dialog as the host would. The parameter goes into the dialog's environment before
  // `do_modal()`, so that it is there when the dialog reads it, and the tag is set so that
  // `dialog()` can find it afterwards.
  std::shared_ptr<sim::SimDialog> open(const script::Value& cooldown = script::Value(3600)) {
    auto& fw = host().framework();
    auto d = host().cclasses().create_scriptable_dialog(fw.windows().desktop(),
                                                        "ui_platform_arrival_dlg.lua");
    if (!d) return nullptr;
    d->set("tag", script::Value("ui_platform_arrival_dlg"));
    d->scripting_object().set("cooldown_time", cooldown);
    d->do_modal();
    return dialog("ui_platform_arrival_dlg");
  }
};

// The absence lasts 3600 seconds and 600 are left, so the bar stands at 3600 - 600 = 3000 and the
// label shows ten minutes. The offer has two orders, so the third picture must stay untouched.
TEST_F(ArrivalDialogTest, OpeningShowsTheCountdownAndTheOrderPreview) {
  start();
  ASSERT_TRUE(open());
  EXPECT_TRUE(journal().contains("load_content ui_platform_arrival_dlg ui_platform_arrival"));
  EXPECT_TRUE(journal().contains("set order1_image.texture_name = wheat_icon"));
  EXPECT_TRUE(journal().contains("set order2_image.texture_name = corn_icon"));
  EXPECT_THAT(lines("set order3_image"), IsEmpty());
  EXPECT_TRUE(journal().contains("set capacity_progress.range = {1=0,2=3600}"));
  // Fifty minutes of the hour are over.
  EXPECT_TRUE(journal().contains("set capacity_progress.pos = 3000"));
  EXPECT_TRUE(journal().contains("set timer_label.caption = 00:10:00"));
  ASSERT_TRUE(host().ui().press("order1_touch", "press_action"));
  EXPECT_THAT(lines("dialogs.show_popup"), ElementsAre(HasSubstr("type_name=\"wheat\"")));
}

TEST_F(ArrivalDialogTest, ThePriceLabelChangesAtMostOnceAMinute) {
  start();
  // The length is passed as text here, to check that a number in quotes is accepted as well.
  ASSERT_TRUE(open(json(R"("3600")")));
  // Three timer calls must still give a single label change, the one made by the first call.
  sim().ticks(3);
  EXPECT_THAT(lines("set count_lbl.caption"), ElementsAre("set count_lbl.caption = 10 {mb_icon}"));
  // A minute of ticks later, and a minute less to wait.
  for (int i = 0; i < 1210; ++i) sim().tick();
  EXPECT_THAT(lines("set count_lbl.caption"), ElementsAre("set count_lbl.caption = 10 {mb_icon}",
                                                          "set count_lbl.caption = 9 {mb_icon}"));
}

TEST_F(ArrivalDialogTest, TheSpeedUpPaysAndClosesAtOnce) {
  start();
  ASSERT_TRUE(open());
  // This press comes before any tick, so there is no price yet: one error line and no command.
  ASSERT_TRUE(host().ui().press("send_button"));
  EXPECT_THAT(lines("print ERROR: speed_up: accelerate_price is nil"), SizeIs(1));
  EXPECT_THAT(lines("schedule"), IsEmpty());
  sim().tick();
  ASSERT_TRUE(host().ui().press("send_button"));
  EXPECT_THAT(
      lines("country_view.register_artifacts_list"),
      ElementsAre(
          "country_view.register_artifacts_list {1={min_quantity=-10,type_name=\"gold\"}}"));
  EXPECT_THAT(lines("schedule"),
              ElementsAre("schedule tolv_locomotive_accelerate_train_command 0"));
  // The dialog has ended although the command has not been answered yet; the drop and the
  // statistics follow after the next ticks.
  EXPECT_THAT(lines("end_dialog ui_platform_arrival_dlg"), SizeIs(1));
  sim().ticks(2);
  // The payment flies from the platform.
  EXPECT_THAT(lines("country_view.show_artifacts_drop_on_screen"),
              ElementsAre(HasSubstr(" at 450,340 0")));
  EXPECT_THAT(lines("statistics.send_statisticts_accelerate"),
              ElementsAre("statistics.send_statisticts_accelerate train train 10"));
}

// The command is set to fail. The registered payment must then be cancelled, and no statistics may
// be sent.
TEST_F(ArrivalDialogTest, AFailedSpeedUpCancelsThePayment) {
  config.host.commands["tolv_locomotive_accelerate_train_command"] = {
      sim::CommandOutcome::Result::fail, 1};
  start();
  open();
  sim().tick();
  ASSERT_TRUE(host().ui().press("send_button"));
  sim().ticks(2);
  EXPECT_THAT(lines("country_view.cancel_artifacts_list"), SizeIs(1));
  EXPECT_THAT(lines("statistics.send_statisticts_accelerate"), IsEmpty());
}

// The price is 10 and the player has 4, so the dialog about missing gold gets the full price, not
// the 6 that are lacking.
TEST_F(ArrivalDialogTest, TooLittleGoldKeepsTheDialogOpen) {
  config.host.npc.gold = 4;
  start();
  open();
  sim().tick();
  ASSERT_TRUE(host().ui().press("send_button"));
  EXPECT_THAT(lines("dialogs.show_not_enought_gold_dialog"),
              ElementsAre("dialogs.show_not_enought_gold_dialog 10"));
  EXPECT_TRUE(dialog("ui_platform_arrival_dlg"));
}

TEST_F(ArrivalDialogTest, TheNextWhaleArrivingClosesTheDialog) {
  start();
  // The arrival is moved to one second before the simulation's start, so the time left is already
  // negative at the first timer call.
  set_offer(R"({"state": "away", "process_end": 1767225599, "orders": {}})");
  // "soon" is not a number: it must be logged, and the dialog must open all the same.
  open(json(R"("soon")"));
  EXPECT_THAT(lines("print [ui_platform_arrival_dlg] invalid cooldown_time\tsoon"), SizeIs(1));
  sim().tick();
  EXPECT_THAT(lines("print [ui_platform_arrival_dlg]: new locomotive arrives. Expiration time = "),
              SizeIs(1));
  EXPECT_THAT(lines("delay_destroy_dialog ui_platform_arrival_dlg"), SizeIs(1));
}

}  // namespace
}  // namespace moravale::whale::testing
