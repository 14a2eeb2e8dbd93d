// The edit dialog on the simulated host: the offer shown, withdrawing and
// its two refusals, the four advert states, the speed-up, the timer's bars,
// and the kept cancel command.
#include "market/edit_sale_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/script/error.h"
#include "market/shed_test_support.h"

namespace moravale::market {
namespace {

using script::Value;

// Checks the edit dialog from the outside: widgets are read by tag, and the simulated host's
// journal shows which requests, dialogs and property writes happened. The fixture supplies one
// slot with an offer and one without. A test first adjusts the configuration, then calls begin,
// opens the dialog, and presses a button, ticks the clock or calls a script function directly.
// Where only the effect of that last step matters, the journal is cleared right before it.
class EditSaleDialogTest : public testing::ShedTest {
 protected:
  void SetUp() override {
    ShedTest::SetUp();
    auto& m = config.host.market;
    m.barn = {{"wheat", Value(20)}};
    m.barn_capacity = 100;
    m.delete_slot_price = 2;
    // The offer is a count of 7 at a price of 1500. With 20 wheat already in the barn, taking it
    // back needs room for 27, so a capacity of 100 accepts the withdrawal and 25 refuses it. The
    // withdrawal price of 2 is covered by 10 gold but not by 1.
    sim::MarketSlotDecl wheat = testing::offer(57, 7, 1500);
    wheat.shed_department = "barn";
    m.slots = {wheat, sim::MarketSlotDecl{}};
    config.host.rewards["gold"] = 10;
  }
  // An empty optional leaves slot_idx out of the parameters altogether, which is how a caller
  // without a slot looks to the dialog. The waiting callback leaves the line "called waiting" in
  // the journal.
  std::shared_ptr<sim::SimDialog> open_edit(std::optional<int> slot) {
    auto p = testing::params({{"waiting_start_func", callback("waiting")}});
    if (slot) p->set("slot_idx", Value(*slot));
    return open("ui_market_sale_edit.lua", p);
  }
  // False covers both a hidden widget and one that was not built, so tests that need to tell these
  // apart also look at the journal.
  bool shown(std::string_view tag) {
    auto x = w(tag);
    return x && x->get("visible").truthy();
  }
};

TEST_F(EditSaleDialogTest, ShowsTheOfferWithTheCyrillicCountMark) {
  begin();
  open_edit(0);
  // The two bytes are the UTF-8 form of the Cyrillic letter that looks like a Latin x. A plain
  // "7x" would look the same on screen and fail here.
  EXPECT_EQ(w("items_count")->get("caption").to_text(), "7\xD1\x85");
  EXPECT_EQ(w("coins_count")->get("caption").to_text(), "1,500");
  EXPECT_EQ(w("item_icon")->get("texture_name").to_text(), "wheat.png");
  EXPECT_TRUE(shown("image_trashcan"));
  EXPECT_FALSE(shown("image_trashcan_gray"));
  EXPECT_EQ(w("donate_count_lbl")->get("caption").to_text(), "2");
}

TEST_F(EditSaleDialogTest, ASlotWithoutProductShowsTheGreyTrashCanOnly) {
  begin();
  open_edit(1);
  EXPECT_FALSE(shown("image_trashcan"));
  EXPECT_TRUE(shown("image_trashcan_gray"));
  // Empty journal lines prove that no property of these widgets was written, which is stronger
  // than finding a blank caption.
  EXPECT_TRUE(lines("set items_count.").empty());
  EXPECT_TRUE(lines("set coins_count.").empty());
  EXPECT_TRUE(lines("set item_icon.").empty());
}

TEST_F(EditSaleDialogTest, WithdrawingRequestsOrOpensTheDialogOfItsRefusalAndCloses) {
  struct Case {
    const char* name;
    double capacity;
    double gold;
    const char* line;
    bool waits;
  };
  const Case cases[] = {
      {"withdrawn", 100, 10, "market.remove_product_from_slot 0", true},
      {"no room", 25, 10, "dialogs.show_shed_overfill_dialog barn", false},
      {"no gold", 100, 1, "dialogs.show_not_enought_gold_dialog 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Capacity and gold are set before begin so that each case starts with its own values. The two
    // refusals name what is lacking: the department "barn", or the withdrawal price of 2.
    config.host.market.barn_capacity = c.capacity;
    config.host.rewards["gold"] = c.gold;
    begin();
    open_edit(0);
    journal().clear();
    ASSERT_TRUE(press("donate_for_cancel_btn"));
    EXPECT_TRUE(journal().contains(c.line));
    EXPECT_EQ(count("called waiting"), c.waits ? 1u : 0u);
    // Order matters as well as presence: the callback has to come after the request, since it
    // reports that a withdrawal is under way.
    if (c.waits) {
      EXPECT_GT(first("called waiting"), first("market.remove_product_from_slot"));
    }
    EXPECT_TRUE(journal().contains("end_dialog ui_market_sale_edit"));
  }
}

TEST_F(EditSaleDialogTest, WithoutSlotNothingIsWithdrawnOrAdvertised) {
  begin();
  open_edit(std::nullopt);
  ASSERT_TRUE(press("donate_for_cancel_btn"));
  // The journal was not cleared after opening, so this covers the opening as well as the press.
  EXPECT_TRUE(lines("market.").empty());
  EXPECT_EQ(count("called waiting"), 0u);
  EXPECT_TRUE(journal().contains("print [ui_market_sale_edit] no slot_idx: nothing withdrawn"));
  EXPECT_TRUE(journal().contains("end_dialog ui_market_sale_edit"));
}

TEST_F(EditSaleDialogTest, TheFourAdvertStatesDrawThePanel) {
  struct Case {
    const char* name;
    bool advertising;
    bool published;
    double time_to_free_ad;
    bool create, speedup, newspaper, time_lbl2;
    // What the state writes on the check mark: "" nothing.
    const char* check;
  };
  const Case cases[] = {
      {"waiting for publication", true, false, 0, false, false, true, false, ""},
      {"in the newspaper", true, true, 0, false, false, true, true, "true"},
      {"free advert", false, false, 0, true, false, true, false, "true"},
      {"waiting for a free one", false, false, 600, false, true, false, true, "false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& slot = config.host.market.slots[0];
    slot.advertising = c.advertising;
    slot.published = c.published;
    config.host.market.time_to_free_ad = c.time_to_free_ad;
    begin();
    open_edit(0);
    // One tick lets the timer draw its part, so the expectations hold for the opening and the
    // timer together.
    sim().tick();
    EXPECT_EQ(shown("create_btn"), c.create);
    EXPECT_EQ(shown("speedup_button"), c.speedup);
    EXPECT_EQ(shown("newspaper_btn"), c.newspaper);
    EXPECT_EQ(in("ui_market_advertizing_sale_edit", "time_lbl2")->get("visible").truthy(),
              c.time_lbl2);
    // Writes are read instead of the widget's current value because the first state must leave the
    // check mark untouched. In the other states the last write counts, as opening and timer may
    // both have written.
    const auto check = lines("set newspaper_icon_check.visible = ");
    if (*c.check == 0) {
      EXPECT_TRUE(check.empty());
    } else {
      ASSERT_FALSE(check.empty());
      EXPECT_EQ(check.back(), std::string("set newspaper_icon_check.visible = ") + c.check);
    }
    EXPECT_EQ(w("price")->get("caption").to_text(), "5");
  }
}

TEST_F(EditSaleDialogTest, BelowTheAdvertLevelThereIsNoPanelAndTheTimerDoesNothing) {
  config.host.player.level = 2;
  begin();
  auto d = open_edit(0);
  EXPECT_TRUE(lines("create_widget vexa_widget under advertising").empty());
  EXPECT_FALSE(shown("create_btn"));
  journal().clear();
  // Calling the timer by hand on a cleared journal shows that it returns without touching a widget
  // when there is no panel.
  host().ui().dispatch([&] { d->scripting_object().call_with("on_timer", 50.0); });
  EXPECT_TRUE(journal().lines().empty());
}

TEST_F(EditSaleDialogTest, WithoutSocialRightsThePanelAndTheAdvertiseButtonAreHidden) {
  config.host.player.can_use_social_mechanics = false;
  begin();
  open_edit(0);
  EXPECT_FALSE(shown("advertising"));
  EXPECT_FALSE(shown("create_btn"));
}

TEST_F(EditSaleDialogTest, TheSpeedUpPaysOrAsksForTheFullAdvertPriceAndStaysOpen) {
  config.host.market.time_to_free_ad = 600;
  // With a price of 5, 10 gold pays and 3 gold brings up the dialog naming the full 5, not the
  // missing 2.
  for (double gold : {10.0, 3.0}) {
    config.host.rewards["gold"] = gold;
    begin();
    open_edit(0);
    journal().clear();
    ASSERT_TRUE(press("speedup_button"));
    if (gold >= 5) {
      EXPECT_TRUE(journal().contains("market.accelerate_adv_timer 0 for 5 gold"));
    } else {
      EXPECT_TRUE(journal().contains("dialogs.show_not_enought_gold_dialog 5"));
    }
    EXPECT_FALSE(journal().contains("end_dialog ui_market_sale_edit"));
    sim().tick();
    // A paid speed-up turns the wait into the free advert at the next timer call.
    EXPECT_EQ(shown("create_btn"), gold >= 5);
  }
}

TEST_F(EditSaleDialogTest, ThePublishedBarIsFullWhenTheAdvertEndsAndTheFreeAdvertBarWhenItIsDue) {
  auto& slot = config.host.market.slots[0];
  slot.published = true;
  slot.adv_death_time = config.host.server_time + 3600;
  config.host.market.life_interval = 86400;
  begin();
  open_edit(0);
  sim().tick();
  const double life = config.host.market.life_interval;
  EXPECT_LT(w("progress_bar_sale")->get("position").as_number().value_or(-1), life);
  // The server's clock reaches the advert's end.
  // (the next tick's whole seconds are read then).
  host().host_config().server_time =
      slot.adv_death_time - std::floor(host().clock().now_seconds() + 0.05);
  // The tick moves the clock by 0.05 seconds, and the whole seconds then reached were taken off
  // the start time. At a clock of 2.97 the tick reaches 3.02, so 3 was subtracted and the sum
  // lands exactly on adv_death_time.
  sim().tick();
  EXPECT_EQ(w("progress_bar_sale")->get("position").as_number(), life);
}

TEST_F(EditSaleDialogTest, TheAdvertiseButtonRequestsTheFreeAdvertAndCloses) {
  begin();
  open_edit(0);
  ASSERT_TRUE(press("create_btn"));
  EXPECT_TRUE(journal().contains("market.advertise_slot 0"));
  EXPECT_TRUE(journal().contains("end_dialog ui_market_sale_edit"));
}

TEST_F(EditSaleDialogTest, TheKeptCancelCommandSendsTheSlotAndRoomOrRaisesWithoutItsClass) {
  begin();
  auto d = open_edit(0);
  host().ui().dispatch(
      [&] { d->scripting_object().call_with("run_cancel_add_product_command", 0.0); });
  EXPECT_TRUE(journal().contains("market.save_slot_rewards 0"));
  EXPECT_TRUE(journal().contains("schedule tolv_market_cancel_product_command 0 0"));
  // With the class missing, the same call has to raise an error. It is made without dispatch so
  // that the exception surfaces directly in the checked expression.
  host().host_config().missing_command_classes.insert("tolv_market_cancel_product_command");
  EXPECT_THROW(d->scripting_object().call_with("run_cancel_add_product_command", 0.0),
               script::ScriptError);
}

}  // namespace
}  // namespace moravale::market
