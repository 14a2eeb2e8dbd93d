/*
 * Opens the hire, rest and offers dialogs on a simulated host, taps their widgets and compares the
 * host's log with what a tap should cause. A test marks the log, acts, and then reads just the
 * lines added since the mark. Commands are scheduled during the tap but report success or failure
 * with a later tick, so checks before and after `tick()` cover different halves of one purchase.
 * Records and balances are changed between steps to show which values a dialog reads again while
 * it is open.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "boatman/boatman_test_support.h"
#include "boatman/hire_dialog.h"
#include "core/layer.h"
#include "host/script/error.h"

namespace moravale::boatman::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Adds the steps a player takes to the common fixture. Openers, widget actions and dialog
// functions all run inside `dispatch`, as calls coming from the UI would.
class BoatmanDialogTest : public BoatmanTest {
 protected:
  // Returns whatever dialog has the tag after the opener ran, so a test that needs it checks the
  // pointer before reading widgets.
  std::shared_ptr<sim::SimDialog> open(void (NpcBoatman::*opener)(), std::string_view tag) {
    host().ui().dispatch([&] { (boatman().*opener)(); });
    return dialog(tag);
  }
  std::shared_ptr<sim::SimWidget> widget(const std::shared_ptr<sim::SimDialog>& d,
                                         std::string_view tag) {
    return d ? d->find_existing(tag) : nullptr;
  }
  std::string caption(const std::shared_ptr<sim::SimWidget>& w) {
    return w ? w->get("caption").to_text() : "<none>";
  }
  // Runs a widget's action (or another of its functions) as a tap would.
  void run(const std::shared_ptr<sim::SimWidget>& w, std::string_view action = "action") {
    // A failed assertion here leaves `run` only; the test that called it goes on and reports its
    // later checks too.
    ASSERT_TRUE(w);
    const script::Function fn = w->get(action).as_function();
    ASSERT_TRUE(fn);
    host().ui().dispatch([&] { fn(); });
  }
  void call(const std::shared_ptr<sim::SimDialog>& d, std::string_view name) {
    ASSERT_TRUE(d);
    host().ui().dispatch([&] { d->scripting_object().call(name); });
  }
};

TEST(DayWord, FollowsTheCountsLastDigits) {
  // 11 and 12 end in 1 and 2 but take the word for many, while 21 and 22 follow their last digit
  // again. 1.4 is rounded to 1 first. The last four rows have no 64-bit integer and must fall back
  // to the word for many.
  const std::pair<double, std::string_view> rows[] = {
      {1, "*MoraDayCount1"},
      {2, "*MoraDayCount2"},
      {5, "*MoraDayCount5"},
      {11, "*MoraDayCount5"},
      {12, "*MoraDayCount5"},
      {21, "*MoraDayCount1"},
      {22, "*MoraDayCount2"},
      {25, "*MoraDayCount5"},
      {30, "*MoraDayCount5"},
      {1.4, "*MoraDayCount1"},
      {1e300, "*MoraDayCount5"},
      {-1e300, "*MoraDayCount5"},
      {std::nan(""), "*MoraDayCount5"},
      {HUGE_VAL, "*MoraDayCount5"},
  };
  for (const auto& [days, key] : rows) {
    SCOPED_TRACE(days);
    EXPECT_EQ(day_word_key(days), key);
  }
}

// --- Hire ---------------------------------------------------------------------------------

TEST_F(BoatmanDialogTest, HirePackagesShowTheirDaysAndPricesAndASaleCellItsOldPrice) {
  start_standing();
  auto d = open(&NpcBoatman::show_hire_dialog, "ui_boatman_hire_dialog");
  ASSERT_TRUE(d);
  struct Row {
    const char* cell;
    const char* days;
    const char* price;
  };
  // The middle package costs 25 with a promotion of 20, so it appears in the sale cell with 20 as
  // its price and 25 as the old one.
  const Row rows[] = {{"cell_0", "1", "10"}, {"cell_1_sale", "3", "20"}, {"cell_2", "7", "50"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cell);
    auto cell = widget(d, row.cell);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->get("visible").truthy(), true);
    EXPECT_EQ(caption(cell->find_existing("day_count_label")), row.days);
    EXPECT_EQ(caption(cell->find_existing("price_bg")->find_existing("price_label")), row.price);
  }
  // The plain cell of the discounted package is left as the layout has it.
  EXPECT_FALSE(widget(d, "cell_1"));
  auto old_price = widget(d, "cell_1_sale")->find_existing("old_price");
  ASSERT_TRUE(old_price);
  EXPECT_TRUE(old_price->get("visible").truthy());
  EXPECT_EQ(caption(old_price->find_existing("price_label")), "25");
  // Days 1, 3 and 7 need three different words, loaded in the order in which the cells are filled.
  EXPECT_THAT(lines("strings.load *MoraDayCount"),
              ElementsAre("strings.load *MoraDayCount1 -> ", "strings.load *MoraDayCount2 -> ",
                          "strings.load *MoraDayCount5 -> "));
}

TEST_F(BoatmanDialogTest, AHireSendsTheDaysAtTheDiscountedPriceAndClosesAtOnce) {
  struct Row {
    const char* name;
    sim::CommandOutcome::Result result;
    const char* outcome;
  };
  const Row rows[] = {
      {"accepted", sim::CommandOutcome::Result::complete,
       "statistics.send_statistics_spent_gold boatman buy 20 3"},
      {"refused", sim::CommandOutcome::Result::fail,
       "country_view.cancel_artifacts_list {1={min_quantity=20,type_name=\"gold\"}}"},
  };
  start_standing();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The outcome is switched on the running host before the tap, so one started layer serves both
    // rows.
    host().host_config().commands["tolv_boatman_hire_command"].result = row.result;
    auto d = open(&NpcBoatman::show_hire_dialog, "ui_boatman_hire_dialog");
    const std::size_t from = mark();
    run(widget(d, "cell_1_sale")->find_existing("cell_button"));
    // The list is registered with the promotion's 20 gold, not the 25 of the normal price.
    EXPECT_THAT(since(from, "country_view.register_artifacts_list"),
                ElementsAre("country_view.register_artifacts_list "
                            "{1={min_quantity=20,type_name=\"gold\"}}"));
    // The command carries the 3 days of the package, not its index 1.
    EXPECT_THAT(since(from, "schedule"), ElementsAre("schedule tolv_boatman_hire_command 3 0"));
    // No tick has passed yet: the dialog closes right after sending and does not wait for the
    // answer.
    EXPECT_FALSE(dialog("ui_boatman_hire_dialog"));
    sim().tick();
    // Both possible endings are gathered into one list. Matching a single line therefore also
    // proves that the other ending did not happen: a paid hire cancels nothing, and a refused one
    // reports no gold spent.
    std::vector<std::string> outcome = since(from, "statistics.send_statistics_spent_gold");
    for (const auto& l : since(from, "country_view.cancel_artifacts_list")) outcome.push_back(l);
    EXPECT_THAT(outcome, ElementsAre(row.outcome));
    EXPECT_THAT(since(from, "country_view.show_artifacts_drop"),
                SizeIs(row.result == sim::CommandOutcome::Result::complete ? 1 : 0));
    // A refused hire tells the player in the common box.
    auto box = dialog("ui_message_box");
    EXPECT_EQ(box != nullptr, row.result == sim::CommandOutcome::Result::fail);
    if (box) {
      EXPECT_EQ(box->scripting_object().get("dlg_text"), script::Value("hire boatman failed!"));
      // Ends the box and lets a tick pass, so that a row added after this one would not find the
      // old box.
      box->end_dialog();
      sim().tick();
    }
  }
}

TEST_F(BoatmanDialogTest, TooLittleGoldForAHireKeepsTheDialogOpenAndSendsNothing) {
  // 15 gold would pay for the 10 gold package but not for the 20 gold one tapped below.
  config.host.rewards["gold"] = 15;
  start_standing();
  auto d = open(&NpcBoatman::show_hire_dialog, "ui_boatman_hire_dialog");
  const std::size_t from = mark();
  run(widget(d, "cell_1_sale")->find_existing("cell_button"));
  EXPECT_THAT(since(from, "dialogs.show_not_enought_gold_dialog"),
              ElementsAre("dialogs.show_not_enought_gold_dialog 20"));
  EXPECT_THAT(since(from, "schedule"), IsEmpty());
  EXPECT_THAT(since(from, "country_view.register"), IsEmpty());
  EXPECT_TRUE(dialog("ui_boatman_hire_dialog"));
  // The refusal leaves a working dialog behind, which a tap on the window button still closes.
  call(d, "on_window_button_action");
  EXPECT_FALSE(dialog("ui_boatman_hire_dialog"));
}

TEST_F(BoatmanDialogTest, AHireWithoutItsCommandClassRegistersNothing) {
  config.host.missing_command_classes = {"tolv_boatman_hire_command"};
  start_standing();
  auto d = open(&NpcBoatman::show_hire_dialog, "ui_boatman_hire_dialog");
  auto button = widget(d, "cell_0")->find_existing("cell_button");
  ASSERT_TRUE(button);
  // The action is fetched outside the expectation, so the error can only come from running the
  // hire and not from a missing widget.
  const script::Function hire = button->get("action").as_function();
  EXPECT_THROW(host().ui().dispatch([&] { hire(); }), script::ScriptError);
  // The error must come before the reward list is registered; otherwise a list would stay
  // registered with no command to settle it.
  EXPECT_THAT(lines("country_view.register_artifacts_list"), IsEmpty());
}

TEST_F(BoatmanDialogTest, ThePortraitTakesTheDeviceRowAndLeftEdge) {
  struct Row {
    const char* name;
    bool tablet;
    bool phone_6;
    const char* zoom;
    const char* x;
    const char* left;
  };
  const Row rows[] = {
      {"tablet", true, false, "0.29", "-0.07", "20"},
      {"large tablet-sized phone class", true, true, "0.29", "-0.07", "70"},
      {"large phone", false, true, "0.24", "0.05", "70"},
      {"phone", false, false, "0.24", "0", "20"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.device.is_tablet = row.tablet;
    config.device.is_phone_6 = row.phone_6;
    // The device flags are set before the layer starts, and each row opens a new dialog, because
    // the portrait is placed while the dialog is being set up.
    start_standing();
    auto d = open(&NpcBoatman::show_rest_dialog, "ui_boatman_rest_dialog");
    auto portrait = widget(d, "person_image");
    ASSERT_TRUE(portrait);
    EXPECT_EQ(portrait->get("model_zoom").to_text(), row.zoom);
    EXPECT_EQ(portrait->get("model_x").to_text(), row.x);
    EXPECT_EQ(script::number_to_text(portrait->rect()->x), row.left);
  }
}

// --- Rest ---------------------------------------------------------------------------------

TEST_F(BoatmanDialogTest, TheRestCountdownRefreshesFromASecondAfterItsFirstCallAndEndsTheDialog) {
  start_standing();
  set_record(R"({"time_to_free_search": 120})");
  auto d = open(&NpcBoatman::show_rest_dialog, "ui_boatman_rest_dialog");
  auto label = widget(d, "timer_label");
  EXPECT_EQ(caption(label), "00:02:00");
  // The record changes at once, but the label must keep its old text until the countdown is due.
  set_record(R"({"time_to_free_search": 90})");
  // The first timer call comes with the next tick; the refresh 1000 ms later.
  sim().ticks(20);
  EXPECT_EQ(caption(label), "00:02:00");
  sim().tick();
  EXPECT_EQ(caption(label), "00:01:30");
  set_record(R"({"time_to_free_search": 0})");
  // Once due, the countdown stays due, so a single tick is now enough to show the new time.
  sim().tick();
  EXPECT_EQ(caption(label), "00:00:00");
  EXPECT_THAT(lines("delay_destroy_dialog ui_boatman_rest_dialog"), SizeIs(1));
  // The end is a delayed destroy: the dialog is asked to go in one tick and is gone after the
  // next.
  sim().tick();
  EXPECT_FALSE(dialog("ui_boatman_rest_dialog"));
}

TEST_F(BoatmanDialogTest, TheSpeedUpSpendsGoldOrOffersMore) {
  struct Row {
    const char* name;
    double gold;
    bool closes;
  };
  // The speed-up costs 5 gold, so 40 covers it and 4 falls one short.
  const Row rows[] = {{"enough gold", 40, true}, {"too little gold", 4, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.host.npc.gold = row.gold;
    start_standing();
    // A hired boatman with 60 seconds of rest left gives the speed-up something to shorten;
    // `process` lets him take the record in before the dialog opens.
    set_record(R"({"is_hire": true, "time_to_free_search": 60})");
    process();
    auto d = open(&NpcBoatman::show_rest_dialog, "ui_boatman_rest_dialog");
    const std::size_t from = mark();
    call(d, "on_accelerate_button_action");
    // Closing, speeding up and hiding the bubble go together. With too little gold none of them
    // happens, and the offer of more gold appears instead.
    EXPECT_EQ(!dialog("ui_boatman_rest_dialog"), row.closes);
    EXPECT_THAT(since(from, "tolv_boatman.boatman_speed_up"), SizeIs(row.closes ? 1 : 0));
    EXPECT_THAT(since(from, "boatman_object.hide_bubble"), SizeIs(row.closes ? 1 : 0));
    EXPECT_THAT(since(from, "dialogs.show_add_bucks_dialog"), SizeIs(row.closes ? 0 : 1));
  }
}

// --- Offers -------------------------------------------------------------------------------

class OffersTest : public BoatmanDialogTest {
 protected:
  void SetUp() override {
    BoatmanDialogTest::SetUp();
    start_standing();
    set_record(R"({"is_hire": true, "is_product_found": true})");
    set_info(R"({"search_product_id": 71, "groups": [{"count": 5, "price": 100},
                 {"count": 10, "price": 180}, {"count": 20, "price": 300}]})");
    // The records must be processed before a test opens the dialog, since the opener works on the
    // state the boatman has taken from them.
    process();
  }
  std::shared_ptr<sim::SimDialog> open_offers() {
    return open(&NpcBoatman::show_ready_dialog, "ui_boatman_npc_dialog");
  }
  std::shared_ptr<sim::SimWidget> touch(const std::shared_ptr<sim::SimDialog>& d, int group) {
    // Groups count from 0 here, as in the cell tags; a missing cell gives null.
    auto cell = widget(d, "cell_" + std::to_string(group));
    return cell ? cell->find_existing("cell_touch_widget") : nullptr;
  }
};

TEST_F(OffersTest, EveryGroupShowsTheProductWithItsCountAndPrice) {
  auto d = open_offers();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    auto cell = widget(d, "cell_" + std::to_string(i));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->find_existing("item_image")->get("texture_name").to_text(), "milk_icon");
  }
  EXPECT_EQ(caption(widget(d, "cell_2")->find_existing("count_label")), "20");
  EXPECT_EQ(caption(widget(d, "cell_2")->find_existing("price_label")), "300");
  // The fixture's three days of hire time are shown as hours: 3 times 24 is 72.
  EXPECT_EQ(caption(widget(d, "timer_label")), "Search available: 72:00:00");
}

TEST_F(OffersTest, BuyingGroupTwoSendsNumberTwoWithTheListOfIndexOne) {
  auto d = open_offers();
  const std::size_t from = mark();
  // Index 1 is the group of 10 for 180 coins, within the 500 coins held. The command numbers
  // groups from 1, so it must carry 2 while the price list still comes from index 1.
  run(touch(d, 1), "release_action");
  EXPECT_THAT(since(from, "country_view.register_artifacts_list"),
              ElementsAre("country_view.register_artifacts_list "
                          "{1={min_quantity=180,type_name=\"coins\"}}"));
  EXPECT_THAT(since(from, "schedule"),
              ElementsAre("schedule tolv_boatman_buy_product_command 2 0"));
  // The tap handling runs again (the offers dialog is still there), then the event.
  EXPECT_THAT(since(from, "fire_quest_event"),
              ElementsAre("fire_quest_event boatman:clicked 1",
                          "fire_quest_event npc_boatman:buy_product 1"));
  EXPECT_FALSE(dialog("ui_boatman_npc_dialog"));
  // The tutorial event and the statistics depend on the command's success, so they appear only
  // after this tick.
  sim().tick();
  EXPECT_THAT(since(from, "fire_quest_event tutorial:boatman_buy_product"), SizeIs(1));
  EXPECT_THAT(since(from, "statistics.send_statistics_gold_spend_st3"),
              ElementsAre("statistics.send_statistics_gold_spend_st3 boatman 180 milk"));
}

TEST_F(OffersTest, AFailedBuyCancelsItsListAndSaysSo) {
  host().host_config().commands["tolv_boatman_buy_product_command"].result =
      sim::CommandOutcome::Result::fail;
  auto d = open_offers();
  run(touch(d, 0), "release_action");
  sim().tick();
  EXPECT_THAT(lines("country_view.cancel_artifacts_list"), SizeIs(1));
  // The tutorial must not advance on a purchase that failed.
  EXPECT_THAT(lines("fire_quest_event tutorial:boatman_buy_product"), IsEmpty());
  EXPECT_TRUE(dialog("ui_message_box"));
}

TEST_F(OffersTest, TooFewCoinsOfferCoinsForGoldFireNothingAndStillClose) {
  // 150 coins fall short of the 180 for group index 1. Unlike a hire the player can't pay for,
  // this tap closes the dialog as well.
  host().host_config().npc.coins = 150;
  auto d = open_offers();
  const std::size_t from = mark();
  run(touch(d, 1), "release_action");
  EXPECT_THAT(since(from, "dialogs.show_buy_coins_for_gold"),
              ElementsAre("dialogs.show_buy_coins_for_gold 180 false"));
  EXPECT_THAT(since(from, "fire_quest_event"), IsEmpty());
  EXPECT_THAT(since(from, "schedule"), IsEmpty());
  EXPECT_FALSE(dialog("ui_boatman_npc_dialog"));
}

TEST_F(OffersTest, ASecondGroupTapBeforeTheDialogIsGoneBuysNothing) {
  auto d = open_offers();
  // Both actions are taken before either runs, and both run in one dispatch with no tick between.
  // This imitates two quick taps, of which only the first, group number 1, may buy.
  const script::Function first = touch(d, 0)->get("release_action").as_function();
  const script::Function second = touch(d, 2)->get("release_action").as_function();
  host().ui().dispatch([&] {
    first();
    second();
  });
  EXPECT_THAT(lines("schedule tolv_boatman_buy_product_command"),
              ElementsAre("schedule tolv_boatman_buy_product_command 1 0"));
  EXPECT_THAT(lines("fire_quest_event npc_boatman:buy_product"), SizeIs(1));
}

TEST_F(OffersTest, CancelGivesTheProductUp) {
  auto d = open_offers();
  const std::size_t from = mark();
  call(d, "on_cancel_button_action");
  // 71 is the product in the search record. Giving it up fires the same quest event as buying, so
  // what waits for that event goes on in both cases.
  EXPECT_THAT(since(from, "tolv_boatman.cancel_product"),
              ElementsAre("tolv_boatman.cancel_product 71"));
  EXPECT_THAT(since(from, "fire_quest_event"),
              ElementsAre("fire_quest_event npc_boatman:buy_product 1"));
  EXPECT_FALSE(dialog("ui_boatman_npc_dialog"));
}

TEST_F(OffersTest, WhileTheBoatmanTutorialIsActiveATapBesideThePanelDoesNothing) {
  // The host keys its quests by text, so "10200" is the entry that `tutorial_holds` asks for by
  // number.
  host().host_config().npc.quests["10200"] = {true, true, false};
  auto d = open_offers();
  call(d, "on_window_button_action");
  EXPECT_TRUE(dialog("ui_boatman_npc_dialog"));
  host().host_config().npc.quests["10200"].active = false;
  // The same open dialog closes now, which shows that the tutorial is checked at the tap and not
  // once at opening.
  call(d, "on_window_button_action");
  EXPECT_FALSE(dialog("ui_boatman_npc_dialog"));
}

TEST_F(OffersTest, AGroupWithoutAWholeCountOrPriceInRangeIsNotOffered) {
  struct Row {
    const char* name;
    const char* group;
    const char* log;
  };
  // Accepted counts are whole numbers from 1 to 10000 and prices whole numbers from 0 to
  // 100000000. Each row breaks one of these rules in group 0 and leaves groups 1 and 2 valid.
  const Row rows[] = {
      {"count below 1", R"({"count": -5, "price": 100})",
       "print [ui_boatman_npc_dialog] offer group count -5 is no whole number from 1 to 10000, "
       "refused"},
      {"count not whole", R"({"count": 2.5, "price": 100})",
       "print [ui_boatman_npc_dialog] offer group count 2.5 is no whole number from 1 to 10000, "
       "refused"},
      {"count past the limit", R"({"count": 1e300, "price": 100})",
       "print [ui_boatman_npc_dialog] offer group count 1e+300 is no whole number from 1 to "
       "10000, refused"},
      {"price below 0", R"({"count": 5, "price": -100})",
       "print [ui_boatman_npc_dialog] offer group price -100 is no whole number from 0 to "
       "100000000, refused"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    set_info(std::string(R"({"search_product_id": 71, "groups": [)") + row.group +
             R"(, {"count": 10, "price": 180}, {"count": 20, "price": 300}]})");
    const std::size_t from = mark();
    auto d = open_offers();
    ASSERT_TRUE(d);
    // Exactly one line is expected, so the two valid groups must pass without being logged.
    EXPECT_THAT(since(from, "print [ui_boatman_npc_dialog] offer group"), ElementsAre(row.log));
    // The refused group has nothing to tap; the others are offered.
    auto refused = touch(d, 0);
    // Either form of refusal is accepted: no touch widget at all, or one without a release action.
    EXPECT_TRUE(!refused || refused->get("release_action").is_nil());
    ASSERT_TRUE(touch(d, 1));
    EXPECT_FALSE(touch(d, 1)->get("release_action").is_nil());
    EXPECT_THAT(since(from, "country_view."), IsEmpty());
    EXPECT_THAT(since(from, "schedule"), IsEmpty());
    // The dialog has to be gone before the next row, which opens a new one to read its changed
    // groups.
    d->end_dialog();
    sim().tick();
  }
}

TEST_F(OffersTest, WithoutASearchRecordNoGroupIsShownAndCancelOnlyCloses) {
  // A nil value takes the search record away after the set-up had supplied one.
  sim_boatman().update_info(script::Value());
  auto d = open_offers();
  EXPECT_THAT(lines("print [ui_boatman_npc_dialog] empty boatman info"), SizeIs(1));
  EXPECT_FALSE(widget(d, "cell_0"));
  call(d, "on_cancel_button_action");
  EXPECT_THAT(lines("tolv_boatman.cancel_product"), IsEmpty());
  // There is no product to give up, yet the quest event still fires once.
  EXPECT_THAT(lines("fire_quest_event npc_boatman:buy_product"), SizeIs(1));
}

}  // namespace
}  // namespace moravale::boatman::testing
