// The daily gift calendar on the simulated host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "shop/daily_gift_dialog.h"
#include "shop/shop_test_support.h"
#include "sim/sim_host.h"

namespace moravale::shop {
namespace {

using testing::value;

// Row 30/7 stops at index 27 (day 28), because the next multiple, 35, lies past the cycle. The
// rows with 0 and -2 need a guard for the whole range below 1: a remainder by zero is undefined in
// C++, and with -2 the plain remainder test would mark index 1, since 2 % -2 is 0.
TEST(DailyGiftRulesTest, MarkedDaysFollowTheMicroCycle) {
  struct Row {
    int cycle;
    int microcycle;
    std::vector<int> marked;
  };
  const Row rows[] = {{30, 5, {4, 9, 14, 19, 24, 29}},
                      {30, 7, {6, 13, 20, 27}},
                      {10, 0, {}},
                      {10, -2, {}},
                      {3, 1, {0, 1, 2}}};
  for (const Row& row : rows) {
    // Adds the row's micro-cycle to a failure message, since all rows share the same EXPECT line.
    SCOPED_TRACE(row.microcycle);
    std::vector<int> marked;
    for (int i = 0; i < row.cycle; ++i)
      if (is_marked_day(i, row.microcycle)) marked.push_back(i);
    EXPECT_EQ(marked, row.marked);
  }
}

// The expected offset is today * 120 - 240, cut off at zero. Day 3 gives 360 - 240 = 120 and day
// 10 gives 1200 - 240 = 960, while day 1 would give -120 and so stays at 0. Day 2 lands exactly on
// 0, and -4 shows that a day before the cycle does not scroll backwards either.
TEST(DailyGiftRulesTest, ScrollPutsTodayInTheMiddleAndNeverBelowZero) {
  struct Row {
    int today;
    double x;
  };
  // Strip 600 wide, cells 100 with 20 between: step 120, half gap 240.
  const Row rows[] = {{0, 0}, {1, 0}, {2, 0}, {3, 120}, {10, 960}, {-4, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.today);
    EXPECT_DOUBLE_EQ(gift_scroll_x(600, 100, 20, row.today), row.x);
  }
}

// Two configured types borrow another type's image, and the rest pass through unchanged. The
// fixture relies on this: it has object info for "coins" but none for "coins_by_level".
TEST(DailyGiftRulesTest, ImageTypes) {
  EXPECT_EQ(gift_image_type("custom_random_feed"), "random_feed");
  EXPECT_EQ(gift_image_type("random_feed"), "random_feed");
  EXPECT_EQ(gift_image_type("coins_by_level"), "coins");
  EXPECT_EQ(gift_image_type("gold"), "gold");
  EXPECT_EQ(gift_image_type("apple"), "apple");
}

// Fixture with a four-day gift calendar. A test first adjusts `config`, then calls start(), then
// open_gift(), and reads the outcome from the journal, which it clears in between so that only the
// lines of the step under test are counted.
class DailyGiftTest : public testing::ShopTest {
 protected:
  // Tests that loop over rows call this again by hand after `config = {}`, so everything they
  // depend on has to be set here.
  void SetUp() override {
    // Coins carry no "shop_image_path", unlike the other two, so the image test sees "coins_icon"
    // for them and not a file name.
    config.host.object_infos["coins"] = value(R"({"type_name": "coins", "product_name": "Coins"})");
    config.host.object_infos["apple"] =
        value(R"({"type_name": "apple", "product_name": "Apple", "shop_image_path": "apple.png"})");
    config.host.object_infos["random_feed"] =
        value(R"({"type_name": "random_feed", "shop_image_path": "feed.png"})");
    config.host.npc.allow_start_new_npc = false;
    // Days count from 0, so open_gift(2) meets {"coins_by_level", 12}. That amount of 12 is what
    // the collecting tests below expect to be paid.
    gift_days(4, 3, {{"coins", 10}, {"apple", 2}, {"coins_by_level", 12}, {"gold", 1}});
  }
  // Replaces the whole gift record. The lengths are script values, so a test can overwrite them
  // with nil or a string, and `days` may hold fewer entries than the cycle has days.
  void gift_days(int cycle, int micro, std::vector<sim::DailyGiftDay> days) {
    sim::DailyGiftRecord r;
    r.cycle_lenght = script::Value(cycle);
    r.microcycle_lenght = script::Value(micro);
    r.days = std::move(days);
    config.host.shop.gift.daily_gift = r;
  }
  // `today` counts from 0. `gift` is pasted into the JSON text without escaping, so it must hold
  // no quotes or backslashes.
  void open_gift(int today, const std::string& gift = "coins") {
    open("ui_daily_gift_dlg.lua",
         R"({"day_count_dlg": )" + std::to_string(today) + R"(, "gift_dlg": ")" + gift + R"("})");
  }
  // Returns whole journal lines in the order they were written, one per cell, so the expected
  // values need the "set day_number.caption = " prefix.
  std::vector<std::string> day_captions() { return lines("set day_number.caption"); }
};

// Captions count from 1 while `today` counts from 0: with today at 3, index 2 reads "Day 3". Only
// today and the day after it get a word, and the day before keeps its number.
TEST_F(DailyGiftTest, DayCaptionsAroundToday) {
  struct Row {
    int today;
    std::vector<std::string> captions;
  };
  const Row rows[] = {
      {0, {"Today", "Tomorrow", "Day 3", "Day 4"}},
      {3, {"Day 1", "Day 2", "Day 3", "Today"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.today);
    // Each row needs a new configuration and its own start(), because the framework runs SetUp
    // only once per test.
    config = {};
    SetUp();
    start();
    journal().clear();
    open_gift(row.today);
    std::vector<std::string> expected;
    for (const std::string& c : row.captions) expected.push_back("set day_number.caption = " + c);
    EXPECT_EQ(day_captions(), expected);
  }
}

// Index 2 is the first cell to use the translated day text, as indexes 0 and 1 read "Today" and
// "Tomorrow". Only the first placeholder takes the number 3; "%d" and "%n" stay as plain text and
// "%%" becomes "%". Handed to a printf-style call, they would make it read arguments nobody
// passed, and "%n" would write through one.
TEST_F(DailyGiftTest, ATranslatedDayTextCannotReadAMissingArgument) {
  config.host.strings["*TolvDailyGiftDay"] = "%s. nap %d %n%%";
  start();
  journal().clear();
  open_gift(0);
  EXPECT_EQ(day_captions()[2], "set day_number.caption = 3. nap %d %n%");
}

TEST_F(DailyGiftTest, ImagesAndPopUpsOfTheDays) {
  // Day 0 is configured as a random feed but the dialog is opened with "apple", which tells the
  // granted gift apart from the configured one.
  gift_days(2, 5, {{"custom_random_feed", 1}, {"coins_by_level", 5}});
  start();
  journal().clear();
  open_gift(0, "apple");
  // Today's image is the granted gift's; the next day shows coins.
  EXPECT_EQ(lines("set item_image.texture_name"),
            (std::vector<std::string>{"set item_image.texture_name = apple.png",
                                      "set item_image.texture_name = coins_icon",
                                      "set item_image.texture_name = apple.png"}));
  journal().clear();
  // The number in the cell's name counts from 0: cell 1 is the "coins_by_level" day.
  EXPECT_TRUE(tap("ui_daily_gift_cell_1", "hint_widget", "press_action"));
  EXPECT_EQ(lines("dialogs.show_popup").size(), 1u);
  EXPECT_NE(lines("dialogs.show_popup")[0].find("coins"), std::string::npos);
}

TEST_F(DailyGiftTest, CollectingPaysTodaysConfiguredAmountOnce) {
  start();
  open_gift(2);
  sim().tick();
  journal().clear();
  // Collect, then the frame's close inside the half second.
  host().ui().press("upgrade_button");
  sim().tick();
  // Closing is the second way to collect, so this checks that it adds nothing to the collect
  // already under way.
  host().ui().close("ui_daily_gift_dlg");
  sim().ticks(20);
  EXPECT_EQ(lines("country_view.register_artifacts_list"),
            std::vector<std::string>{
                "country_view.register_artifacts_list {1={min_quantity=12,type_name=\"coins\"}}"});
  EXPECT_EQ(lines("statistics.send_statistics_daily_gift").size(), 1u);
  // The report names the configured type, "coins_by_level", while the registered artifact above is
  // plain "coins".
  EXPECT_EQ(lines("fire_tolv_social_action"),
            std::vector<std::string>{
                "fire_tolv_social_action daily_gift:receive_coins_by_level og_daily_gift nil"});
  EXPECT_EQ(lines("country_view.show_artifacts_drop_on_screen").size(), 1u);
  EXPECT_EQ(lines("game.pay_deferred_rewards"),
            std::vector<std::string>{"game.pay_deferred_rewards {coins=12}"});
  EXPECT_FALSE(is_open("ui_daily_gift_dlg"));
}

// The paid amount follows the configuration even if no widget ever showed it, and falls back to 1
// when the day has no amount.
TEST_F(DailyGiftTest, TheAmountNeverComesFromALabel) {
  struct Row {
    const char* name;
    bool strip;
    std::optional<double> amount;
    const char* paid;
  };
  const Row rows[] = {
      {"today's cell never built", false, 12, "{coins=12}"},
      {"configured amount", true, 12, "{coins=12}"},
      {"no configured amount", true, std::nullopt, "{coins=1}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.shop.gift.daily_gift->days[2].amount = row.amount;
    // This layout keeps the button and today's panel but has no strip, so no day cell exists to
    // take an amount from.
    if (!row.strip)
      config.host.layouts["ui_daily_gift"] = sim::LayoutDecl{
          {sim::WidgetDecl{"upgrade_button", {}, {}, {}},
           sim::WidgetDecl{"today_gift_bg", {}, {}, {sim::WidgetDecl{"plus_label", {}, {}, {}}}}}};
    start();
    open_gift(2);
    journal().clear();
    host().ui().press("upgrade_button");
    sim().ticks(20);
    EXPECT_EQ(lines("game.pay_deferred_rewards"),
              std::vector<std::string>{std::string("game.pay_deferred_rewards ") + row.paid});
  }
}

// Both rows end without a flight but must still pay the 12 coins exactly once. Without a reward
// list there is nothing to cancel; when the dialog goes early, the list already registered is
// cancelled once.
TEST_F(DailyGiftTest, WithoutAFlightTheRewardsArePaidOnce) {
  struct Row {
    const char* name;
    bool converts;
    bool destroy_early;
    std::size_t cancelled;
  };
  const Row rows[] = {{"no reward list", false, false, 0},
                      {"dialog gone before the flight", true, true, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.reward_display.converts = row.converts;
    start();
    open_gift(2);
    journal().clear();
    host().ui().press("upgrade_button");
    // The dialog is destroyed after the press but before the next tick, so the collect has begun
    // and the flight has not.
    if (row.destroy_early)
      host().ui().dispatch(
          [&] { host().ui().find_dialog("ui_daily_gift_dlg")->delay_destroy_dialog(); });
    sim().ticks(20);
    EXPECT_TRUE(lines("country_view.show_artifacts_drop_on_screen").empty());
    EXPECT_EQ(lines("country_view.cancel_artifacts_list").size(), row.cancelled);
    EXPECT_EQ(lines("game.pay_deferred_rewards"),
              std::vector<std::string>{"game.pay_deferred_rewards {coins=12}"});
    EXPECT_FALSE(is_open("ui_daily_gift_dlg"));
  }
}

TEST_F(DailyGiftTest, BadConfigurations) {
  // No configuration: the dialog closes at once, nothing is handed out.
  config.host.shop.gift.daily_gift.reset();
  start();
  journal().clear();
  open_gift(0);
  sim().tick();
  EXPECT_EQ(lines("print [ui_daily_gift_dlg]"),
            std::vector<std::string>{"print [ui_daily_gift_dlg] no daily gifts config"});
  EXPECT_FALSE(is_open("ui_daily_gift_dlg"));

  // Lengths missing: 30 cells with a micro-cycle of 5.
  config = {};
  SetUp();
  // One length is nil and the other a string: neither is a number, so both fall back to their
  // defaults.
  config.host.shop.gift.daily_gift->cycle_lenght = script::Value();
  config.host.shop.gift.daily_gift->microcycle_lenght = script::Value("five");
  start();
  journal().clear();
  open_gift(0);
  EXPECT_EQ(lines("on_create gift_spinboard"),
            std::vector<std::string>{"on_create gift_spinboard cells=30"});
  // With 30 cells and a micro-cycle of 5, six days are marked: 30 / 5 = 6.
  EXPECT_EQ(lines("set day_number.outline_type").size(), 6u);

  // Today outside the cycle: logged, no cell is today, collecting still pays once.
  config = {};
  SetUp();
  start();
  journal().clear();
  // The cycle has four days, 0 to 3, so day 9 has no configured entry and the amount falls back to
  // 1.
  open_gift(9);
  EXPECT_EQ(lines("print [ui_daily_gift_dlg]"),
            std::vector<std::string>{"print [ui_daily_gift_dlg] today 9 outside the cycle"});
  EXPECT_TRUE(lines("set bg_today.visible = true").empty());
  host().ui().press("upgrade_button");
  sim().ticks(20);
  EXPECT_EQ(lines("game.pay_deferred_rewards"),
            std::vector<std::string>{"game.pay_deferred_rewards {coins=1}"});
}

// Day 2 still has its configured 12, but "mystery" has no object info, so nothing is registered,
// reported or paid. The dialog must close all the same.
TEST_F(DailyGiftTest, ATypeWithoutObjectInfoHandsOutNothing) {
  start();
  open_gift(2, "mystery");
  journal().clear();
  host().ui().press("upgrade_button");
  sim().ticks(20);
  // The bare prefix covers every country_view call, so registering, flying and cancelling are all
  // ruled out at once.
  EXPECT_TRUE(lines("country_view").empty());
  EXPECT_TRUE(lines("game.pay_deferred_rewards").empty());
  EXPECT_TRUE(lines("fire_tolv_social_action").empty());
  EXPECT_FALSE(is_open("ui_daily_gift_dlg"));
}

}  // namespace
}  // namespace moravale::shop
