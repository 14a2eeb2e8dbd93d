/*
 * Drives the season reward, place group and rules dialogs against a simulated host and compares
 * the journal lines they leave there. A typical test takes a mark, opens a dialog with JSON
 * parameters or sends it input, and then checks the lines written since that mark under a given
 * prefix. Payment is measured against the rewards the simulated host holds as deferred, so the
 * tests that check payment row by row set that store again for each row. Flights and the countdown
 * advance through explicit ticks, which lets a test look at the state both before and after a
 * reward lands.
 */
#include "social/season_reward_dialogs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "social/social_test_support.h"

namespace moravale::social::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The place groups of "weekly" end at 10, so its consolation group is expected as "11+", while
// "flat" has no groups at all. The catalogue holds gold and coins only; "hay" and "apple" in the
// tests below are types it lacks. With tick_ms at 1000 one tick takes one second off the
// countdown.
constexpr std::string_view kHost = R"({"host": {
  "tick_ms": 1000,
  "object_infos": {
    "gold": {"type_name": "gold", "shop_image_path": "shop/gold.png"},
    "coins": {"type_name": "coins", "shop_image_path": "shop/coins.png"}},
  "ratings": {
    "ratings_info": {"weekly": {"reset_at": 1767226203, "rewards_action": "weekly_rewards"}},
    "config": {"delta_time": 600, "tops": [
      {"rating_name": "weekly", "sort_order": 0, "reset_interval": 604800000, "cache_lifetime": 60000,
       "groups": [[1, 1], [2, 3], [4, 10]]},
      {"rating_name": "flat", "sort_order": 1, "reset_interval": 604800000}]}}}})";

// Every test here starts with 1500 gold and 300 coins deferred. A reward that is not among the
// deferred ones gives a "not held" line instead of a payment, so a test that needs other amounts
// replaces the store before it opens the dialog.
class RewardDialogTest : public SocialTest {
 protected:
  void SetUp() override {
    configure(kHost);
    start();
    // What `top_logic` deferred for the season reward.
    host().sim_ratings().deferred = {{"gold", 1500}, {"coins", 300}};
  }
  std::shared_ptr<sim::SimDialog> open_reward(std::string_view params) {
    return open("ui_top_ratings_reward", params);
  }
};

// The caption, button, image and amount are the same for both kinds of reward; only text1 tells
// them apart. The first row also lists coins, and the single image and amount lines show that a
// second prize stays hidden.
TEST_F(RewardDialogTest, ShowsTheFirstPrizeAndTheConsolationText) {
  struct Case {
    const char* name;
    const char* params;
    bool consolation_text;
  };
  const Case cases[] = {
      {"season reward",
       R"({"top_name": "weekly", "rewards": [{"type_name": "gold", "min_quantity": 1500},
          {"type_name": "coins", "min_quantity": 300}]})",
       false},
      {"consolation prize",
       R"({"top_name": "weekly", "is_consolation_reward": true,
          "rewards": [{"type_name": "gold", "min_quantity": 1500}]})",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mark is taken before the opening, because the captions under test are written while the
    // dialog opens.
    const std::size_t from = mark();
    auto d = open_reward(c.params);
    ASSERT_TRUE(d);
    EXPECT_THAT(since(from, "set ui_top_ratings_reward.caption"),
                ElementsAre("set ui_top_ratings_reward.caption = Congratulations!"));
    EXPECT_THAT(since(from, "set reward_button_text.caption"),
                ElementsAre("set reward_button_text.caption = Receive"));
    EXPECT_THAT(since(from, "set reward_image.texture_name"),
                ElementsAre("set reward_image.texture_name = shop/gold.png"));
    // Plain digits, no thousands separator.
    EXPECT_THAT(since(from, "set reward_amount.caption"),
                ElementsAre("set reward_amount.caption = 1500"));
    EXPECT_THAT(since(from, "set text1.caption"), SizeIs(c.consolation_text ? 1u : 0u));
    // Closing counts as taking the prize and starts a flight. The three ticks let it land, so that
    // neither the dialog nor a late payment reaches into the next row.
    host().ui().close("ui_top_ratings_reward");
    sim().ticks(3);
  }
}

// The parameters name gold first, yet the drop and the payments are expected with coins first. The
// expected order is that of the type names and not that of the list, so a change to how the
// rewards are collected shows up here.
TEST_F(RewardDialogTest, ReceiveFliesTheWholeListAndPaysItWhenItLands) {
  auto d = open_reward(R"({"top_name": "weekly", "rewards": [
      {"type_name": "gold", "min_quantity": 1500}, {"type_name": "coins", "min_quantity": 300}]})");
  ASSERT_TRUE(d);
  const std::size_t from = mark();
  ASSERT_TRUE(host().ui().press("get_reward_button"));
  // One registration line covers the whole list, and it comes from the press, not from the
  // opening.
  EXPECT_THAT(since(from, "country_view.register_artifacts_list"), ElementsAre(HasSubstr("coins")));
  EXPECT_THAT(since(from, "country_view.show_artifacts_drop_on_screen"),
              ElementsAre("country_view.show_artifacts_drop_on_screen "
                          "{1={min_quantity=300,type_name=\"coins\"},2={min_quantity=1500,"
                          "type_name=\"gold\"}} at 400,300 0"));
  // The dialog ends at once; nothing is paid before the flight lands.
  EXPECT_THAT(since(from, "end_dialog ui_top_ratings_reward"), SizeIs(1));
  EXPECT_THAT(since(from, "pay_deferred_rewards"), IsEmpty());
  sim().ticks(3);
  EXPECT_THAT(since(from, "pay_deferred_rewards"),
              ElementsAre("pay_deferred_rewards coins=300", "pay_deferred_rewards gold=1500"));
  // The counters are refreshed once for the whole flight and not once for each of the two types.
  EXPECT_THAT(since(from, "country_view.update_top_gui"), SizeIs(1));
}

// Press and close both lead to a flight, and back pays without one. The row with both inputs is
// the one that proves the guard against double payment: two inputs still give one flight and one
// payment line.
TEST_F(RewardDialogTest, EveryWayOfTakingOrClosingPaysExactlyOnce) {
  struct Case {
    const char* name;
    // Inputs, all within one host dispatch (fast taps).
    std::vector<std::string> inputs;
    bool flies;
  };
  const Case cases[] = {
      {"receive", {"press"}, true},
      {"frame close button", {"close"}, true},
      {"both together", {"press", "close"}, true},
      {"closed by the host", {"back"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each row, so that every way of closing finds the same 1500 gold to pay.
    host().sim_ratings().deferred = {{"gold", 1500}};
    auto d = open_reward(R"({"top_name": "weekly",
        "rewards": [{"type_name": "gold", "min_quantity": 1500}]})");
    ASSERT_TRUE(d);
    const std::size_t from = mark();
    // One dispatch holds all inputs of the row, so the second arrives before any tick has passed
    // since the first.
    host().ui().dispatch([&] {
      for (const std::string& input : c.inputs) {
        if (input == "press") host().ui().press("get_reward_button");
        if (input == "close") host().ui().close("ui_top_ratings_reward");
        if (input == "back") host().ui().back("ui_top_ratings_reward");
      }
    });
    sim().ticks(3);
    EXPECT_THAT(since(from, "country_view.show_artifacts_drop_on_screen"),
                SizeIs(c.flies ? 1u : 0u));
    EXPECT_THAT(since(from, "pay_deferred_rewards"), ElementsAre("pay_deferred_rewards gold=1500"));
    EXPECT_FALSE(dialog("ui_top_ratings_reward"));
  }
}

// The reason for closing depends on the first entry alone, but the payment covers the rest of the
// list. In the third row the entry without a type is left out and the 10 gold behind it are still
// paid. In the fourth row hay is passed on for payment as well and reported as not held, because
// only gold is deferred.
TEST_F(RewardDialogTest, APrizeItCannotShowEndsTheDialogAndPaysAtOnce) {
  struct Case {
    const char* name;
    const char* params;
    const char* log;
    std::vector<std::string> paid;
  };
  const Case cases[] = {
      {"no list", R"({"top_name": "weekly"})", "close dialog because of empty rewards list", {}},
      {"empty list", R"({"rewards": []})", "close dialog because of empty reward", {}},
      {"first entry without a type",
       R"({"rewards": [{"type_name": "", "min_quantity": 5}, {"type_name": "gold", "min_quantity": 10}]})",
       "close dialog because of empty reward",
       {"pay_deferred_rewards gold=10"}},
      {"type the catalogue lacks",
       R"({"rewards": [{"type_name": "hay", "min_quantity": 5}, {"type_name": "gold", "min_quantity": 10}]})",
       "close dialog because of unknown type_name",
       {"pay_deferred_rewards gold=10", "pay_deferred_rewards hay not held: 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host().sim_ratings().deferred = {{"gold", 10}};
    // Marked before the opening, since the dialog gives its reason and ends without any input. For
    // the same reason the result of open_reward is not looked at.
    const std::size_t from = mark();
    open_reward(c.params);
    sim().tick();
    EXPECT_THAT(since(from, "print ui_top_ratings_reward: close"),
                ElementsAre(std::string("print ui_top_ratings_reward: ") + c.log));
    EXPECT_THAT(since(from, "end_dialog ui_top_ratings_reward"), SizeIs(1));
    EXPECT_THAT(since(from, "country_view.show_artifacts_drop_on_screen"), IsEmpty());
    // Compared as a whole list, so an extra payment line fails the row just as a missing one does.
    EXPECT_EQ(since(from, "pay_deferred_rewards"), c.paid);
  }
}

// An amount has to be a whole number from 1 to 1000000000. The limit also applies to the sum for
// one type: two entries of 600000000 gold would make 1200000000, the message names that sum, and
// the payment stays at the first entry's 600000000. A refused entry does not stop the others, so
// the 10 gold beside a bad entry are paid in the remaining rows.
TEST_F(RewardDialogTest, AmountsThatAreNoWholeCountWithinTheLimitAreRefusedBeforeAnything) {
  struct Case {
    const char* name;
    const char* rewards;
    std::vector<std::string> refused;  // the log lines
    std::vector<std::string> paid;
  };
  const Case cases[] = {
      {"half an apple beside gold",
       R"([{"type_name": "gold", "min_quantity": 10}, {"type_name": "apple", "min_quantity": 0.5}])",
       {"print ui_top_ratings_reward: min_quantity of apple 0.5 is no whole number from 1 to "
        "1000000000, refused"},
       {"pay_deferred_rewards gold=10"}},
      {"coins past the limit",
       R"([{"type_name": "gold", "min_quantity": 10}, {"type_name": "coins", "min_quantity": 1e308}])",
       {"print ui_top_ratings_reward: min_quantity of coins 1e+308 is no whole number from 1 to "
        "1000000000, refused"},
       {"pay_deferred_rewards gold=10"}},
      {"a sum past the limit",
       R"([{"type_name": "gold", "min_quantity": 600000000}, {"type_name": "gold", "min_quantity": 600000000}])",
       {"print ui_top_ratings_reward: min_quantity of gold 1200000000 is no whole number from 1 to "
        "1000000000, refused"},
       {"pay_deferred_rewards gold=600000000"}},
      {"below 1",
       R"([{"type_name": "gold", "min_quantity": 10}, {"type_name": "coins", "min_quantity": -5}])",
       {"print ui_top_ratings_reward: min_quantity of coins -5 is no whole number from 1 to "
        "1000000000, refused"},
       {"pay_deferred_rewards gold=10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Coins and an apple are held too, so their absence from the payments comes from the refusal
    // and not from an empty store.
    host().sim_ratings().deferred = {{"gold", 600000000}, {"coins", 300}, {"apple", 1}};
    const std::size_t opened = mark();
    auto d = open_reward(std::string(R"({"top_name": "weekly", "rewards": )") + c.rewards + "}");
    ASSERT_TRUE(d);
    // Refused at the opening, before anything is registered.
    EXPECT_EQ(since(opened, "print ui_top_ratings_reward: min_quantity"), c.refused);
    EXPECT_THAT(since(opened, "country_view."), IsEmpty());
    // A second mark separates the opening, which may only log the refusal, from the press, which
    // registers and flies what is left.
    const std::size_t from = mark();
    ASSERT_TRUE(host().ui().press("get_reward_button"));
    sim().ticks(3);
    // Only what passed is registered, flown and paid.
    EXPECT_THAT(since(from, "country_view.register_artifacts_list"), SizeIs(1));
    EXPECT_EQ(since(from, "pay_deferred_rewards"), c.paid);
    EXPECT_FALSE(dialog("ui_top_ratings_reward"));
  }
}

// The type gold can be shown, but 0.5 is refused and leaves the list empty. This is a different
// ending from the empty list further up, with its own reason in the log and without a registration
// or a flight.
TEST_F(RewardDialogTest, AListWithNothingToPayEndsTheDialogAndPaysNothing) {
  const std::size_t from = mark();
  open_reward(R"({"rewards": [{"type_name": "gold", "min_quantity": 0.5}]})");
  sim().tick();
  EXPECT_THAT(since(from, "print ui_top_ratings_reward: close"),
              ElementsAre("print ui_top_ratings_reward: close dialog because of no reward to pay"));
  EXPECT_FALSE(dialog("ui_top_ratings_reward"));
  EXPECT_THAT(since(from, "country_view."), IsEmpty());
  EXPECT_THAT(since(from, "pay_deferred_rewards"), IsEmpty());
}

class RewardsListTest : public SocialTest {
 protected:
  void SetUp() override {
    configure(kHost);
    start();
  }
  // The cells as "caption" or "caption*" for the player's cell, each with
  // the amounts it shows.
  std::vector<std::string> cells(std::size_t from) {
    std::vector<std::string> out;
    bool mine = false;
    for (const std::string& line : since(from)) {
      if (line == "set position_label.caption = Position") mine = true;
      const std::string caption = "set places_range_label.caption = ";
      const std::string amount = "set reward_amount_";
      if (line.starts_with(caption)) {
        out.push_back(line.substr(caption.size()) + (mine ? "*" : "") + ":");
        mine = false;
      } else if (line.starts_with(amount) && !out.empty()) {
        out.back() += " " + line.substr(line.find("= ") + 2);
      }
    }
    return out;
  }
};

// In the expected cells a reward appears in the numbered groups that hold an end of its range. The
// 70 coins for 2 to 7 are in 2-3 through the 2 and in 4-10 through the 7. The 20 gold for 1 to 20
// are in group 1 only, although that range spans the other groups as well.
constexpr const char* kRanges = R"([
    {"min_value": 1, "max_value": 1, "type_name": "gold", "min_quantity": 50},
    {"min_value": 2, "max_value": 7, "type_name": "coins", "min_quantity": 70},
    {"min_value": 1, "max_value": 20, "type_name": "gold", "min_quantity": 20}])";

// The last group depends on the consolation list and not on the player: place 0 still gets an
// "11+" cell, just without a mark. Without a consolation list place 11 has no cell to mark. The 9
// coins for 5 to 100000 also show up in 4-10, because 5 lies in it.
TEST_F(RewardsListTest, GroupsShowTheirRewardsAndThePlayersGroupIsMarked) {
  struct Case {
    const char* name;
    std::string place;
    bool consolation;
    std::vector<std::string> cells;
  };
  const Case cases[] = {
      {"place 10", "10", false, {"1: 50 20", "2-3: 70", "4-10*: 70"}},
      {"place 11 with consolation", "11", true, {"1: 50 20", "2-3: 70", "4-10: 70 9", "11+*: 9"}},
      {"place 11 without consolation", "11", false, {"1: 50 20", "2-3: 70", "4-10: 70"}},
      {"no place", "0", true, {"1: 50 20", "2-3: 70", "4-10: 70 9", "11+: 9"}},
      {"place 1", "1", false, {"1*: 50 20", "2-3: 70", "4-10: 70"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string promo =
        c.consolation
            ? R"([{"min_value": 5, "max_value": 100000, "type_name": "coins", "min_quantity": 9}])"
            : "[]";
    // Taken per row, so that cells() does not pick up the cells of the dialog before.
    const std::size_t from = mark();
    auto d =
        open("ui_top_ratings_rewards_list", std::string(R"({"top_name": "weekly", "top_place": )") +
                                                c.place + R"(, "rewards_list": )" + kRanges +
                                                R"(, "promotional_rewards_list": )" + promo + "}");
    ASSERT_TRUE(d);
    EXPECT_EQ(cells(from), c.cells);
    host().ui().press("back_button");
    sim().tick();
    EXPECT_FALSE(dialog("ui_top_ratings_rewards_list"));
  }
}

// All five entries fall into the group 4-10, so the fifth, with amount 5, has no room. The amounts
// equal the entry numbers, which makes it visible which entry landed in which of the four slots.
TEST_F(RewardsListTest, ACellShowsAtMostFourRewardsAndTheOpenersListStaysAsItWas) {
  auto d = open("ui_top_ratings_rewards_list", R"({"top_name": "weekly", "rewards_list": [
      {"min_value": 4, "max_value": 4, "type_name": "gold", "min_quantity": 1},
      {"min_value": 4, "max_value": 4, "type_name": "gold", "min_quantity": 2},
      {"min_value": 5, "max_value": 5, "type_name": "hay", "min_quantity": 3},
      {"min_value": 6, "max_value": 6, "type_name": "gold", "min_quantity": 4},
      {"min_value": 7, "max_value": 7, "type_name": "gold", "min_quantity": 5}],
      "promotional_rewards_list": [{"min_value": 11, "max_value": 99, "type_name": "coins", "min_quantity": 6}]})");
  ASSERT_TRUE(d);
  EXPECT_TRUE(journal().contains("set reward_widget_4.visible = true"));
  EXPECT_TRUE(journal().contains("set reward_amount_4.caption = 4"));
  EXPECT_FALSE(journal().contains("set reward_amount_5.caption = 5"));
  // A type the catalogue lacks shows an empty image with its amount.
  EXPECT_TRUE(journal().contains("set reward_image_3.texture_name = "));
  EXPECT_TRUE(journal().contains("set reward_amount_3.caption = 3"));
  // The consolation entry was appended to a copy.
  EXPECT_EQ(d->scripting_object().get("rewards_list").as_table()->length(), 5);
}

// A top without configuration gives no cells, even with a consolation list. A top without place
// groups gives one cell for that list, but the cell gets neither a range nor an amount.
TEST_F(RewardsListTest, TopsWithoutGroupsOrConfigurationShowNoRewards) {
  struct Case {
    const char* name;
    const char* top;
    const char* cells;
  };
  const Case cases[] = {
      {"no configuration", "nowhere", "cells=0"},
      {"no place groups, a consolation list", "flat", "cells=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t from = mark();
    open("ui_top_ratings_rewards_list",
         std::string(R"({"top_name": ")") + c.top + R"(", "promotional_rewards_list": [
             {"min_value": 1, "max_value": 9, "type_name": "coins", "min_quantity": 6}]})");
    EXPECT_THAT(since(from, "on_create rewards_spinboard"),
                ElementsAre(std::string("on_create rewards_spinboard ") + c.cells));
    EXPECT_THAT(since(from, "set places_range_label"), IsEmpty());
    EXPECT_THAT(since(from, "set reward_amount_"), IsEmpty());
    sim().tick();
  }
}

// The label starts empty and gets its first text on the first tick. The third tick ends the dialog
// without writing a third caption, so 00:00:00 is never shown.
TEST_F(RewardsListTest, TheCountdownEndsTheDialogAtTheSeasonsEnd) {
  // The season ends three seconds after the first tick.
  auto d = open("ui_top_ratings_rewards_list", R"({"top_name": "weekly"})");
  ASSERT_TRUE(d);
  EXPECT_TRUE(journal().contains("set time_label.caption = "));
  const std::size_t from = mark();
  sim().tick();
  sim().tick();
  EXPECT_THAT(
      since(from, "set time_label.caption"),
      ElementsAre("set time_label.caption = 00:00:02", "set time_label.caption = 00:00:01"));
  EXPECT_TRUE(dialog("ui_top_ratings_rewards_list"));
  sim().tick();
  EXPECT_THAT(since(from, "end_dialog ui_top_ratings_rewards_list"), SizeIs(1));
  EXPECT_THAT(since(from, "set time_label.caption"), SizeIs(2));
}

// The back function is fetched once and called twice. The first call ends the rules page and opens
// the tops. The second comes after the page has ended and has to open the tops again without
// relying on the page, hence the count of two.
TEST_F(RewardsListTest, TheRulesPageGoesBackToTheTopsEvenWhenGone) {
  auto d = open("ui_top_ratings_info");
  ASSERT_TRUE(d);
  EXPECT_TRUE(journal().contains("load_content ui_top_ratings_info ui_top_ratings_info"));
  const script::Function back = d->scripting_object().get("on_back_button_action").as_function();
  ASSERT_TRUE(back);
  host().ui().dispatch([&] { back(); });
  EXPECT_THAT(lines("end_dialog ui_top_ratings_info"), SizeIs(1));
  EXPECT_THAT(lines("dialogs.show_top_players_dialog"), SizeIs(1));
  EXPECT_TRUE(dialog("ui_top_ratings"));
  sim().tick();
  host().ui().dispatch([&] { back(); });
  EXPECT_THAT(lines("dialogs.show_top_players_dialog"), SizeIs(2));
}

}  // namespace
}  // namespace moravale::social::testing
