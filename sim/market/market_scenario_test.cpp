// Scenario keys and steps of the market: what they parse to, their errors,
// and what the steps do on the simulated host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

// Only the parsed config is read here; no host is started, so the test covers which values the
// parser accepts and where they end up.
TEST(MarketScenarioTest, TheMarketKeysParseToTheirConfig) {
  const Scenario s = parse_scenario(R"({"host": {
      "market": {"slots": [{"product_id": 57, "count": 3, "price": 30, "published": true},
                           {"record": {"product_id": "x"}, "busy": false}, {"no_record": true}],
                 "friend_markets": {"2001": [{"product_id": 59, "is_buyed": true, "buyer_id": "-NPC-900"}]},
                 "window": null, "buy_answers": ["error", "ok"], "buy_ticks": 0,
                 "coin_prices": {"wheat": 10, "corn": "cheap"}, "max_prices": {"wheat": 12},
                 "barn": {"wheat": 4}, "silo_list": false, "event_manager": true,
                 "disabled_by_event": ["corn"], "player_infos": {"2001": {"farm_name": "Hilltop"}},
                 "player_info_ticks": 3, "time_to_free_ad": 90, "adv_price": -7}}})");
  const MarketConfig& m = s.config.host.market;
  // An ASSERT stops the test at a wrong size, because the checks below index slots 0 to 2 and
  // would read past a shorter list.
  ASSERT_EQ(m.slots.size(), 3u);
  EXPECT_EQ(m.slots[0].product_id, 57);
  EXPECT_TRUE(m.slots[0].published);
  EXPECT_EQ(m.slots[1].busy, false);
  // A whole record is kept as a raw script table, so its product_id may be text here while the
  // slot's own product_id is a number.
  EXPECT_TRUE(m.slots[1].record.as_table());
  EXPECT_TRUE(m.slots[2].no_record);
  EXPECT_EQ(m.friend_markets.at("2001")[0].buyer_id, "-NPC-900");
  // An explicit null leaves the window without a value, and SimMarketServices::get_market_config
  // then returns no table.
  EXPECT_FALSE(m.window.has_value());
  EXPECT_EQ(m.buy_answers, (std::vector<std::string>{"error", "ok"}));
  EXPECT_EQ(m.buy_ticks, 0);
  // Coin prices stay script values, so the text "cheap" gets through the parser, while the maximum
  // prices are compared as plain numbers.
  EXPECT_EQ(m.coin_prices.at("corn").as_string(), "cheap");
  EXPECT_EQ(m.max_prices.at("wheat"), 12);
  EXPECT_EQ(m.barn.at("wheat").as_number(), 4);
  EXPECT_FALSE(m.silo_list);
  EXPECT_TRUE(m.event_manager);
  EXPECT_TRUE(m.disabled_by_event.contains("corn"));
  EXPECT_EQ(m.player_infos.at("2001").as_table()->get_string("farm_name"), "Hilltop");
  EXPECT_EQ(m.player_info_ticks, 3);
  EXPECT_EQ(m.time_to_free_ad, 90);
  EXPECT_EQ(m.adv_price, -7);
}

// Each row is malformed in one place and expects a ScenarioError whose message gives the path of
// the field, with list positions counted from 0, as in slots[0].
TEST(MarketScenarioTest, BadInputNamesTheField) {
  struct Row {
    const char* name;
    const char* json;
    const char* error;
  };
  const Row rows[] = {
      {"unknown slot key", R"({"host": {"market": {"slots": [{"product": 1}]}}})",
       "unknown key 'host.market.slots[0].product'"},
      {"slots not a list", R"({"host": {"market": {"slots": {}}}})",
       "host.market.slots must be an array of slots"},
      {"a purchase answer", R"({"host": {"market": {"buy_answers": ["maybe"]}}})",
       "host.market.buy_answers[0] must be \"ok\" or \"error\""},
      {"buy ticks", R"({"host": {"market": {"buy_ticks": -1}}})",
       "host.market.buy_ticks must be an integer of at least 0"},
      {"a window", R"({"host": {"market": {"window": "wide"}}})",
       "host.market.window must be a number"},
      {"a box number", R"({"steps": [{"tap_box": 0}]})",
       "steps[0].tap_box must be an integer of at least 1"},
      {"a tap action", R"({"steps": [{"tap_cell": 0, "action": "swipe"}]})",
       "steps[0].action must be \"release_action\", \"long_touch_action\", \"long_release_action\" "
       "or "
       "\"press_action\""},
      {"a hold without its time", R"({"steps": [{"hold": "price_plus_btn"}]})",
       "steps[0].ms is required"},
      {"responses", R"({"steps": [{"market_notify": "e", "responses": {}}]})",
       "steps[0].responses must be an array of response records"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      parse_scenario(row.json);
      // Reached only when nothing was thrown; without this line a row that parses would pass
      // unnoticed.
      ADD_FAILURE() << "parsed";
    } catch (const ScenarioError& e) {
      // The whole message is compared, so rewording an error in the parser means changing its row
      // here.
      EXPECT_EQ(e.message(), row.error);
    }
  }
}

// The steps share one host and build on each other: the board must be open before a box is tapped,
// and the sale dialog before its cell and its plus button are used. The journal is read once at
// the end, so these checks show that something happened but not in which order.
TEST(MarketScenarioTest, StepsOpenTheBoardTapItsBoxesAndNotifyIt) {
  const Scenario s = parse_scenario(R"({
    "host": {"market": {"slots": [{}]},
             "layouts": {"ui_market": {"widgets": [{"tag": "items_scrollbar"}]}}},
    "steps": [
      {"market_notify": "country_field_changed_event"},
      {"show_market": "1001", "mailbox": true},
      {"wait_ms": 400},
      {"tap_box": 9},
      {"tap_box": 2, "action": "long_touch_action"},
      {"tap_box": 1},
      {"tap_cell": 0},
      {"hold": "quantity_plus_btn", "ms": 200},
      {"market_notify": "country_field_changed_event", "provider": "country_provider_id",
       "responses": [{"name": "market_slot_is_empty", "friend_market": "1001", "slot_id": 0}]}
    ]})");
  SimLayer sim(s.config);
  sim.start();
  for (const Step& step : s.steps) run_step(step, sim);
  const Journal& j = sim.journal();
  // The first step runs before show_market, so it finds no board; the same step at the end of the
  // list reaches one.
  EXPECT_TRUE(j.contains("market_notify -> no market board open"));
  EXPECT_TRUE(j.contains("step show_market 1001 mailbox=true"));
  // The step's mailbox flag arrives in open_board as from_newspaper, which adds the ending of this
  // line.
  EXPECT_TRUE(j.contains("dialogs.show_market_dialog 1001 from the newspaper"));
  // One slot is configured, so the board has no ninth box; the tap is journaled as a miss and the
  // later steps still run.
  EXPECT_TRUE(j.contains("tap box_9/box_button -> no such widget"));
  EXPECT_TRUE(j.contains("tap box_2/box_button long_touch_action -> no action"))
      << "the buy-slot box";
  EXPECT_TRUE(j.contains("tap box_1/box_button"));
  // The configured slot is empty, so tapping its box opens the sale dialog.
  EXPECT_TRUE(j.contains("create ui_market_sale.lua on desktop"));
  EXPECT_TRUE(j.contains("tap cell_0/popup_widget -> no action"))
      << "a widget the undeclared layout made on demand";
  // A hold is journaled as two actions on the same button, the press and then the release.
  EXPECT_TRUE(j.contains("press quantity_plus_btn press_action"));
  EXPECT_TRUE(j.contains("press quantity_plus_btn release_action"));
  // The journal prints the responses as a script table: the first entry has index 1, and its keys
  // are in alphabetical order, not in the order of the JSON.
  EXPECT_TRUE(
      j.contains("step market_notify country_provider_id country_field_changed_event "
                 "responses={1={friend_market=\"1001\",name=\"market_slot_is_empty\",slot_id=0}}"));
}

// A sold slot's collect is the server's: until its answer the slot stays
// sold and busy, so a second tap meanwhile opens nothing; the answer pays
// the price and frees the slot, and the next tap opens the sale dialog.
TEST(MarketScenarioTest, ASoldSlotStaysBusyUntilItsCollectIsAnswered) {
  // The delay of the collect answer in ticks, and whether the slot must still be busy right after
  // the first tap.
  struct Row {
    const char* name;
    int collect_ticks;
    bool busy_after_tap;
  };
  // With 1 tick the answer is still waiting when the steps end; with 0 it has come before the tap
  // returns.
  const Row rows[] = {{"answered a tick later", 1, true}, {"answered inside the call", 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Scenario s =
        parse_scenario(R"({"host": {"rewards": {"coins": 100}, "market": {"collect_ticks": )" +
                       std::to_string(row.collect_ticks) + R"(, "slots": [
            {"product_id": 57, "count": 2, "price": 60, "is_buyed": true, "buyer_id": "2001"}]},
          "layouts": {"ui_market": {"widgets": [{"tag": "items_scrollbar"}]}}},
        "steps": [{"show_market": "1001"}, {"wait_ms": 400}, {"tap_box": 1}]})");
    SimLayer sim(s.config);
    sim.start();
    for (const Step& step : s.steps) run_step(step, sim);
    // Taken by reference, so the checks below see the state change as further steps and ticks run.
    SimMarket& market = sim.host().market().sim_market();
    EXPECT_TRUE(sim.journal().contains("market.receive_reward_from_buyed_slot 0"));
    EXPECT_EQ(market.is_slot_busy(0), row.busy_after_tap);
    // The price covers the whole slot and is not multiplied by the count: 2 pieces at price 60
    // raise the coins from 100 to 160, not to 220.
    EXPECT_EQ(sim.host().host_config().rewards["coins"], row.busy_after_tap ? 100 : 160);
    run_step(parse_scenario(R"({"steps": [{"tap_box": 1}]})").steps[0], sim);
    // The journal covers the whole run, so for the busy slot this also proves that the first tap
    // opened no sale dialog.
    EXPECT_EQ(sim.journal().contains("create ui_market_sale.lua on desktop"), !row.busy_after_tap)
        << "the second tap opens the sale dialog only for a free slot";
    // One tick delivers the waiting answer of the first row. In the second row the coins are
    // already paid, and the total must stay at 160.
    sim.tick();
    EXPECT_FALSE(market.is_slot_busy(0));
    EXPECT_EQ(sim.host().host_config().rewards["coins"], 160) << "paid once";
    EXPECT_TRUE(sim.journal().contains("market: the collect of slot 0 answered, the slot is free"));
  }
}

}  // namespace
}  // namespace moravale::sim
