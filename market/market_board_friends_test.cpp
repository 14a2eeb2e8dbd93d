// The market board with other players' markets on the simulated host: the
// fetch of a window of friends, paging, the buttons that leave the board,
// the buy queue with its locks and retries, the newspaper statistic and the
// market responses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "market/market_board.h"
#include "market/market_test_support.h"
#include "sim/sim_host.h"

namespace moravale::market {
namespace {

using script::Value;

// Owner and slot are optional so that a test can send a response lacking one of them, the case in
// which no lock may be released.
script::TableRef response(std::string name, std::optional<std::string> owner,
                          std::optional<double> slot) {
  auto t = script::Table::make();
  t->set("name", Value(std::move(name)));
  if (owner) t->set("friend_market", Value(*owner));
  if (slot) t->set("slot_id", Value(*slot));
  return t;
}

// Drives the board as a player would and reads the results from widgets and from the host's
// journal, where each purchase leaves one line when sent and another when answered. Tests change
// `config` before `begin()`, then open the board and let ticks pass so that commands and purchases
// are answered.
class FriendMarketsTest : public testing::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    testing::add_friend(config.host, "2001", "Hilltop", 7);
    testing::add_friend(config.host, "2002", "Riverside", 8);
    testing::add_friend(config.host, "2003", "Creek", 9);
    auto& m = config.host.market;
    // The player 1001 offers one slot, 2001 three and 2002 one. 2003 is a friend without slots,
    // and 5005 has a market but is no friend, which makes it the stranger of the newspaper test.
    m.slots = {testing::offer(57, 1, 10)};
    m.friend_markets["2001"] = {testing::offer(57, 5, 50), testing::offer(59, 2, 6),
                                testing::offer(58, 1, 10)};
    m.friend_markets["2002"] = {testing::offer(100, 1, 30)};
    m.friend_markets["5005"] = {testing::offer(57, 4, 40)};
  }
  // The journal is emptied after the start so that later counts do not include startup lines.
  void begin() {
    start();
    journal().clear();
  }
  void open(std::string_view owner = "1001", bool from_newspaper = false) {
    open_board(owner, from_newspaper);
    // The ticks give the market command time to finish, so tests see the filled or failed board,
    // not the one still waiting.
    sim().ticks(8);
  }
  std::shared_ptr<sim::SimDialog> board() { return host().ui().find_dialog("ui_market"); }
  // Box numbers begin at 1 while the market's slots begin at 0: box 2 appears in the journal as
  // slot 1.
  bool tap_box(int number) { return tap("box_" + std::to_string(number), "box_button"); }
  // These buttons keep their handler in "action", unlike the boxes with their "release_action", so
  // it is called directly. A button that is missing or not pressable gives false, as a real tap
  // would have no effect.
  bool page(std::string_view button) {
    auto b = w(button);
    if (!b || !b->pressable()) return false;
    auto fn = b->get("action").as_function();
    host().ui().dispatch([&] { fn(); });
    return true;
  }
  // The board reads the responses from the market services and not from its arguments, so the list
  // has to be in place before the callback is called.
  void notify(std::vector<script::TableRef> responses, std::string_view provider,
              std::string_view event) {
    auto list = script::Table::make();
    for (auto& r : responses) list->push(Value(r));
    host().market().set_responses(list);
    host().ui().dispatch(
        [&] { board()->scripting_object().call_with("notify_callback", provider, event); });
  }
  std::vector<std::string> fetches() { return lines("schedule tolv_get_user_market_command"); }
  std::vector<std::string> buys() { return lines("market.buy_friend_slot"); }
};

// One fetch serves the whole walk. The own id closes the list, so from 1001 at position 4 the
// neighbours are 3 and 1, and from 2001 at position 1 they are 4 (1001 again) and 2.
TEST_F(FriendMarketsTest, OpeningFetchesTheWindowAndPagingIsCyclic) {
  begin();
  open();
  ASSERT_EQ(fetches().size(), 1u);
  EXPECT_NE(fetches()[0].find("\"2001,2002,2003,1001\""), std::string::npos) << fetches()[0];
  EXPECT_TRUE(journal().contains(
      "market: markets arrive for 2001,2002,2003,1001 (with slots: 2001,2002,1001)"));
  // From the own market: previous is the last friend, next the first.
  EXPECT_EQ(in("prev_btn_container", "user_photo")->get("item_id").as_string(), "2003");
  EXPECT_EQ(in("next_btn_container", "user_photo")->get("item_id").as_string(), "2001");
  ASSERT_TRUE(page("next_btn_container"));
  EXPECT_EQ(prop("header_lbl", "caption").as_string(), "*MoraMarketTitle \"Hilltop\"");
  EXPECT_EQ(in("prev_btn_container", "user_photo")->get("item_id").as_string(), "1001");
  EXPECT_EQ(in("next_btn_container", "user_photo")->get("item_id").as_string(), "2002");
  EXPECT_EQ(fetches().size(), 1u) << "the window holds the neighbours already";
  EXPECT_EQ(in("box_1", "price_label")->get("caption").as_string(), "50");
  // The third offer needs level 12 and the player has 10, so the gray button that takes no tap
  // stands in for the normal one.
  EXPECT_TRUE(in("box_3", "box_button_gray")->get("visible").truthy()) << "corn is above level 10";
  EXPECT_EQ(in("box_3", "item_level")->get("caption").as_string(), "12");
  EXPECT_TRUE(journal().contains("create_widget vexa_grayscaled under box_button_gray"));
  ASSERT_TRUE(page("prev_btn_container"));
  EXPECT_EQ(prop("header_lbl", "caption").as_string(), "*MoraMyMarket");
}

TEST_F(FriendMarketsTest, BelowTheMarketLevelThereIsNoPaging) {
  // A minimum of 20 lies above the player's level of 10; both paging buttons must then stay hidden
  // even though friends exist.
  config.host.market.min_level = 20;
  begin();
  open();
  EXPECT_FALSE(prop("prev_btn_container", "visible").truthy());
  EXPECT_FALSE(prop("next_btn_container", "visible").truthy());
}

TEST_F(FriendMarketsTest, AFailedFetchIsCountedAndItsIdsAreRequestedAgain) {
  // The command fails one tick after it is scheduled, well within the eight ticks that opening
  // waits.
  config.host.commands["tolv_get_user_market_command"] =
      sim::CommandOutcome{sim::CommandOutcome::Result::fail, 1};
  config.host.market.window = 2;
  begin();
  open("2002");
  ASSERT_EQ(fetches().size(), 1u);
  EXPECT_NE(fetches()[0].find("\"2001,2002\""), std::string::npos) << fetches()[0];
  EXPECT_TRUE(journal().contains("statistics.send_statistics_connection_error get_market"));
  EXPECT_EQ(w("items_scrollbar")->children().size(), 3u) << "start_slots_count boxes without data";
  EXPECT_TRUE(lines("set box_button.visible = false").size() >= 3u);
  // Removes the forced failure for the second request. Paging back from 2002 leads to 2001, which
  // was in the failed window; as its loaded mark was taken back, the same two ids are requested
  // again.
  host().host_config().commands.clear();
  ASSERT_TRUE(page("prev_btn_container"));
  ASSERT_EQ(fetches().size(), 2u);
  EXPECT_NE(fetches()[1].find("\"2001,2002\""), std::string::npos) << fetches()[1];
}

TEST_F(FriendMarketsTest, TheMarketTutorialFetchesNothing) {
  // Both the tutorial mode and the quest are set before the start, and the board must then open
  // without scheduling the market command.
  config.host.tutorial_mode = true;
  config.host.npc.quests["10070"] = sim::QuestDecl{true, true, false};
  begin();
  open();
  EXPECT_TRUE(fetches().empty());
}

TEST_F(FriendMarketsTest, PurchasesRunOneAfterAnotherInTheOrderOfTheTaps) {
  // Two ticks per purchase keep the first one running while the second box is tapped, so the
  // second has to wait in the queue.
  config.host.market.buy_ticks = 2;
  begin();
  open("2001");
  ASSERT_TRUE(tap_box(1));
  ASSERT_TRUE(tap_box(2));
  // One line proves the order: slot 0 is sent, and slot 1 is not sent until that purchase is
  // answered.
  EXPECT_EQ(buys(), (std::vector<std::string>{"market.buy_friend_slot 0 of 2001"}));
  EXPECT_FALSE(in("box_2", "box_button")->pressable()) << "its button waits disabled";
  EXPECT_TRUE(in("box_2", "circle_progress")->get("visible").truthy());
  // Paging meanwhile: box 2 of the market where it was tapped is bought.
  ASSERT_TRUE(page("next_btn_container"));
  // After two ticks slot 0 is answered and slot 1 is sent in the same step. It still goes to 2001
  // although 2002 is shown, because the task remembers the owner from the tap.
  sim().ticks(2);
  EXPECT_EQ(buys(), (std::vector<std::string>{"market.buy_friend_slot 0 of 2001",
                                              "market.buy_friend_slot 0 of 2001 -> ok",
                                              "market.buy_friend_slot 1 of 2001"}));
  sim().ticks(2);
  EXPECT_EQ(buys().back(), "market.buy_friend_slot 1 of 2001 -> ok");
  // The quest event belongs to the tap and the sound to the success; two purchases that both
  // succeed give two of each.
  EXPECT_EQ(lines("fire_quest_event tutorial:buy_button_pressed 1").size(), 2u);
  EXPECT_EQ(lines("sound.play_sample Shells").size(), 2u);
}

TEST_F(FriendMarketsTest, ATapOnASlotIndexWithATaskWaitsLikeTheRetryPath) {
  // Three ticks leave the purchase at 2002 unanswered during the paging and the second tap.
  config.host.market.buy_ticks = 3;
  begin();
  open("2002");
  ASSERT_TRUE(tap_box(1));
  ASSERT_TRUE(page("prev_btn_container"));
  // Another market's box with the same index: the task is keyed by index.
  ASSERT_TRUE(tap_box(1));
  EXPECT_EQ(buys(), (std::vector<std::string>{"market.buy_friend_slot 0 of 2002"}));
  EXPECT_TRUE(journal().contains("print [ui_market] slot 0 is being bought already"));
  EXPECT_TRUE(in("box_1", "box_button")->pressable())
      << "the refused tap leaves the button as it was";
}

TEST_F(FriendMarketsTest, ABoughtSlotIsNotBoughtAgainUntilAMarketResponseNamesIt) {
  begin();
  open("2001");
  ASSERT_TRUE(tap_box(1));
  sim().tick();
  ASSERT_EQ(buys().back(), "market.buy_friend_slot 0 of 2001 -> ok");
  // The button is usable again, so the refusal that follows comes from the lock and not from a
  // disabled widget.
  EXPECT_TRUE(in("box_1", "box_button")->pressable()) << "enabled again after the purchase";
  ASSERT_TRUE(tap_box(1));
  sim().tick();
  // Two lines are the request and the answer of the first purchase; a second purchase would have
  // added a third.
  EXPECT_EQ(buys().size(), 2u) << "the lock holds the second tap";
  EXPECT_TRUE(journal().contains("print [ui_market] slot 0 is being bought already"));
  // A response without its slot releases nothing; one naming it does.
  notify({response("market_product_changed", "2001", std::nullopt)}, "other_provider",
         "other_event");
  EXPECT_TRUE(
      journal().contains("print [ui_market] market_product_changed without friend_market or "
                         "slot_id: no lock released"));
  ASSERT_TRUE(tap_box(1));
  EXPECT_EQ(buys().size(), 2u);
  journal().clear();
  // The provider and event are unrelated on purpose: naming the owner and slot is enough to
  // release the lock, while the redraw needs the field event.
  notify({response("market_product_changed", "2001", 0)}, "other_provider", "other_event");
  EXPECT_TRUE(lines("update_content items_scrollbar").empty())
      << "no refresh without the field event";
  ASSERT_TRUE(tap_box(1));
  // The journal was cleared and no tick has passed, so the single line is the new request, which
  // shows that the lock is gone.
  EXPECT_EQ(buys().size(), 1u);
}

TEST_F(FriendMarketsTest, AFailedPurchaseReArmsItsBoxAndTheRetryBuysThroughTheQueue) {
  // Just the first purchase has a scripted answer, an error; the retry then succeeds by default.
  config.host.market.buy_answers = {"error"};
  begin();
  open("2001");
  ASSERT_TRUE(tap_box(2));
  sim().tick();
  ASSERT_EQ(buys().back(), "market.buy_friend_slot 1 of 2001 -> error");
  EXPECT_FALSE(in("box_2", "circle_progress")->get("visible").truthy());
  EXPECT_TRUE(in("box_2", "box_button")->pressable());
  EXPECT_TRUE(lines("sound.play_sample Shells").empty());
  ASSERT_TRUE(tap_box(2));
  EXPECT_EQ(buys().back(), "market.buy_friend_slot 1 of 2001");
  // The retry counts as a tap of its own for the quest, which makes two events for one slot.
  EXPECT_EQ(lines("fire_quest_event tutorial:buy_button_pressed 1").size(), 2u);
  ASSERT_TRUE(tap_box(2));
  // The three lines so far are the first request, its error and the retry's request. The answer to
  // the retry brings the count to four, where it stays once the lock holds.
  EXPECT_EQ(buys().size(), 3u) << "its task is queued: a second tap does nothing";
  sim().tick();
  EXPECT_EQ(buys().back(), "market.buy_friend_slot 1 of 2001 -> ok");
  EXPECT_TRUE(lines("sound.play_sample Shells").empty()) << "the retry's success is silent";
  ASSERT_TRUE(tap_box(2));
  EXPECT_EQ(buys().size(), 4u) << "locked after the retry's success";
}

TEST_F(FriendMarketsTest, ASecondOrLateAnswerIsIgnored) {
  begin();
  open("2001");
  ASSERT_TRUE(tap_box(1));
  sim().tick();
  // The same purchase is answered again, once as a success and once as a failure. Its task is no
  // longer active, so both are logged and neither plays the sound nor re-arms the box.
  ASSERT_TRUE(host().market().sim_market().answer_last_again(true));
  ASSERT_TRUE(host().market().sim_market().answer_last_again(false));
  EXPECT_EQ(lines("print [ui_market] a purchase answer for no running purchase: ignored").size(),
            2u);
  EXPECT_EQ(lines("sound.play_sample Shells").size(), 1u);
  // An answer after the board closed changes nothing.
  ASSERT_TRUE(tap_box(2));
  // The board closes while the second purchase is running. The market still completes it, but the
  // closed board must not play its sound or raise an error.
  host().ui().close("ui_market");
  sim().ticks(2);
  EXPECT_EQ(buys().back(), "market.buy_friend_slot 1 of 2001 -> ok");
  EXPECT_EQ(lines("sound.play_sample Shells").size(), 1u);
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(FriendMarketsTest, AFieldChangeWithAMarketResponseRefreshesToTheNewFieldOwner) {
  begin();
  open("2001");
  // The field changes owner while the board still shows 2001. The event alone does not move the
  // board; together with a market response it switches to 2002's market.
  host().host_config().player.owner_id = "2002";
  notify({}, "country_provider_id", "country_field_changed_event");
  EXPECT_EQ(prop("header_lbl", "caption").as_string(), "*MoraMarketTitle \"Hilltop\"")
      << "no response: no refresh";
  notify({response("market_slot_is_empty", "2002", 0)}, "country_provider_id",
         "country_field_changed_event");
  EXPECT_EQ(prop("header_lbl", "caption").as_string(), "*MoraMarketTitle \"Riverside\"");
  // The player is on this owner's field already, so there is nowhere to visit.
  EXPECT_FALSE(in("user_info", "visit_button")->get("visible").truthy());
  // A closed board ignores notifications.
  auto d = board();
  host().ui().close("ui_market");
  sim().tick();
  EXPECT_EQ(board(), nullptr);
}

TEST_F(FriendMarketsTest, PurchasesThroughTheNewspaperAreCounted) {
  struct Row {
    const char* name;
    std::string owner;
    bool page_first;
    std::string line;
  };
  // The stranger has no known level, so the statistic ends with count and price (4 and 40). The
  // friend's ends with level 7. The last row pages away and back, which clears the newspaper mark,
  // and expects no statistic.
  const Row rows[] = {
      {"a stranger", "5005", false,
       "statistics.send_statistics newspaper purchase_through wheat 4 40"},
      {"a friend", "2001", false,
       "statistics.send_statistics_ext newspaper purchase_through wheat 5 50 7"},
      {"after paging", "2001", true, ""},
  };
  begin();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    open(row.owner, true);
    if (row.owner == "5005") {
      // A market reached from an ad goes to the front of the window, before the friends and the
      // own id.
      EXPECT_NE(fetches()[0].find("\"5005,2001,2002,2003,1001\""), std::string::npos)
          << fetches()[0];
    }
    if (row.page_first) {
      ASSERT_TRUE(page("next_btn_container"));
      ASSERT_TRUE(page("prev_btn_container"));
    }
    ASSERT_TRUE(tap_box(1));
    sim().tick();
    const auto sent = lines("statistics.send_statistics");
    EXPECT_EQ(sent,
              row.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.line});
    host().ui().close("ui_market");
    sim().tick();
    // The rows share one host, and two of them buy the first slot of 2001; the offer is put back
    // on sale so that the next row finds it available.
    host().host_config().market.friend_markets[row.owner][0].is_buyed = false;
  }
}

TEST_F(FriendMarketsTest, TheButtonsThatLeaveTheBoard) {
  begin();
  open("2001");
  // The visit ends the dialog directly, which is why the closing event must be absent here and
  // present for the back button below.
  ASSERT_TRUE(page("visit_button"));
  EXPECT_TRUE(journal().contains("game.visit_friend 2001"));
  EXPECT_TRUE(lines("fire_quest_event tutorial:close_market_dlg").empty())
      << "the visit ends it without the event";
  EXPECT_EQ(board(), nullptr);

  journal().clear();
  open("2002");
  ASSERT_TRUE(page("button_back"));
  // The earlier visit left the player on 2001's field, so going back includes one trip home before
  // the own market opens.
  EXPECT_EQ(lines("game.back_home").size(), 1u) << "on a friend's field";
  EXPECT_EQ(lines("fire_quest_event tutorial:close_market_dlg 1").size(), 1u);
  EXPECT_TRUE(journal().contains("dialogs.show_market_dialog 1001"));
  sim().ticks(8);

  journal().clear();
  ASSERT_TRUE(page("button_visit_friends"));
  // The button leads to the first entry of the friend list, whichever market was seen before.
  EXPECT_TRUE(journal().contains("dialogs.show_market_dialog 2001"));
  sim().ticks(8);
  journal().clear();
  // The own market seen from a friend's field: the visit button takes the
  // player home and the board stays.
  host().host_config().player.owner_id = "2003";
  // From 2001, the first entry, the previous one wraps to the own id at the end, so the own market
  // is shown while the field belongs to 2003.
  ASSERT_TRUE(page("prev_btn_container"));
  ASSERT_TRUE(page("visit_button"));
  EXPECT_EQ(lines("game.back_home").size(), 1u);
  EXPECT_NE(board(), nullptr);
}

TEST_F(FriendMarketsTest, WithoutSocialRightsOnlyTheBotsFieldCanBeVisited) {
  config.host.player.can_use_social_mechanics = false;
  testing::add_friend(config.host, "-42", "Marigo camp", 3, true);
  config.host.market.friend_markets["-42"] = {testing::offer(57, 1, 1)};
  begin();
  open("2001");
  EXPECT_FALSE(prop("button_back", "visible").truthy());
  // The button can be pressed, so the missing visit comes from the check inside its handler. The
  // bot friend passes the same check and is visited.
  ASSERT_TRUE(page("visit_button"));
  EXPECT_TRUE(lines("game.visit_friend").empty());
  host().ui().close("ui_market");
  sim().tick();
  open("-42");
  EXPECT_EQ(prop("header_lbl", "caption").as_string(), "*MoraMarketTitle \"Marigo' Camp\"");
  ASSERT_TRUE(page("visit_button"));
  EXPECT_TRUE(journal().contains("game.visit_friend -42"));
}

TEST_F(FriendMarketsTest, VisitOnViewTravelsInsteadOfPaging) {
  begin();
  open();
  // Switched on after the opening, so the first window is fetched as usual and the change affects
  // just the paging that follows.
  host().ui().dispatch([&] { board()->scripting_object().call_with("set_visit_on_view", true); });
  journal().clear();
  ASSERT_TRUE(page("next_btn_container"));
  // The close runs the normal action with its event, then the dialog is requested for 2001 and the
  // field is visited.
  EXPECT_EQ(lines("fire_quest_event tutorial:close_market_dlg 1").size(), 1u);
  EXPECT_TRUE(journal().contains("dialogs.show_market_dialog 2001"));
  EXPECT_TRUE(journal().contains("game.visit_friend 2001"));
}

}  // namespace
}  // namespace moravale::market
