/*
 * Drives the order board and its strategy against a simulated host and checks the results in
 * widget properties and in the host's journal. The tests fill `config` with slots, stock and
 * levels, call `start()`, and from then on change the running game through `host().host_config()`
 * or the simulated board. Strategy tests call the module directly inside a dispatch, while dialog
 * tests open the board, press buttons by tag and run ticks so that commands and timers can answer.
 * Journal lines carry the checks on order and on how often something happened, so the exact log
 * text matters here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/layer.h"
#include "quests/orders_strategy.h"
#include "testing/sim_layer_test.h"

namespace moravale::quests {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// Builds the host's form of an order: a list whose entries are two-element lists, type first and
// count second. `order_list_of` reads them back by positions 1 and 2, so the push order matters.
script::Value pairs(std::initializer_list<std::pair<double, double>> items) {
  auto list = script::Table::make();
  for (const auto& [type, count] : items) {
    auto pair = script::Table::make();
    pair->push(script::Value(type));
    pair->push(script::Value(count));
    list->push(script::Value(pair));
  }
  return script::Value(list);
}

// Makes the item record the board looks up for a type. The price feeds the purchase offer, and
// `required_level` above the player's level makes an order over-level; the default 0 never does.
script::Value info(double type_id, double price, double required_level = 0) {
  auto t = script::Table::make();
  t->set("type_id", script::Value(type_id));
  t->set("price_in_gold", script::Value(price));
  t->set("shop_image_path", script::Value("icon_" + script::number_to_text(type_id)));
  t->set("required_level", script::Value(required_level));
  return script::Value(t);
}

// Every order made here pays 10 coins and 2 exp unless a test replaces `rewards`, which is why so
// many checks expect the caption "10". The remaining fields keep the defaults of
// `BoardSlotConfig`.
sim::BoardSlotConfig order(double id, script::Value items) {
  sim::BoardSlotConfig s;
  s.id = id;
  s.items = std::move(items);
  auto rewards = script::Table::make();
  rewards->set("coins", script::Value(10));
  rewards->set("exp", script::Value(2));
  s.rewards = script::Value(rewards);
  s.name = "order " + script::number_to_text(id);
  return s;
}

// A board with jam (12, level 2), butter (15) and wheat (20, a crop), a
// carrier at its station, and the player at level 10 with 100 gold.
class BoardTest : public testing::SimLayerTest {
 protected:
  // The numbers are chosen around the rules under test: level 10 is above both the jam's level 2
  // and the cancel limit of 4, and the barn covers small orders only. Three jam, two butter and
  // five wheat are in stock, so a test makes an order incomplete by asking for one more.
  BoardTest() {
    config.host.player.level = 10;
    config.host.object_infos["jam"] = info(12, 3, 2);
    config.host.object_infos["butter"] = info(15, 2);
    config.host.object_infos["wheat"] = info(20, 1);
    config.host.npc.gold = 100;
    config.host.npc.barn_items = {{"12", 3}, {"15", 2}, {"20", 5}};
    config.host.npc.crops = {"20"};
    config.host.board.wagon_on_station = true;
    config.host.board.delivery_seconds = 1;
  }
  sim::BoardConfig& board() { return config.host.board; }
  // Requested anew on each call, so after another `start()` in the same test the strategy belongs
  // to the current layer.
  std::shared_ptr<OrdersStrategy> strategy() { return orders_strategy(layer()); }

  // Opens the board inside a UI dispatch. In these tests source 0 stands for a tap on the board,
  // source 1 goes by the remembered or passed start slot, and other numbers such as 7 are reported
  // as wrong. `start` is moved out of the lambda's capture, so the lambda may run only once.
  void open(double source, std::optional<script::Value> start = std::nullopt) {
    host().ui().dispatch(
        [&] { host().sim_board().open_board(script::Value(source), std::move(start)); });
  }
  bool board_open() { return host().ui().find_dialog("ui_orders") != nullptr; }
  // Null when the board is closed as well as when it has no widget with that tag. Callers that
  // dereference the result rely on an open board.
  std::shared_ptr<sim::SimWidget> widget(std::string_view tag) {
    auto d = host().ui().find_dialog("ui_orders");
    return d ? d->find_existing(tag) : nullptr;
  }
  // Gives an empty value when the widget is missing, so a comparison with a real value fails the
  // test instead of crashing it.
  script::Value prop(std::string_view tag, std::string_view name) {
    auto w = widget(tag);
    return w ? w->get(name) : script::Value();
  }
  // Every selection the board reported since `start()`, oldest first; `back()` is therefore the
  // current one.
  std::vector<std::string> selections() { return lines("board_orders.set_start_select_idx"); }
};

// --- The strategy

TEST_F(BoardTest, TheCancelRuleRefusesPresetsStoryFreeLevelsUpToFour) {
  // Each row starts a new game, because the level and the slot are put into `config` before
  // `start()`.
  struct Row {
    const char* name;
    double level;
    double preset;
    bool can_cancel;
  };
  // The limits sit on both sides of each comparison: level 4 is refused and 5 allowed, and preset
  // -1 means none while 0 already counts, since the strategy tests for `>= 0`.
  const Row rows[] = {
      {"level 4, no preset", 4, -1, false},
      {"level 5, no preset", 5, -1, true},
      {"level 5, preset 0 is a preset", 5, 0, false},
      {"level 30, preset 7", 30, 7, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.host.player.level = row.level;
    sim::BoardSlotConfig slot = order(100, pairs({{15, 1}}));
    slot.preset = row.preset;
    board().slots = {slot};
    start();
    EXPECT_EQ(strategy()->might_be_canceled(0), row.can_cancel);
  }
}

TEST_F(BoardTest, AnOrderIsCompleteWithExactlyTheNeededCountsAndWithoutItems) {
  // The barn holds 3 jam and 2 butter. Slot 0 needs exactly that and passes, slot 1 needs 3 butter
  // and fails on 2 >= 3, and slot 2 has no items, so nothing can fail.
  board().slots = {order(100, pairs({{12, 3}, {15, 2}})), order(101, pairs({{12, 3}, {15, 3}})),
                   order(102, pairs({}))};
  start();
  EXPECT_TRUE(strategy()->is_order_completed(0));
  EXPECT_FALSE(strategy()->is_order_completed(1)) << "one butter short";
  EXPECT_TRUE(strategy()->is_order_completed(2));
  // No selected slot is never complete, unlike a selected slot without items.
  EXPECT_FALSE(strategy()->is_order_completed(std::nullopt));
  // With the story quests switched off every answer is the host's.
  for (int slot = 0; slot < 9; ++slot) {
    EXPECT_EQ(strategy()->get_cell_idx(slot), slot);
    EXPECT_FALSE(strategy()->is_quest_order(slot));
    EXPECT_EQ(strategy()->get_id_order_by_index(slot),
              host().sim_board().get_id_order_by_index(slot));
  }
}

TEST_F(BoardTest, ASendStartsSavesSendsTheDodoAndThenFiresInOrderAndCollectsBonusesOnce) {
  board().slots = {order(100, pairs({{15, 1}}))};
  // With the bonuses still uncollected, the first send has to collect them, which makes the
  // collect line appear in the journal.
  board().bonuses_collected = false;
  start();
  host().ui().dispatch([&] { strategy()->continue_send_order(0, 100); });
  std::vector<std::string> seen;
  for (const std::string& l : journal().lines()) {
    // The journal holds much more than the send, so only the four families of lines whose relative
    // order matters are kept.
    if (l.starts_with("board_orders.") || l.starts_with("framework.save_game") ||
        l.starts_with("dodo_orders.") || l.starts_with("fire_quest_event")) {
      seen.push_back(l);
    }
  }
  // The bonuses come before the new order starts, the save comes after the start so that it
  // includes it, and the quest events come last, when the dodo is already on its way.
  EXPECT_THAT(seen, ElementsAre("board_orders.collect_completed_order_from_board",
                                "board_orders.start_order_by_order_id 100", "framework.save_game",
                                "dodo_orders.send_order: away for 1 s",
                                "fire_quest_event :board_order_start 1",
                                "fire_quest_event orders_board:send_order 1"));
  // Started now: a second send does nothing, not even the events, and the
  // bonuses stay collected.
  host().ui().dispatch([&] { strategy()->continue_send_order(0, 100); });
  // The counts cover both calls. The second one leaves `continue_send_order` at the started check,
  // which lies before the save, the dodo and both events.
  EXPECT_THAT(lines("fire_quest_event :board_order_start"), SizeIs(1));
  EXPECT_THAT(lines("board_orders.collect_completed_order_from_board"), SizeIs(1));
  EXPECT_THAT(lines("board_orders.start_order_by_order_id"), SizeIs(1));
}

TEST_F(BoardTest, TheSelectionIsReportedOnlyWhileTheTutorialQuestIsActive) {
  start();
  strategy()->fire_select_order();
  EXPECT_THAT(lines("fire_quest_event orders_board:select_order"), IsEmpty());
  // 11009 is the one id in `kSelectOrderQuests`. The quest is switched on in the running game, so
  // the same strategy object must look at its state on every call.
  host().host_config().tutorial.quests[11009].active = true;
  strategy()->fire_select_order();
  EXPECT_THAT(lines("fire_quest_event orders_board:select_order"), SizeIs(1));
}

TEST_F(BoardTest, FaultyHostRecordsAreReadWithTheirDefaults) {
  auto rewards = script::Table::make();
  // A text amount is read as 0 and logged, rather than making the whole reward record unusable.
  rewards->set("coins", script::Value("many"));
  rewards->set("crystal_blue", script::Value(1));
  rewards->set("crystal_red", script::Value(2));
  auto list = pairs({{12, 1}});
  // The table behind `list` is shared, so this push adds a second, malformed entry to the order
  // itself. Reading must drop it and keep the jam entry before it.
  list.as_table()->push(script::Value("no pair"));
  sim::BoardSlotConfig slot = order(100, list);
  slot.rewards = script::Value(rewards);
  board().slots = {slot};
  start();
  const OrderList items = strategy()->get_order(0);
  ASSERT_THAT(items, SizeIs(1));
  EXPECT_EQ(items[0].type_id, 12);
  const std::optional<OrderRewards> r = strategy()->get_order_rewards(0);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->coins, 0);
  EXPECT_EQ(r->crystal_type, "crystal_red") << "the last crystal key in the map's order";
  EXPECT_EQ(r->crystal_count, 2);
  // One line each for the malformed second entry, the coins that are no number, and the two
  // crystal keys where only one can count.
  EXPECT_THAT(lines("print [ui_orders_strategy]"), SizeIs(3));
  EXPECT_FALSE(strategy()->get_order_rewards(5)) << "an empty slot has no rewards";
  // Slot -1 is what the board uses for no selection, so asking for its order must give an empty
  // list and not fail.
  EXPECT_THAT(strategy()->get_order(-1), IsEmpty());
}

// --- Opening and selection

TEST_F(BoardTest, TheFirstOpeningFromTheBoardPicksTheFirstReadySlotElseTheFirstPassingOne) {
  // `need_level` holds the level each slot requires, by position; a slot is locked while the
  // player, here at level 10, is below it.
  struct Row {
    const char* name;
    std::vector<sim::BoardSlotConfig> slots;
    std::vector<double> need_level;
    const char* chosen;
  };
  // The barn's 2 butter cover this order, yet the second row does not treat it as ready. Slot 0 is
  // chosen there as the first one that passes the level tests, although it needs 5 butter.
  sim::BoardSlotConfig pending = order(101, pairs({{15, 1}}));
  pending.pending = true;
  sim::BoardSlotConfig over_level = order(102, pairs({{12, 1}}));
  const Row rows[] = {
      {"the ready slot after an incomplete one",
       {order(100, pairs({{15, 5}})), order(101, pairs({{15, 2}}))},
       {},
       "board_orders.set_start_select_idx 1"},
      {"none ready: the first passing the level tests, even pending",
       {order(100, pairs({{15, 5}})), pending},
       {},
       "board_orders.set_start_select_idx 0"},
      {"a locked slot does not pass",
       {order(100, pairs({{15, 1}})), order(101, pairs({{15, 1}}))},
       {12},
       "board_orders.set_start_select_idx 1"},
      {"nothing on the board", {}, {}, "board_orders.set_start_select_idx -1"},
  };
  // The expectations name exactly one selection and one show event per row, so they depend on
  // `start()` giving each row a fresh journal.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    board().slots = row.slots;
    board().need_level = row.need_level;
    start();
    open(0);
    // `ElementsAre` with one entry also proves that the board does not select twice while opening.
    EXPECT_THAT(selections(), ElementsAre(row.chosen));
    EXPECT_THAT(lines("fire_quest_event orders_board:board_order_show_event"), SizeIs(1));
  }
}

TEST_F(BoardTest, LoadingTheBoardGivesBoardOrdersItsCompletionCallback) {
  board().slots = {order(100, pairs({{15, 1}}))};
  start();
  // Nothing has loaded the board module yet, so the table does not exist before the first opening.
  EXPECT_EQ(layer().game().board_orders, nullptr);
  // A table the host made is kept; the callback joins what it holds.
  layer().game().board_orders = script::Table::make();
  layer().game().board_orders->set("host_field", script::Value(7));
  // Kept to compare identity: the module must add its callback to this very table, because a
  // replacement would lose `host_field` and leave other holders with the old one.
  const script::TableRef made = layer().game().board_orders;
  open(0);
  ASSERT_TRUE(board_open());
  ASSERT_EQ(layer().game().board_orders, made);
  EXPECT_EQ(made->get("host_field"), script::Value(7));
  const script::Function done = made->get("on_complete_order_complete").as_function();
  ASSERT_TRUE(done);
  // The callback is called within a dispatch, as script code would run, and its journal line shows
  // that the module's own function was reached.
  host().ui().dispatch([&] { done(); });
  EXPECT_THAT(lines("print [ui_orders] !on_complete_order_complete"), SizeIs(1));

  // Without a table (a fresh game) the module makes one with the callback.
  start();
  open(0);
  ASSERT_NE(layer().game().board_orders, nullptr);
  EXPECT_TRUE(layer().game().board_orders->get("on_complete_order_complete").as_function());
}

TEST_F(BoardTest, TheCallSourceDecidesBetweenTheRememberedSlotAndTheFirstSelection) {
  board().slots = {order(100, pairs({{15, 1}})), order(101, pairs({{15, 1}}))};
  // Slot 1 is remembered and both orders are ready, so the two ways of choosing give different
  // answers: 0 for the first ready slot, 1 for the remembered one.
  board().start_select_idx = 1;
  start();
  open(0);
  EXPECT_THAT(selections(), ElementsAre("board_orders.set_start_select_idx 0"))
      << "the first opening from the board";
  host().ui().close("ui_orders");
  // The close event is checked only after a tick, which lets the closing run to its end before the
  // next opening.
  sim().tick();
  EXPECT_THAT(lines("fire_quest_event orders_board:board_order_close"), SizeIs(1));
  // Set again because the first opening has just reported slot 0. From the second opening on, a
  // tap on the board returns to the remembered slot.
  host().host_config().board.start_select_idx = 1;
  open(0);
  EXPECT_THAT(selections(), ElementsAre("board_orders.set_start_select_idx 0",
                                        "board_orders.set_start_select_idx 1"));
  host().ui().close("ui_orders");
  sim().tick();
  // A start slot that is no number is logged and ends as no selection, -1, rather than as slot 0.
  open(1, script::Value("x"));
  EXPECT_THAT(lines("print [ui_orders] start_select_idx is no number"), SizeIs(1));
  EXPECT_EQ(selections().back(), "board_orders.set_start_select_idx -1");
  host().ui().close("ui_orders");
  sim().tick();
  // An unknown source is only logged; the board still opens and picks the first ready slot.
  open(7);
  EXPECT_THAT(lines("print [ui_orders] error - wrong call source"), SizeIs(1));
  EXPECT_EQ(selections().back(), "board_orders.set_start_select_idx 0");
}

TEST_F(BoardTest, CellsShowLockedLevelsRewardsAndTheOverLevelRequirement) {
  // At level 1 the jam order in slot 0 is over-level, since jam needs level 2, while the butter
  // order in slot 1 has no level requirement.
  config.host.player.level = 1;
  board().slots = {order(100, pairs({{12, 1}})), order(101, pairs({{15, 1}}))};
  // Slots 0 and 1 are open at level 1 and slot 2 is locked until level 4. Slot 3 has neither an
  // entry here nor an order, so it is drawn as empty with its background hidden.
  board().need_level = {1, 1, 4};
  start();
  open(0);
  auto cell = [&](int n) { return widget("contract_cell_" + std::to_string(n)); };
  ASSERT_TRUE(cell(0) && cell(1) && cell(2));
  // The same label serves two cases: here it shows the level of the item the order needs, and in
  // cell 2 below the level of the slot itself.
  EXPECT_EQ(cell(0)->find_existing("block_by_level_lbl")->get("caption"), script::Value("2"))
      << "jam needs level 2";
  EXPECT_EQ(cell(1)->find_existing("coin_count")->get("caption"), script::Value("10"));
  EXPECT_EQ(cell(2)->find_existing("block_by_level_lbl")->get("caption"), script::Value("4"))
      << "three orders need level 4";
  EXPECT_EQ(cell(3)->find_existing("bg")->get("visible"), script::Value(false));
  EXPECT_EQ(selections(), std::vector<std::string>{"board_orders.set_start_select_idx 1"})
      << "the over-level order is passed over";
}

// --- The send button and the timer

TEST_F(BoardTest, TheSendButtonWaitsForTheDodoWithItsCountdownAndTooltip) {
  board().slots = {order(100, pairs({{15, 1}})), order(101, pairs({{15, 1}}))};
  board().delivery_seconds = 2;
  start();
  // The dodo leaves before the board opens, so the countdown must be picked up from a trip already
  // under way.
  host().sim_board().dodo().send_order();
  open(0);
  EXPECT_EQ(prop("send_btn", "active"), script::Value(false));
  EXPECT_EQ(prop("make_buttone_gray", "enabled"), script::Value(false));
  EXPECT_EQ(prop("send_button_timer_label", "visible"), script::Value(true));
  sim().ticks(2);
  // Two ticks into a two-second trip less than two full seconds remain, and the label shows the
  // one whole second left.
  EXPECT_EQ(prop("send_button_timer_label", "caption"), script::Value("00:00:01"));
  // The inactive button still takes the press and answers with a tooltip; the empty list of
  // started orders below shows that nothing was sent.
  host().ui().press("send_btn");
  EXPECT_THAT(lines("show_tooltip Wait for the dodo to return to send more orders!"),
              ElementsAre(EndsWith(" 0 true")));
  EXPECT_THAT(lines("board_orders.start_order_by_order_id"), IsEmpty());
  // Forty ticks outlast the two-second trip, after which the button must become active without
  // reopening the board.
  sim().ticks(40);
  EXPECT_EQ(prop("send_btn", "active"), script::Value(true));
  EXPECT_EQ(prop("send_button_label", "visible"), script::Value(true));
}

TEST_F(BoardTest, ACarrierWithoutRemainingTimeLeavesTheTimerLabelAlone) {
  board().slots = {order(100, pairs({{15, 1}}))};
  // The host now gives no remaining time, so there is nothing to count down and the caption must
  // not be written at all, not even with zeros.
  board().remaining_time = false;
  start();
  host().sim_board().dodo().set_at_station(false);
  open(0);
  sim().ticks(12);
  EXPECT_EQ(prop("send_btn", "active"), script::Value(false));
  EXPECT_THAT(lines("set send_button_timer_label.caption"), IsEmpty());
  // The return is not announced to the dialog here, so only its own periodic check can notice it.
  host().sim_board().dodo().set_at_station(true);
  sim().ticks(11);
  EXPECT_EQ(prop("send_btn", "active"), script::Value(true)) << "the 500 ms check finds it home";
}

TEST_F(BoardTest, TheRecommendTextFollowsTheSelectedSlotsState) {
  struct Row {
    const char* name;
    double level;
    std::vector<sim::BoardSlotConfig> slots;
    // The start slot is passed as the remembered one and used through source 1. With an empty
    // board it is -1, so the text must come from the state of the board and not from a slot.
    double start;
    const char* text;
  };
  sim::BoardSlotConfig pending = order(100, pairs({{15, 1}}));
  pending.pending = true;
  sim::BoardSlotConfig started = order(100, pairs({{15, 1}}));
  started.started = true;
  // The captions are compared letter for letter with the board's text. Levels 2 and 3 lie on the
  // two sides of the limit for an empty board.
  const Row rows[] = {
      {"empty board at level 2", 2, {}, -1, "Need 3 ltvtl"},
      {"empty board at level 3", 3, {}, -1, "No orders"},
      {"a pending order", 10, {pending}, 0, "Order is pending"},
      {"a sent order", 10, {started}, 0, "Order ia waiting for send"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.host.player.level = row.level;
    board().slots = row.slots;
    board().start_select_idx = row.start;
    start();
    open(1);
    EXPECT_EQ(prop("recommend", "caption"), script::Value(row.text));
    // A pending or sent order is selected in these rows, and the barn covers its one butter, so
    // the inactive button comes from the order's state and not from missing items.
    if (!row.slots.empty()) {
      EXPECT_EQ(prop("send_btn", "active"), script::Value(false));
    }
  }
}

TEST_F(BoardTest, TheBoardClosesAtTheNextLevelOnceAndATimerAfterwardsDoesNothing) {
  board().slots = {order(100, pairs({{15, 1}}))};
  start();
  open(0);
  // The experience is raised while the board is open, which takes the player to the next level.
  // Three ticks give the board time to notice and leave further timer runs after it has closed.
  host().host_config().board.exp = 1000;
  sim().ticks(3);
  EXPECT_FALSE(board_open());
  // Exactly one end shows that the later runs do not close the dialog again. This way of closing
  // also sends no `board_order_close` event, unlike a close by the player.
  EXPECT_THAT(lines("end_dialog ui_orders"), SizeIs(1));
  EXPECT_THAT(lines("fire_quest_event orders_board:board_order_close"), IsEmpty());
}

TEST_F(BoardTest, ACellWhoseOrderDoesNotExistStaysHiddenForTheBoardsLife) {
  sim::BoardSlotConfig gone = order(101, pairs({{15, 1}}));
  // The slot has an order id, but the host says the order does not exist. This hides the whole
  // cell, whereas a plain empty slot only hides its background.
  gone.exists = false;
  board().slots = {order(100, pairs({{15, 1}})), gone};
  start();
  open(0);
  EXPECT_EQ(prop("contract_cell_1", "visible"), script::Value(false));
  // A real order takes the slot while the board stays open. The refresh fills the cell with it but
  // leaves the cell hidden, so both properties are checked.
  host().ui().dispatch([&] { host().sim_board().set_slot(1, order(102, pairs({{15, 1}}))); });
  host().ui().dispatch(
      [&] { host().ui().find_dialog("ui_orders")->scripting_object().call("update_dialog"); });
  EXPECT_EQ(prop("contract_cell_1", "visible"), script::Value(false));
  EXPECT_EQ(widget("contract_cell_1")->find_existing("coin_count")->get("caption"),
            script::Value("10"))
      << "rebuilt, though hidden";
}

TEST_F(BoardTest, ARefreshRebuildsOnlyTheCellsWhoseOrderChanged) {
  struct Case {
    const char* change;
    std::function<void(sim::SimHost&)> apply;
    // The tags of the cells expected to be built again, in build order.
    std::vector<std::string> rebuilt;
  };
  const std::vector<Case> cases = {
      {"nothing", [](sim::SimHost&) {}, {}},
      {"the rewards",
       [](sim::SimHost& h) {
         // The order keeps its id 101 and only the coins go from 10 to 55, so comparing ids alone
         // would miss this change.
         sim::BoardSlotConfig s = order(101, pairs({{15, 1}}));
         auto rewards = script::Table::make();
         rewards->set("coins", script::Value(55));
         rewards->set("exp", script::Value(2));
         s.rewards = script::Value(rewards);
         h.sim_board().set_slot(1, s);
       },
       {"contract_cell_1"}},
      {"a new order",
       [](sim::SimHost& h) {
         // Here only the id changes, from 101 to 105; items and rewards are the same.
         h.sim_board().set_slot(1, order(105, pairs({{15, 1}})));
       },
       {"contract_cell_1"}},
      {"pending",
       [](sim::SimHost& h) {
         // The id and contents stay the same, and only the state differs.
         sim::BoardSlotConfig s = order(101, pairs({{15, 1}}));
         s.pending = true;
         h.sim_board().set_slot(1, s);
       },
       {"contract_cell_1"}},
      {"the player's level unlocks a slot",
       [](sim::SimHost& h) { h.host_config().player.level = 12; },
       {"contract_cell_3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    board().slots = {order(100, pairs({{15, 1}})), order(101, pairs({{15, 1}})),
                     order(102, pairs({{15, 1}}))};
    // Slot 3 opens at level 12 and is locked at the player's 10. It holds no order, so the last
    // case changes the cell through the level alone.
    board().need_level = {1, 1, 1, 12};
    start();
    open(0);
    // Opening the board builds every cell once. Counting those lines first lets the loop below
    // look only at builds caused by the refresh.
    const std::size_t before = lines("build_from_resource ui_order_btn into").size();
    // Holds the widget of the first cell, so that the later comparison is by identity and would
    // notice a rebuild that ends with the same caption.
    auto first = widget("coin_count");
    c.apply(host());
    host().ui().dispatch(
        [&] { host().ui().find_dialog("ui_orders")->scripting_object().call("update_dialog"); });
    std::vector<std::string> rebuilt;
    const std::vector<std::string> builds = lines("build_from_resource ui_order_btn into");
    for (std::size_t i = before; i < builds.size(); ++i) {
      // The cell's tag is the last word of the build line, so everything after the last space is
      // taken.
      rebuilt.push_back(builds[i].substr(builds[i].rfind(' ') + 1));
    }
    EXPECT_EQ(rebuilt, c.rebuilt);
    EXPECT_EQ(widget("contract_cell_0")->find_existing("coin_count"), first)
        << "an unchanged cell keeps its widgets";
    EXPECT_EQ(widget("contract_cell_0")->find_existing("coin_count")->get("caption"),
              script::Value("10"));
  }
}

TEST_F(BoardTest, AChangedCellShowsItsNewOrder) {
  board().slots = {order(100, pairs({{15, 1}})), order(101, pairs({{15, 1}}))};
  board().need_level = {1, 1, 12};
  start();
  open(0);
  auto refresh = [&] {
    host().ui().dispatch(
        [&] { host().ui().find_dialog("ui_orders")->scripting_object().call("update_dialog"); });
  };
  sim::BoardSlotConfig s = order(101, pairs({{15, 1}}));
  auto rewards = script::Table::make();
  // A four-digit amount also checks the thousands separator in the caption.
  rewards->set("coins", script::Value(1234));
  rewards->set("exp", script::Value(2));
  s.rewards = script::Value(rewards);
  host().sim_board().set_slot(1, s);
  refresh();
  EXPECT_EQ(widget("contract_cell_1")->find_existing("coin_count")->get("caption"),
            script::Value("1,234"));
  EXPECT_EQ(widget("contract_cell_2")->find_existing("block_by_level")->get("visible"),
            script::Value(true));
  // Slot 2 needs level 12. Once it is reached the lock has to go, and as no order lies there the
  // cell changes from locked to empty.
  host().host_config().player.level = 12;
  refresh();
  EXPECT_EQ(widget("contract_cell_2")->find_existing("bg")->get("visible"), script::Value(false))
      << "the unlocked slot is an empty one now";
}

// --- Sending

TEST_F(BoardTest, MissingItemsAreOfferedAndBoughtOnePerUnitThenSent) {
  // With no jam and no butter in the barn, all units are missing: 3 jam at 3 gold and 1 butter at
  // 2 gold make the 11 on the offer's button.
  config.host.npc.barn_items = {{"15", 0}};
  board().slots = {order(100, pairs({{12, 3}, {15, 1}}))};
  start();
  open(0);
  host().ui().press("send_btn");
  // The board is hidden, not closed, while the offer is shown, because it still has to send the
  // order after the purchase.
  EXPECT_EQ(host().ui().find_dialog("ui_orders")->get("visible"), script::Value(false));
  auto offer = host().ui().find_dialog("buy_for_gold");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->scripting_object().get("btn1_big_text"), script::Value("11"));
  host().ui().press("btn");
  sim().ticks(2);
  // The command takes one id per unit, so three jam appear as 12 three times instead of as an id
  // with a count.
  EXPECT_THAT(lines("schedule tolv_create_items_command"),
              Contains(::testing::HasSubstr("\"12,12,12,15\"")));
  EXPECT_THAT(lines("statistics.send_statisticts_buy_for_gold"), SizeIs(1));
  // The send follows the purchase without a second press, and only then does the board close.
  EXPECT_THAT(lines("board_orders.start_order_by_order_id 100"), SizeIs(1));
  EXPECT_THAT(lines("notify_center.fire_event orders_board_event order_sent_event"), SizeIs(1));
  EXPECT_FALSE(board_open());
}

TEST_F(BoardTest, AFailedPurchaseShowsTheBoardAgainAndTellsThePlayer) {
  // The purchase command is made to fail, so the board must undo what it did for the offer.
  config.host.commands["tolv_create_items_command"] = {sim::CommandOutcome::Result::fail, 1};
  // Four jam against the barn's three leave one to buy.
  board().slots = {order(100, pairs({{12, 4}}))};
  start();
  open(0);
  host().ui().press("send_btn");
  EXPECT_EQ(host().ui().find_dialog("ui_orders")->get("visible"), script::Value(false));
  host().ui().press("btn");
  sim().ticks(2);
  ASSERT_TRUE(board_open());
  EXPECT_EQ(host().ui().find_dialog("ui_orders")->get("visible"), script::Value(true));
  // Model updates are switched off for the purchase and must be on again after a failure, or the
  // reopened board would keep showing an old state.
  EXPECT_THAT(lines("board_orders.need_update_board_model"),
              ElementsAre("board_orders.need_update_board_model = false",
                          "board_orders.need_update_board_model = true"));
  EXPECT_THAT(lines("create ui_message_box.lua"), Not(IsEmpty()));
  EXPECT_THAT(lines("board_orders.start_order_by_order_id"), IsEmpty());
}

TEST_F(BoardTest, GoodsBoughtAfterTheBoardHasGoneStayInTheBarnAndNothingIsSent) {
  config.host.commands["tolv_create_items_command"] = {sim::CommandOutcome::Result::complete, 3};
  board().slots = {order(100, pairs({{12, 4}}))};
  start();
  open(0);
  host().ui().press("send_btn");
  host().ui().press("btn");
  // The board ends between paying and the command's answer, so the answer finds no dialog to go on
  // with.
  host().ui().find_dialog("ui_orders")->end_dialog();
  sim().ticks(5);
  // Three jam were in stock and the one bought is added. The goods are kept, but neither the order
  // nor the purchase statistics follow.
  EXPECT_EQ(host().host_config().npc.barn_items["12"], 4);
  EXPECT_THAT(lines("board_orders.start_order_by_order_id"), IsEmpty());
  EXPECT_THAT(lines("statistics.send_statisticts_buy_for_gold"), IsEmpty());
}

TEST_F(BoardTest, TheLastCropWarnsAndYesGoesOnWithThePurchase) {
  // Wheat is the only crop in the config. The order takes all 5 of it, which would leave none, and
  // the missing butter gives the board a second reason to stop.
  config.host.npc.barn_items = {{"20", 5}, {"15", 0}};
  board().slots = {order(100, pairs({{20, 5}, {15, 1}}))};
  start();
  open(0);
  host().ui().press("send_btn");
  auto question = host().ui().find_dialog("ui_yes_no_dlg");
  ASSERT_TRUE(question);
  EXPECT_EQ(question->scripting_object().get("dlg_text"),
            script::Value("Are you going to use the latter plant. Continue?"));
  host().ui().press("btn_yes");
  sim().tick();
  // The warning comes before the purchase check, and a yes only continues the send; it does not
  // skip the offer.
  EXPECT_TRUE(host().ui().find_dialog("buy_for_gold")) << "butter is still missing";
}

TEST_F(BoardTest, WithDontCloseAfterSendingTheBoardStaysAndSelectsTheNextReadySlot) {
  // Slot 1 needs 9 jam and the barn has 3, so it must be passed over. The 2 butter cover slots 0
  // and 2 together.
  board().slots = {order(100, pairs({{15, 1}})), order(101, pairs({{12, 9}})),
                   order(102, pairs({{15, 1}}))};
  start();
  host().ui().dispatch([&] {
    // The dialog is built by hand, because the options have to be set on its scripting object
    // before `do_modal` opens it.
    auto d = host().ui().create_dialog(host().ui().desktop(), "ui_orders.lua");
    d->set("tag", script::Value("ui_orders"));
    d->scripting_object().set("call_source", script::Value(0));
    d->scripting_object().set("dont_close_after_sending", script::Value(true));
    d->do_modal();
  });
  host().ui().press("send_btn");
  ASSERT_TRUE(board_open());
  EXPECT_EQ(host().ui().find_dialog("ui_orders")->get("visible"), script::Value(true));
  // After slot 0 is sent, the selection skips the incomplete slot 1 and lands on slot 2.
  EXPECT_EQ(selections().back(), "board_orders.set_start_select_idx 2");
}

// --- Cancelling and the speed-up

TEST_F(BoardTest, CancelIsRefusedUpToLevelFourAndASecondTapWhileUnderWayIsTold) {
  // Level 4 is the last level at which cancelling is refused; the change to 5 below happens with
  // the board still open, so the rule is checked at each press.
  config.host.player.level = 4;
  board().slots = {order(100, pairs({{15, 1}}))};
  start();
  open(0);
  host().ui().press("cancel_btn");
  EXPECT_THAT(lines("show_tooltip Oops! This order can not be removed!"),
              ElementsAre(EndsWith(" 0 true")));
  EXPECT_THAT(lines("board_orders.cancel_order_by_order_id"), IsEmpty());
  host().host_config().player.level = 5;
  host().ui().press("cancel_btn");
  // No tick runs between the two presses, so the first cancel has no answer yet. The second must
  // lead to the message box and not to another request.
  host().ui().press("cancel_btn");
  EXPECT_THAT(lines("board_orders.cancel_order_by_order_id"), SizeIs(1));
  auto box = host().ui().find_dialog("ui_message_box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->scripting_object().get("dlg_text"), script::Value("This order is cancelled now"));
}

TEST_F(BoardTest, TheSpeedUpIsPaidOnceAndTheCooldownsEndClearsTheSelection) {
  config.host.player.level = 5;
  sim::BoardSlotConfig slot = order(100, pairs({{15, 1}}));
  slot.cancel_cooldown = 2;
  slot.speedup_cost = 30;
  // The order that replaces the cancelled one needs 2 butter, which the barn has, so slot 0 can be
  // selected as ready again.
  sim::BoardSlotConfig next = order(110, pairs({{15, 2}}));
  next.cancel_cooldown = 1;
  // `make_shared` copies `next`, and the slot list below copies `slot`, so each has to be complete
  // before this point.
  slot.next = std::make_shared<sim::BoardSlotConfig>(next);
  board().slots = {slot, order(101, pairs({{15, 1}}))};
  start();
  open(0);
  host().ui().press("cancel_btn");
  // The cooldown and its price appear only after the host has answered the cancel.
  sim().ticks(3);
  EXPECT_EQ(prop("speedup_button", "visible"), script::Value(true));
  EXPECT_EQ(prop("price", "caption"), script::Value("30 {mb_icon}"));
  // Two presses without a tick between them must pay once: 100 gold less 30 leaves the 70 checked
  // below.
  host().ui().press("speedup_button");
  host().ui().press("speedup_button");
  sim().ticks(3);
  EXPECT_THAT(lines("board_orders.accelerate_cancel_order"), SizeIs(1));
  EXPECT_EQ(host().host_config().npc.gold, 70);
  EXPECT_EQ(selections().back(), "board_orders.set_start_select_idx 0");
  EXPECT_EQ(prop("order_caption", "caption"), script::Value("order 110"));

  // A second cancel on the new order runs its cooldown out.
  host().ui().press("cancel_btn");
  sim().ticks(3);
  EXPECT_EQ(prop("recommend", "caption"), script::Value("Order is canceled"));
  // This time the cooldown of order 110 runs out unpaid. The text then asks for a new choice, as
  // the slot is no longer selected.
  sim().ticks(30);
  EXPECT_EQ(prop("recommend", "caption"), script::Value("Select an order"));
}

TEST_F(BoardTest, ASpeedUpTooDearOpensTheGoldDialogAndTheBoardStays) {
  config.host.player.level = 5;
  // Three gold cannot pay for a speed-up of 30, so the price is passed on to the dialog about
  // missing gold.
  config.host.npc.gold = 3;
  sim::BoardSlotConfig slot = order(100, pairs({{15, 1}}));
  slot.speedup_cost = 30;
  board().slots = {slot};
  start();
  open(0);
  host().ui().press("cancel_btn");
  sim().ticks(3);
  host().ui().press("speedup_button");
  EXPECT_THAT(lines("dialogs.show_not_enought_gold_dialog 30"), SizeIs(1));
  // The check for gold comes before the request, so the host is never asked to speed up.
  EXPECT_THAT(lines("board_orders.accelerate_cancel_order"), IsEmpty());
  EXPECT_TRUE(board_open());
}

TEST_F(BoardTest, ACancelAnswerAfterTheBoardHasGoneDrawsNothing) {
  config.host.player.level = 5;
  board().slots = {order(100, pairs({{15, 1}}))};
  start();
  open(0);
  host().ui().press("cancel_btn");
  host().ui().close("ui_orders");
  // Counted after the close, so that property changes made by closing itself do not fail the test.
  const std::size_t before = journal().lines().size();
  sim().ticks(4);
  std::vector<std::string> after(journal().lines().begin() + static_cast<long>(before),
                                 journal().lines().end());
  // Each property write leaves a line with "set " in the journal. None may follow, since the late
  // answer would otherwise write to widgets of a closed dialog.
  EXPECT_THAT(after, Not(Contains(::testing::HasSubstr("set "))));
}

TEST_F(BoardTest, InTheRanchTheBoardAsksForAnUpdate) {
  // Room 1 is the ranch in this test. Opening the board there schedules one update command, even
  // with no orders on it.
  config.host.player.room_id = 1;
  start();
  open(0);
  EXPECT_THAT(lines("schedule tolv_ranch_board_update_command"), SizeIs(1));
}

}  // namespace
}  // namespace moravale::quests
