// The fortune wheel on the simulated host: the prize table, spins paid,
// free and pending, collecting by tap and by the timer, the close rules,
// the presentations and the first-time cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/script/table.h"
#include "shop/fortune_wheel_prizes.h"
#include "shop/shop_test_support.h"
#include "sim/sim_host.h"

namespace moravale::shop {
namespace {

using script::Value;

// The command names as the journal's "schedule" lines carry them. kApply is also the key under
// which tests set the outcome and the delay of the apply.
constexpr const char* kGenerate = "tolv_fortune_wheel_generate_prize_command";
constexpr const char* kApply = "tolv_fortune_wheel_apply_prize_command";

// Slot index to prize, keyed by whole numbers as the host's map is; the
// slots of the ordinary prizes are not contiguous, the table sorts them
// ascending.
script::TableRef slot_map(const std::string& json) {
  // JSON object keys arrive as strings, and build_wheel_sectors drops a prize whose key is not an
  // integer, so each key is converted first. A key that is not a number makes std::stoll throw.
  script::TableRef map = script::Table::make();
  testing::value(json).as_table()->for_each([&](const script::Key& k, const Value& v) {
    map->set(static_cast<std::int64_t>(std::stoll(std::get<std::string>(k))), v);
  });
  return map;
}

// Eight ordinary prizes and three specials, so the jackpot makes exactly twelve and without it
// sector 12 stays empty. Slots 8 and 11 are left out on purpose of the lookup: a test that needs a
// slot without a sector uses 8. Slot 5 (apple) lands on index 4, slot 6 (free spin) on index 6 and
// slot 20 (jackpot) on index 9.
script::TableRef prize_map(bool jackpot) {
  std::string json = R"({"1": ["carrot", 3], "2": ["coins", 500], "3": ["wheat", 5],
      "4": ["gold", 2], "5": ["apple", 1], "6": ["fortune_free_spin", 1], "7": ["egg", 4],
      "9": ["milk", 2], "10": ["corn", 6], "12": ["pear", 2], "13": ["plum", 1])";
  if (jackpot) json += R"(, "20": ["fortune_jack_pot", 1])";
  return slot_map(json + "}");
}

std::vector<std::string> names(const WheelSectors& sectors) {
  std::vector<std::string> out;
  // An empty sector is written as "-", so that a gap shows up in the comparison instead of
  // shortening the list.
  for (const auto& s : sectors) out.push_back(s ? s->prize.name : "-");
  return out;
}

TEST(WheelSectorsTest, SpecialPrizesTakeTheirFixedSectorsAndTheRestFollowBySlot) {
  struct Row {
    const char* name;
    bool jackpot;
    std::vector<std::string> sectors;
  };
  const Row rows[] = {
      {"with a jackpot",
       true,
       {"coins", "carrot", "wheat", "gold", "apple", "egg", "fortune_free_spin", "milk", "corn",
        "fortune_jack_pot", "pear", "plum"}},
      {"without a jackpot",
       false,
       {"coins", "carrot", "wheat", "gold", "apple", "egg", "fortune_free_spin", "milk", "corn",
        "pear", "plum", "-"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> logged;
    WheelSectors s = build_wheel_sectors(prize_map(row.jackpot),
                                         [&](const std::string& l) { logged.push_back(l); });
    EXPECT_EQ(names(s), row.sectors);
    EXPECT_TRUE(logged.empty());
  }
  WheelSectors s = build_wheel_sectors(prize_map(true), [](const std::string&) {});
  // The prize of slot 5 stands on sector 5: the wheel stops on index 4.
  EXPECT_EQ(sector_of_slot(s, 5), 4);
  // Slot 8 is absent from prize_map, so the lookup must find nothing rather than a neighbouring
  // sector.
  EXPECT_EQ(sector_of_slot(s, 8), std::nullopt);
}

// Slot 2 has no count and slot 3 no name, which leaves three specials and the ten ordinary prizes
// "a" to "j". Without a jackpot nine sectors are open to ordinary prizes, so "j" is the one that
// falls off.
TEST(WheelSectorsTest, FaultyPairsAndPrizesPastTwelveSectorsAreDropped) {
  script::TableRef map = slot_map(R"({"1": ["coins", 5], "2": ["carrot"], "3": [null, 4],
      "4": ["gold", 1], "5": ["fortune_free_spin", 1], "6": ["a", 1], "7": ["b", 1],
      "8": ["c", 1], "9": ["d", 1], "10": ["e", 1], "11": ["f", 1], "12": ["g", 1],
      "13": ["h", 1], "14": ["i", 1], "15": ["j", 1]})");
  std::vector<std::string> logged;
  WheelSectors s = build_wheel_sectors(map, [&](const std::string& l) { logged.push_back(l); });
  EXPECT_EQ(names(s), (std::vector<std::string>{"coins", "a", "b", "gold", "c", "d",
                                                "fortune_free_spin", "e", "f", "g", "h", "i"}));
  // Two faulty pairs and one prize beyond the wheel.
  EXPECT_EQ(logged.size(), 3u);
}

// The ordinary list [a, b] becomes [-, a, b] after the coins step and takes gold at index 3. It is
// then padded to six entries before the empty free-spin sector goes in, so gold keeps sector 4
// although coins are missing.
TEST(WheelSectorsTest, AMissingSpecialPrizeLeavesItsSectorEmpty) {
  script::TableRef map = slot_map(R"({"1": ["a", 1], "2": ["b", 1], "3": ["gold", 1]})");
  WheelSectors s = build_wheel_sectors(map, [](const std::string&) {});
  EXPECT_EQ(names(s), (std::vector<std::string>{"-", "a", "b", "gold", "-", "-", "-", "-", "-", "-",
                                                "-", "-"}));
}

// Prepares a wheel with a known price, draw and purse. A test adjusts `config` before start(), and
// reaches the running host through host() or wheel() afterwards.
class FortuneWheelTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    config.host.shop.promotions = testing::value("{}");
    sim::ShopWheelConfig& w = config.host.shop.wheel;
    w.present = true;
    prize_map(true)->for_each([&](const script::Key& k, const Value& v) {
      script::TableRef p = v.as_table();
      w.prizes[static_cast<double>(std::get<std::int64_t>(k))] = {
          std::string(*p->get(1).as_string()), *p->get(2).as_number()};
    });
    w.currency = "gold";
    // The price is configured as a negative amount, while the label and the not-enough-gold dialog
    // show it as 3.
    w.amount = -3;
    // The tests use -1 here for a wheel that has no server data yet.
    w.prize_slot_id = 5;
    w.draws = {5};
    w.spin_ticks = 3;
    w.jackpot = true;
    w.jackpot_items = testing::value(R"([["gold", 0], ["scarecrow", 1]])");
    // Ten gold covers a spin at 3, so a paid spin goes through unless a test lowers the purse.
    config.host.rewards["gold"] = 10;
    for (const char* item : {"carrot", "wheat", "apple", "egg", "milk", "corn", "pear", "plum",
                             "scarecrow", "coins", "gold"}) {
      // The image path and the statistics group come back in the expectations: "shop_apple" as the
      // icon of slot 5 and "fortune_items" in the statistics line.
      config.host.object_infos[item] =
          testing::value(std::string(R"({"shop_image_path": "shop_)") + item +
                         R"(", "get_stat_st3_fortune": "fortune_items"})");
    }
    // Marks the tutorial as seen, so that the first-time cursor stays out of the tests that are
    // not about it.
    config.preferences["fortune"]["tutorial_was_shown"] = Value(1);
  }
  // The running host's wheel settings, for changing the server data while the dialog is open.
  sim::ShopWheelConfig& wheel() { return host().host_config().shop.wheel; }
  void open_wheel() {
    open("ui_fortune_wheel.lua");
    // A failed ASSERT in a helper returns from the helper alone; the test is marked as failed but
    // carries on.
    ASSERT_TRUE(is_open("ui_fortune_wheel"));
  }
  // The same control spins an idle wheel and collects the prize of a stopped one, so what a tap
  // does depends on when it comes.
  bool tap_prize() { return host().ui().press("prize_touch"); }
  // Ticks until the wheel has stopped (or `limit` ticks have passed).
  void until(std::string_view line, int limit = 40) {
    // Returns at once if the journal already holds the line, so a test that waits for a second
    // stop must clear the journal first. Running into the limit is not reported here; the caller's
    // next expectation has to catch it.
    for (int i = 0; i < limit && lines(line).empty(); ++i) sim().tick();
  }
  // Counts by prefix, so a command name matches whatever arguments follow it, and a short name
  // also matches longer ones that begin with it.
  std::size_t count(std::string_view prefix) { return lines(prefix).size(); }
  bool icon_visible() {
    auto icon = host().ui().find("prize_icon");
    // An icon that does not exist counts as hidden, whereas one whose "visible" was never set
    // counts as shown: an empty optional differs from false.
    return icon && icon->get("visible").as_bool() != false;
  }
};

TEST_F(FortuneWheelTest, APaidSpinIsCollectedByATapAndAppliedOnce) {
  // The apply stays out for 150 ticks of 50 ms.
  config.host.commands[kApply] = {sim::CommandOutcome::Result::complete, 150};
  start();
  open_wheel();
  // The configured amount of -3 appears without its sign.
  EXPECT_EQ(caption("amount_gold_label"), "3  {mb_icon}");
  ASSERT_TRUE(tap_prize());
  EXPECT_EQ(count(std::string("schedule ") + kGenerate), 1u);
  until("wheel stopped");
  ASSERT_EQ(count("wheel.set_dropdown_sector 4"), 1u);
  // The prize is registered when the wheel stops, before it is collected. The later flight or
  // cancellation settles this registration.
  EXPECT_EQ(count("country_view.register_artifacts_list"), 1u);
  EXPECT_TRUE(icon_visible());
  ASSERT_TRUE(tap_prize());
  // The timer passes 5000 ms while the apply is out: no second apply.
  for (int i = 0; i < 140; ++i) sim().tick();
  // 140 ticks are 7000 ms, past the timer's limit but still short of the 150 ticks the apply
  // needs, so both the tap and the timer have had their chance.
  EXPECT_EQ(count(std::string("schedule ") + kApply), 1u);
  until("fire_quest_event fortune_wheel:fortune_wheel_apply_prize", 40);
  EXPECT_EQ(count("fire_quest_event fortune_wheel:fortune_wheel_apply_prize 1"), 1u);
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 1u);
  EXPECT_EQ(count("statistics.send_statistics_ext consumables_gain fortune \"fortune_items\" "
                  "apple 1"),
            1u);
  // Runs far beyond the end of the presentation, to show that neither the timer nor a leftover
  // state applies the prize again.
  for (int i = 0; i < 400; ++i) sim().tick();
  EXPECT_EQ(count(std::string("schedule ") + kApply), 1u);
  EXPECT_EQ(count("country_view.update_top_gui"), 1u);
  EXPECT_FALSE(icon_visible());
}

TEST_F(FortuneWheelTest, TheTimerCollectsOnlyMoreThan5000MsAfterTheStop) {
  config.host.tick_ms = 50;
  start();
  open_wheel();
  ASSERT_TRUE(tap_prize());
  until("wheel stopped");
  // Drops the lines of the spin, so that the counts below cover the time after the stop.
  journal().clear();
  // 100 ticks of 50 ms: exactly 5000 ms after the stop.
  for (int i = 0; i < 100; ++i) sim().tick();
  EXPECT_EQ(count(std::string("schedule ") + kApply), 0u);
  // The 101st tick brings the time to 5050 ms, the first value above the limit, and the apply is
  // scheduled within that same tick.
  sim().tick();
  EXPECT_EQ(count(std::string("schedule ") + kApply), 1u);
}

TEST_F(FortuneWheelTest, NotEnoughGoldEndsTheDialogAndAsksForTheFullPrice) {
  // One gold short of the price of 3.
  config.host.rewards["gold"] = 2;
  start();
  open_wheel();
  ASSERT_TRUE(tap_prize());
  sim().tick();
  EXPECT_FALSE(is_open("ui_fortune_wheel"));
  // The dialog asks for the whole price of 3, not for the missing 1.
  EXPECT_EQ(lines("dialogs.show_not_enought_gold_dialog"),
            (std::vector<std::string>{"dialogs.show_not_enought_gold_dialog 3"}));
  EXPECT_EQ(count(std::string("schedule ") + kGenerate), 0u);
}

TEST_F(FortuneWheelTest, APendingPrizeSpinsWithoutAGenerateCommand) {
  // Marks a prize as already drawn, so the next spin must show that one instead of drawing again.
  config.host.shop.wheel.ready = true;
  start();
  open_wheel();
  EXPECT_EQ(count("wheel.reset_state"), 1u);
  // Starts the spin by a swipe on the wheel control rather than by a tap, so this path is covered
  // as well.
  host().ui().dispatch([&] { host().shop_wheel().control()->swipe(); });
  until("wheel stopped");
  EXPECT_EQ(count(std::string("schedule ") + kGenerate), 0u);
  EXPECT_EQ(count("wheel.set_dropdown_sector 4"), 1u);
}

TEST_F(FortuneWheelTest, AnApplyErrorKeepsThePrizeAndATapCollectsAgain) {
  // The apply fails after one tick, so the three ticks waited below are enough for the answer to
  // arrive.
  config.host.commands[kApply] = {sim::CommandOutcome::Result::fail, 1};
  start();
  open_wheel();
  ASSERT_TRUE(tap_prize());
  until("wheel stopped");
  ASSERT_TRUE(tap_prize());
  sim().ticks(3);
  // The refused apply withdraws the registered list, yet the icon stays and the prize can still be
  // collected.
  EXPECT_EQ(count("country_view.cancel_artifacts_list"), 1u);
  EXPECT_TRUE(icon_visible());
  // The dialog is already open, so the outcome is changed on the running host.
  host().host_config().commands[kApply] = {sim::CommandOutcome::Result::complete, 1};
  ASSERT_TRUE(tap_prize());
  sim().ticks(3);
  EXPECT_EQ(count(std::string("schedule ") + kApply), 2u);
  EXPECT_EQ(count("fire_quest_event fortune_wheel:fortune_wheel_apply_prize"), 1u);
  // The cancelled list is not flown: the prize's list was withdrawn.
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 0u);
  // The presentation has ended: the wheel is idle again, the prize icon is
  // gone and a tap spins (a paid spin: a new prize is drawn).
  EXPECT_FALSE(icon_visible());
  // Without this the "wheel stopped" line of the first spin would end the wait below at once, and
  // the old schedule lines would spoil the counts.
  journal().clear();
  ASSERT_TRUE(tap_prize());
  EXPECT_EQ(count(std::string("schedule ") + kGenerate), 1u);
  EXPECT_EQ(count(std::string("schedule ") + kApply), 0u);
  until("wheel stopped");
  EXPECT_EQ(count("wheel stopped"), 1u);
  EXPECT_TRUE(icon_visible());
}

TEST_F(FortuneWheelTest, ACloseWhileThePrizeShowsIsCarriedOutWhenThePresentationEnds) {
  start();
  open_wheel();
  ASSERT_TRUE(tap_prize());
  // The spin is set to three ticks, so after one tick the wheel is still turning.
  sim().tick();
  // While the wheel turns the close is refused and forgotten.
  EXPECT_FALSE(host().ui().close("ui_fortune_wheel"));
  until("wheel stopped");
  host().ui().dispatch([&] {
    host().ui().find_dialog("ui_fortune_wheel")->scripting_object().call("on_close_button_pressed");
  });
  EXPECT_TRUE(is_open("ui_fortune_wheel"));
  // The close button has collected the prize: one apply is scheduled although nobody tapped it and
  // the timer is far from due.
  sim().tick();
  EXPECT_EQ(count(std::string("schedule ") + kApply), 1u);
  // The loop would stop early if the dialog closed. The check after it therefore proves that the
  // dialog outlives these ten ticks, while the next loop gives the presentation up to forty more
  // to finish.
  for (int i = 0; i < 10 && is_open("ui_fortune_wheel"); ++i) sim().tick();
  EXPECT_TRUE(is_open("ui_fortune_wheel"));
  for (int i = 0; i < 40 && is_open("ui_fortune_wheel"); ++i) sim().tick();
  EXPECT_FALSE(is_open("ui_fortune_wheel"));
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 1u);
  EXPECT_EQ(count("country_view.cancel_artifacts_list"), 0u);
}

TEST_F(FortuneWheelTest, AJackpotStarThatDoesNotWinCancelsTheJackpotReward) {
  // Slot 20 is the jackpot on sector 10, index 9. Starting from one star the spin brings the
  // second, still below kMaxStarCount.
  config.host.shop.wheel.draws = {20};
  config.host.shop.wheel.stars = 1;
  start();
  open_wheel();
  ASSERT_TRUE(tap_prize());
  until("wheel stopped");
  EXPECT_EQ(count("wheel.set_dropdown_sector 9"), 1u);
  EXPECT_EQ(lines("country_view.register_artifacts_list").size(), 1u);
  ASSERT_TRUE(tap_prize());
  for (int i = 0; i < 80; ++i) sim().tick();
  // The jackpot reward was registered at the stop like any other prize, so it has to be withdrawn
  // when the star does not complete the set.
  EXPECT_EQ(count("country_view.cancel_artifacts_list"), 1u);
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 0u);
  EXPECT_EQ(lines("statistics.send_statistics fortune other_rewards"),
            (std::vector<std::string>{"statistics.send_statistics fortune other_rewards "
                                      "\"jackpot\" 2 1"}));
  EXPECT_EQ(count("statistics.send_statistics_ext"), 0u);
  EXPECT_NE(host().ui().find("star2_image")->get("visible"), Value(false));
}

TEST_F(FortuneWheelTest, TheThirdStarWinsTheJackpotAndItFliesFromThePanel) {
  config.host.shop.wheel.draws = {20};
  // With two stars already there, this spin brings the third and reaches kMaxStarCount.
  config.host.shop.wheel.stars = 2;
  start();
  open_wheel();
  ASSERT_TRUE(tap_prize());
  until("wheel stopped");
  ASSERT_TRUE(tap_prize());
  for (int i = 0; i < 80; ++i) sim().tick();
  EXPECT_EQ(count("country_view.cancel_artifacts_list"), 0u);
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 1u);
  // The item comes from jackpot_items, whose scarecrow entry has a count of 1.
  EXPECT_EQ(count("statistics.send_statistics_ext decor fortune \"jackpot\" scarecrow 1"), 1u);
  EXPECT_NE(host().ui().find("received_label")->get("visible"), Value(false));
}

TEST_F(FortuneWheelTest, ADialogGoneWhileTheApplyIsOutLeavesThePrizeToTheAnswer) {
  struct Row {
    const char* name;
    sim::CommandOutcome::Result result;
    // How often the registered list must fly in and how often it must be withdrawn once the answer
    // is there; a row expects exactly one of the two.
    std::size_t flights, cancels;
    const char* log;
  };
  const Row rows[] = {
      {"applied", sim::CommandOutcome::Result::complete, 1, 0,
       "print [ui_fortune_wheel] prize applied after the dialog ended"},
      {"refused", sim::CommandOutcome::Result::fail, 0, 1,
       "print [ui_fortune_wheel] apply error after the dialog ended"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Resets what the previous row configured before the fixture's defaults are applied again, so
    // that a row does not inherit settings.
    config = {};
    SetUp();
    config.host.commands[kApply] = {row.result, 5};
    start();
    open_wheel();
    ASSERT_TRUE(tap_prize());
    until("wheel stopped");
    ASSERT_TRUE(tap_prize());
    journal().clear();
    host().ui().dispatch([&] { host().ui().find_dialog("ui_fortune_wheel")->end_dialog(); });
    sim().tick();
    EXPECT_FALSE(is_open("ui_fortune_wheel"));
    // Ending the dialog must not withdraw the registration while the apply is out: the answer may
    // still grant the prize.
    EXPECT_EQ(count("country_view.cancel_artifacts_list"), 0u);
    // Ten ticks cover the five that the apply takes.
    for (int i = 0; i < 10; ++i) sim().tick();
    EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), row.flights);
    for (const std::string& l : lines("country_view.show_artifacts_drop_on_screen"))
      EXPECT_TRUE(l.ends_with(" at 512,384 0")) << l;
    EXPECT_EQ(count("country_view.cancel_artifacts_list"), row.cancels);
    EXPECT_EQ(count(row.log), 1u);
  }
}

TEST_F(FortuneWheelTest, AnAppliedPrizeWhosePresentationCannotPlayStillFliesIn) {
  struct Row {
    const char* name;
    double slot;
    int stars;
    // The wheel control no longer shows the prize when the apply answers.
    bool reset_wheel;
    // The widget to destroy before the apply answers, or null to leave the dialog's widgets alone.
    const char* missing_widget;
    std::size_t flights;
  };
  const Row rows[] = {
      {"an ordinary prize, the wheel reset", 5, 0, true, nullptr, 1},
      {"an ordinary prize without its icon", 5, 0, false, "prize_icon", 1},
      {"the jackpot won, the wheel reset", 20, 2, true, nullptr, 1},
      // A free spin is never registered: nothing flies, nothing is withdrawn.
      {"a free spin, the wheel reset", 6, 0, true, nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.shop.wheel.draws = {row.slot};
    config.host.shop.wheel.stars = row.stars;
    // Three ticks leave time to reset the wheel or destroy the widget after the tap but before the
    // answer.
    config.host.commands[kApply] = {sim::CommandOutcome::Result::complete, 3};
    start();
    open_wheel();
    ASSERT_TRUE(tap_prize());
    until("wheel stopped");
    ASSERT_TRUE(tap_prize());
    if (row.reset_wheel) host().shop_wheel().control()->reset();
    if (row.missing_widget) {
      auto widget = host().ui().find(row.missing_widget);
      ASSERT_TRUE(widget);
      widget->destroy();
    }
    for (int i = 0; i < 80; ++i) sim().tick();
    // The quest event is due in each row, because the prize was applied even where its
    // presentation could not play.
    EXPECT_EQ(count("fire_quest_event fortune_wheel:fortune_wheel_apply_prize 1"), 1u);
    EXPECT_EQ(count("country_view.cancel_artifacts_list"), 0u);
    const auto flights = lines("country_view.show_artifacts_drop_on_screen");
    EXPECT_EQ(flights.size(), row.flights);
    for (const std::string& l : flights) EXPECT_TRUE(l.ends_with(" at 512,384 0")) << l;
    // The top panel is refreshed once with a flight and not at all for the free spin.
    EXPECT_EQ(count("country_view.update_top_gui"), row.flights);
  }
}

TEST_F(FortuneWheelTest, ADrawnSlotOnNoSectorAbandonsTheSpin) {
  // prize_map has no slot 8, so sector_of_slot returns nothing for this draw.
  config.host.shop.wheel.draws = {8};
  start();
  open_wheel();
  ASSERT_TRUE(tap_prize());
  sim().ticks(3);
  const auto& all = journal().lines();
  // Compares whole lines, because count() goes by prefix and would also take in
  // "wheel.reset_state".
  EXPECT_EQ(std::count(all.begin(), all.end(), "wheel.reset"), 1);
  EXPECT_EQ(count("wheel.set_dropdown_sector"), 0u);
  EXPECT_EQ(count("country_view.register_artifacts_list"), 0u);
  EXPECT_FALSE(icon_visible());
  // The close is accepted, which shows that the abandoned spin did not leave the dialog blocked.
  EXPECT_TRUE(host().ui().close("ui_fortune_wheel"));
}

TEST_F(FortuneWheelTest, OfflineTapsShowTheConnectionTooltip) {
  config.host.shop.wheel.prize_slot_id = -1;
  start();
  open_wheel();
  ASSERT_TRUE(tap_prize());
  ASSERT_EQ(count("show_tooltip"), 1u);
  // Compares the last seven characters, the length of " 0 true". The ASSERT before it makes sure
  // that there is a line to index.
  EXPECT_EQ(lines("show_tooltip")[0].substr(lines("show_tooltip")[0].size() - 7), " 0 true");
  EXPECT_EQ(count(std::string("schedule ") + kGenerate), 0u);
}

TEST_F(FortuneWheelTest, TheTimerBringsTheWheelBackWhenTheServerDataArrives) {
  config.host.shop.wheel.prize_slot_id = -1;
  start();
  open_wheel();
  sim().ticks(2);
  // Without server data the prize does not pulse, and the tap below brings the tooltip instead of
  // a spin.
  EXPECT_EQ(host().ui().find("prize_touch")->get("need_pulse"), Value(false));
  ASSERT_TRUE(tap_prize());
  EXPECT_EQ(count("show_tooltip"), 1u);
  journal().clear();
  wheel().prize_slot_id = 5;
  // A single tick is enough for the dialog to notice the new slot by itself, with no tap and no
  // reopening.
  sim().tick();
  EXPECT_EQ(host().ui().find("prize_touch")->get("need_pulse"), Value(true));
  // The prize table is rebuilt: the sectors are dressed again.
  EXPECT_EQ(lines("set item_prize_icon.image_name").size(), 12u);
  ASSERT_TRUE(tap_prize());
  EXPECT_EQ(count(std::string("schedule ") + kGenerate), 1u);
}

TEST_F(FortuneWheelTest, TheFirstOpeningShowsTheCursorUntilTheFirstSpin) {
  // Removes the tutorial mark set by SetUp, which makes this a first opening.
  config.preferences.clear();
  start();
  open_wheel();
  EXPECT_NE(host().kit().cursor(), nullptr);
  ASSERT_TRUE(tap_prize());
  EXPECT_EQ(host().kit().cursor(), nullptr);
  // The mark is stored with the first spin, not when the cursor appears.
  EXPECT_EQ(host().preferences()["fortune"]["tutorial_was_shown"], Value(1));
}

}  // namespace
}  // namespace moravale::shop

namespace moravale::shop {
namespace {

TEST_F(FortuneWheelTest, SectorItemsCarryTheDeviceImagesAndTheirAngles) {
  struct Row {
    bool tablet;
    bool hdpi;
    const char* suffix;
  };
  const Row rows[] = {
      {false, false, ""}, {true, false, "_ipad"}, {false, true, "@2x"}, {true, true, "_ipad@2x"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.suffix);
    config = {};
    SetUp();
    config.device.is_tablet = row.tablet;
    config.device.is_hdpi = row.hdpi;
    start();
    open_wheel();
    // The sectors repeat the same tags, so an item is looked up below its own "point_bg" anchor.
    auto item = [&](int n, const char* tag) {
      return host().ui().find("point_bg" + std::to_string(n))->find_child(tag, true, false);
    };
    // The free spin on sector 7 takes an image with the device suffix, while the jackpot and the
    // ordinary prizes below keep one name on all four devices.
    EXPECT_EQ(item(7, "item_prize_icon")->get("image_name"),
              Value(std::string("fortune_wheel_respin") + row.suffix));
    EXPECT_EQ(item(10, "item_prize_icon")->get("image_name"), Value("exp_icon"));
    EXPECT_EQ(item(5, "item_prize_icon")->get("image_name"), Value("shop_apple"));
    // Twelve sectors make steps of 30 degrees. Sector 7 is six steps from sector 1, hence half a
    // turn, with a negative sign.
    EXPECT_NEAR(*item(7, "rotator")->get("set_angle").as_number(), -3.14159265358979, 1e-9);
    EXPECT_EQ(item(1, "rotator")->get("set_angle"), Value(0.0));
    ASSERT_TRUE(tap_prize());
    until("wheel stopped");
    EXPECT_EQ(host().ui().find("prize_icon")->get("image_name"), Value("shop_apple"));
  }
}

TEST_F(FortuneWheelTest, HintsFollowTheStoppedWheel) {
  start();
  open_wheel();
  // Clears the journal first, so that the popup returned belongs to this tap. "nothing" stands for
  // a tap that showed no popup and matches none of the prize names.
  auto hint_shows = [&](int anchor) {
    journal().clear();
    tap("point_bg" + std::to_string(anchor), "hint_widget", "press_action");
    std::vector<std::string> shown = lines("dialogs.show_popup");
    return shown.empty() ? std::string("nothing") : shown[0];
  };
  // Before a spin each anchor shows its own sector's prize.
  EXPECT_NE(hint_shows(3).find("wheat"), std::string::npos);
  ASSERT_TRUE(tap_prize());
  until("wheel stopped");
  // Stopped on sector index 4: anchor 1 shows sector 5, anchor 8 sector 12,
  // anchor 9 sector 1.
  EXPECT_NE(hint_shows(1).find("apple"), std::string::npos);
  EXPECT_NE(hint_shows(8).find("plum"), std::string::npos);
  // The sector index is (anchor - 1 + 4) modulo 12. Anchor 9 gives 12, which wraps to index 0, the
  // coins.
  EXPECT_NE(hint_shows(9).find("coins"), std::string::npos);
}

}  // namespace
}  // namespace moravale::shop
