// The market board on the simulated host: which boxes it shows and what a
// tap on each does, captions and user info, the timer, the tutorial hooks
// and the collect animation.
#include "market/market_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "market/market_test_support.h"
#include "sim/sim_host.h"

namespace moravale::market {
namespace {

using script::Value;

// Fixture with the player's own five-slot market. Box numbers start at 1 and slot indexes at 0, so
// box_2 shows slots[1]. A test edits config before begin(); once the host runs, it changes the
// live state through host() instead.
class MarketBoardTest : public testing::MarketTest {
 protected:
  // The base SetUp must run first: it supplies the goods, the layouts and player level 10 that
  // these slots and the newspaper mark depend on. The slots are, in order, free, published offer,
  // sold offer, unpublished offer, free.
  void SetUp() override {
    MarketTest::SetUp();
    auto& m = config.host.market;
    auto published = testing::offer(57, 10, 100);
    published.published = true;
    auto sold = testing::offer(100, 2, 60);
    sold.is_buyed = true;
    // The number at the end matches type_id 900 of the marigo record in add_goods, which is where
    // the sold box gets the name Marigo and level 12.
    sold.buyer_id = "-NPC-900";
    m.slots = {sim::MarketSlotDecl{}, published, sold, testing::offer(59, 3, 9),
               sim::MarketSlotDecl{}};
    m.barn = {{"wheat", Value(5)}};
    testing::add_friend(config.host, "2001", "Hilltop");
    testing::add_friend(config.host, "2002", "Riverside");
    testing::add_friend(config.host, "2003", "Creek");
  }
  // Clearing the journal after start() keeps start-up lines out of the counts and emptiness checks
  // that follow.
  void begin() {
    start();
    journal().clear();
  }
  // Opens the board and waits out its opening animation.
  void open(std::string_view owner = "1001", bool from_newspaper = false) {
    open_board(owner, from_newspaper);
    // Eight ticks lie past the redraw that follows the opening animation: the header is still
    // unset after three ticks and is set after seven. Fewer ticks here could leave a test looking
    // at cells that are about to be rebuilt.
    sim().ticks(8);
  }
  // Null once the host has dropped the board, even if a test still holds a pointer to it.
  std::shared_ptr<sim::SimDialog> board() { return host().ui().find_dialog("ui_market"); }
  // The bar's cells by tag, "-" for an untagged filler.
  std::string cell_tags() {
    std::string out;
    for (const auto& c : w("items_scrollbar")->children()) {
      out += (out.empty() ? "" : ",") +
             (c->tag_text() == "<untagged>" ? std::string("-") : c->tag_text());
    }
    return out;
  }
  // Tells the kind of a box from the layout it was built from, then from what is visible in it.
  // Visibility is read from the widget's own property, so a visible child of a hidden parent still
  // counts as visible.
  std::string kind(std::string_view box) {
    auto cell = w(box);
    if (!cell) return "none";
    auto visible = [&](std::string_view tag) {
      auto x = cell->find_child(tag, true);
      return x && x->get("visible").truthy();
    };
    // sold_group exists only in the sold layout and box_button_gray only in the item layout, so
    // finding either tag is enough to name the layout, whatever its visibility.
    if (cell->find_child("sold_group", true)) return "sold";
    if (cell->find_child("box_button_gray", true)) {
      return visible("box_button_gray") ? "grey item"
             : visible("box_button")    ? "item"
                                        : "item without button";
    }
    // friend_price_bg is nested in add_slot_cost_widget, so it is asked first; with the order
    // reversed, a friends box whose outer group is visible too would be reported as the buy-slot
    // box.
    if (visible("friend_price_bg")) return "friends";
    if (visible("add_slot_cost_widget")) return "buy-slot";
    return "free";
  }
  // Takes the number in the tag, starting at 1. The result is false if the button is missing,
  // cannot be pressed or has no action, which is why callers assert it.
  bool tap_box(int number) { return tap("box_" + std::to_string(number), "box_button"); }
};

// On the tablet the bar is padded to an even number of cells: 5 slots and 2 extra boxes make 7, so
// one filler follows; 6 and 2 make 8 and need none; 6 and 1 make 7 again. The phone bar gets no
// filler. Without the social rights the friends box is left out.
TEST_F(MarketBoardTest, TheBarShowsOneBoxPerSlotThenTheBuySlotAndFriendsBoxes) {
  struct Row {
    const char* name;
    bool tablet;
    int slots;
    bool rights;
    std::string tags;
    std::string extra;  // the kinds after the slots
  };
  const Row rows[] = {
      {"phone, 5 slots", false, 5, true, "box_1,box_2,box_3,box_4,box_5,box_6,box_7",
       "buy-slot,friends"},
      {"tablet, 5 slots", true, 5, true, "box_1,box_2,box_3,box_4,box_5,box_6,box_7,-",
       "friends,buy-slot"},
      {"tablet, 6 slots", true, 6, true, "box_1,box_2,box_3,box_4,box_5,box_6,box_7,box_8",
       "buy-slot,friends"},
      {"tablet, 6 slots, no rights", true, 6, false, "box_1,box_2,box_3,box_4,box_5,box_6,box_7,-",
       "buy-slot"},
      {"phone, 5 slots, no rights", false, 5, false, "box_1,box_2,box_3,box_4,box_5,box_6",
       "buy-slot"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.device.is_tablet = row.tablet;
    config.host.player.can_use_social_mechanics = row.rights;
    // Growing to six appends an empty slot and shrinking drops it again, so the first three slots
    // keep their fixture contents in every row and the kinds checked below hold throughout.
    config.host.market.slots.resize(static_cast<std::size_t>(row.slots));
    begin();
    open();
    EXPECT_EQ(cell_tags(), row.tags);
    std::string extra;
    // Starts right after the slots and stops at the first missing tag. A filler has no tag, so it
    // never enters this list and is covered by cell_tags() alone.
    for (int i = row.slots + 1; w("box_" + std::to_string(i)); ++i) {
      extra += (extra.empty() ? "" : ",") + kind("box_" + std::to_string(i));
    }
    EXPECT_EQ(extra, row.extra);
    EXPECT_EQ(kind("box_1"), "free");
    EXPECT_EQ(kind("box_2"), "item");
    EXPECT_EQ(kind("box_3"), "sold");
  }
}

// Reads the offer from the cell, then changes the live slots and the player's level to show that
// the timer alone moves the marks.
TEST_F(MarketBoardTest, ItemBoxesShowTheOfferAndTheNewspaperMarkFollowsTheTimer) {
  begin();
  open();
  auto item = w("box_2");
  EXPECT_EQ(item->find_child("price_label", true)->get("caption").as_string(), "100");
  EXPECT_EQ(item->find_child("item_count", true)->get("caption").as_string(), "10");
  EXPECT_EQ(item->find_child("item_icon", true)->get("texture_name").as_string(), "wheat.png");
  EXPECT_TRUE(item->find_child("price_bg", true)->get("visible").truthy());
  EXPECT_TRUE(in("box_2", "newspaper")->get("visible").truthy()) << "published, level 10 of 5";
  EXPECT_FALSE(in("box_4", "newspaper")->get("visible").truthy());
  // The marks follow the market at every timer tick, without a redraw.
  host().market().sim_market().own_slots()[1].published = false;
  host().market().sim_market().own_slots()[3].published = true;
  // Cleared so that the update_content check covers just the tick below and not the building of
  // the bar.
  journal().clear();
  sim().tick();
  EXPECT_FALSE(in("box_2", "newspaper")->get("visible").truthy());
  EXPECT_TRUE(in("box_4", "newspaper")->get("visible").truthy());
  EXPECT_TRUE(lines("update_content").empty());
  // The mailbox record has create_level 5, so level 4 hides the mark although slot 3 is still
  // published.
  host().host_config().player.level = 4;
  sim().tick();
  EXPECT_FALSE(in("box_4", "newspaper")->get("visible").truthy()) << "below the advert level";
}

TEST_F(MarketBoardTest, AFreeBoxOpensTheSaleDialogAndABusyItemBoxTheEditPath) {
  begin();
  open();
  ASSERT_TRUE(tap_box(1));
  auto sale = host().ui().find_dialog("ui_market_sale");
  ASSERT_NE(sale, nullptr);
  EXPECT_EQ(sale->scripting_object().get("slot_idx").as_number(), 0);
  EXPECT_TRUE(sale->scripting_object().get("update_callback").is_nil()) << "only in tutorial mode";
  // The first dialog is closed and given a tick to go away before the next tap; the journal is
  // then cleared so that its creation line cannot satisfy the edit check.
  host().ui().close("ui_market_sale");
  sim().tick();
  journal().clear();
  ASSERT_TRUE(tap_box(2));
  EXPECT_TRUE(journal().contains("create ui_market_sale_edit.lua on desktop"));
  host().ui().close("ui_market_sale_edit");
  sim().tick();
  // A busy slot whose record holds nothing opens neither dialog.
  host().market().sim_market().own_slots()[3] = sim::MarketSlotDecl{};
  // Busy but without a product: the box drawn earlier still offers its button, and the tap has to
  // judge the slot as it is now.
  host().market().sim_market().own_slots()[3].busy = true;
  journal().clear();
  ASSERT_TRUE(tap_box(4));
  EXPECT_TRUE(lines("create ").empty());
}

// Follows one sold box through three states of its slot: sold, still occupied after the collect,
// and free. The box is not rebuilt in between, so it has to remember that its first tap was spent.
TEST_F(MarketBoardTest, ASoldBoxCollectsOnItsFirstTapAndOpensTheSaleDialogOnceTheSlotIsFree) {
  begin();
  open();
  ASSERT_EQ(kind("box_3"), "sold");
  EXPECT_EQ(in("box_3", "user_name")->get("caption").as_string(), "Marigo");
  EXPECT_EQ(in("box_3", "user_level")->get("caption").as_string(), "12");
  // The picture sits in the untagged child of user_photo, hence the search for an empty tag among
  // the direct children.
  EXPECT_EQ(in("box_3", "user_photo")->find_child("", false)->get("texture_name").as_string(),
            "imaginary_friend");
  EXPECT_EQ(in("box_3", "price_label")->get("caption").as_string(), "60");
  ASSERT_TRUE(tap_box(3));
  EXPECT_EQ(lines("market.receive_reward_from_buyed_slot"),
            (std::vector<std::string>{"market.receive_reward_from_buyed_slot 2"}));
  EXPECT_FALSE(lines("animation.add_animator box ").empty());
  EXPECT_FALSE(lines("animation.add_animator bg ").empty());
  // The server has not freed the slot yet: the next tap opens nothing.
  host().market().sim_market().own_slots()[2] = testing::offer(100, 2, 60);
  ASSERT_TRUE(tap_box(3));
  EXPECT_EQ(host().ui().find_dialog("ui_market_sale"), nullptr);
  EXPECT_EQ(lines("market.receive_reward_from_buyed_slot").size(), 1u);
  host().market().sim_market().own_slots()[2] = sim::MarketSlotDecl{};
  ASSERT_TRUE(tap_box(3));
  EXPECT_NE(host().ui().find_dialog("ui_market_sale"), nullptr);
  // The collect animation ends with the buyer's info hidden.
  sim().ticks(20);
  EXPECT_FALSE(in("box_3", "user_info")->get("visible").truthy());
  EXPECT_TRUE(in("box_3", "add_btn")->get("visible").truthy());
}

// Whether the first tap was spent belongs to the built cell, not to the slot, so a rebuild starts
// again with a collect.
TEST_F(MarketBoardTest, ARebuiltSoldBoxTakesItsFirstTapAsACollectAgain) {
  begin();
  open();
  ASSERT_TRUE(tap_box(3));
  // Puts the sold record back from config, since the collect may have changed the live slot.
  // Without it the rebuilt cell might not be a sold box at all.
  host().market().sim_market().own_slots()[2] = config.host.market.slots[2];
  host().ui().dispatch([&] { w("items_scrollbar")->update_content(); });
  ASSERT_TRUE(tap_box(3));
  EXPECT_EQ(lines("market.receive_reward_from_buyed_slot 2").size(), 2u);
}

// Each field is checked by type and not converted: the string \"57\" does not become product 57,
// and a price of true shows as 0. Every rejected field leaves a line in the journal naming the
// type found and the type wanted.
TEST_F(MarketBoardTest, ASlotRecordFieldOfTheWrongTypeCountsAsAbsent) {
  auto record = script::Table::make();
  record->set("product_id", Value("57"));
  record->set("count", Value(3));
  record->set("price", Value(true));
  // A non-empty string would pass a plain truth test and turn the box into a sold one; the grey
  // item expected below shows that just a boolean counts.
  record->set("is_buyed", Value("yes"));
  sim::MarketSlotDecl odd;
  odd.record = Value(record);
  config.host.market.friend_markets["2001"] = {odd};
  begin();
  open("2001");
  EXPECT_EQ(kind("box_1"), "grey item") << "no product id: unavailable, not sold";
  EXPECT_EQ(
      in("box_1", "box_button_gray")->find_child("price_label", true)->get("caption").as_string(),
      "0");
  EXPECT_TRUE(journal().contains(
      "print [ui_market] slot record field product_id is a string, not a number"));
  EXPECT_TRUE(journal().contains(
      "print [ui_market] slot record field is_buyed is a string, not a boolean"));
  EXPECT_TRUE(
      journal().contains("print [ui_market] slot record field price is a boolean, not a number"));
}

// The first tap shows a tooltip and pulses the button, and the second one in a row buys. A tap on
// another box in between cancels the pending confirmation.
TEST_F(MarketBoardTest, TheBuySlotBoxTakesTwoConsecutiveTaps) {
  begin();
  open();
  EXPECT_EQ(in("box_6", "acorn_price_label")->get("caption").as_string(), "20");
  ASSERT_TRUE(tap_box(6));
  EXPECT_TRUE(journal().contains("show_tooltip Tap to confirm at 50,20") ||
              !lines("show_tooltip Tap to confirm").empty());
  EXPECT_FALSE(
      lines("animation.add_animator box_button sequency(scale 1>0.90909090909091 0.5").empty());
  // A tap on another box arms the confirmation again.
  ASSERT_TRUE(tap_box(1));
  host().ui().close("ui_market_sale");
  sim().tick();
  ASSERT_TRUE(tap_box(6));
  // The journal has not been cleared since the board opened, so the two tooltips are the one from
  // the very first tap and the one after box 1 was tapped. No purchase has been tried up to here.
  EXPECT_EQ(lines("show_tooltip Tap to confirm").size(), 2u);
  EXPECT_TRUE(lines("market.try_to_add_slot").empty());
  ASSERT_TRUE(tap_box(6));
  EXPECT_EQ(lines("market.try_to_add_slot"),
            (std::vector<std::string>{"market.try_to_add_slot for 20 gold"}));
  // Short of gold: the host's dialog with the slot's price.
  host().host_config().rewards["gold"] = 5;
  ASSERT_TRUE(tap_box(6));
  ASSERT_TRUE(tap_box(6));
  EXPECT_TRUE(journal().contains("dialogs.show_not_enought_gold_dialog 20"));
}

// Here two taps give two purchases, where the confirmed path gives one.
TEST_F(MarketBoardTest, WithoutConfirmEnabledEveryBuySlotTapBuys) {
  auto& free_box = config.host.layouts["ui_market_free_box_item"].widgets;
  for (auto& d : free_box) {
    // Drops confirm_enabled from the layout but keeps the widget itself, so the setting is absent
    // rather than false. This must happen before begin() starts the host with the layouts.
    if (d.tag == "confirm") d.props.clear();
  }
  begin();
  open();
  ASSERT_TRUE(tap_box(6));
  ASSERT_TRUE(tap_box(6));
  EXPECT_EQ(lines("market.try_to_add_slot").size(), 2u);
}

// The label is the number needed minus the friends the player has, but at least 1: 5 - 3 gives +2,
// while 5 - 7 and 3 - 3 would give -2 and 0 and both show +1.
TEST_F(MarketBoardTest, TheFriendsBoxCountsTheFriendsStillNeeded) {
  struct Row {
    double needed;
    int friends;
    std::string label;
  };
  const Row rows[] = {{5, 3, "+2"}, {5, 7, "+1"}, {3, 3, "+1"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    config.host.market.count_friends_to_unlock = row.needed;
    // Drops the three friends that SetUp adds, which would otherwise be counted on top of the
    // row's own.
    config.host.social = {};
    for (int i = 0; i < row.friends; ++i)
      testing::add_friend(config.host, std::to_string(3000 + i), "F");
    begin();
    open();
    EXPECT_EQ(in("box_7", "friend_price_label")->get("caption").as_string(), row.label);
  }
  // The host and board of the last row are still running after the loop, so this tap lands on a
  // friends box that shows +1.
  ASSERT_TRUE(tap_box(7));
  EXPECT_TRUE(journal().contains("dialogs.show_invite_friends_dialog invite_friend_market"));
}

TEST_F(MarketBoardTest, HeaderUserInfoAndMoneyLabelsOfTheMarketShown) {
  // The service's name differs from the friend record's \"Hilltop\" on purpose of the checks
  // below: the header shows the friend record's name and the user info shows the service's.
  config.host.market.player_infos["2001"] = Value([] {
    auto t = script::Table::make();
    t->set("farm_name", Value("Hilltop farm"));
    return t;
  }());
  config.host.rewards = {{"gold", 1500}, {"coins", 1234567}};
  begin();
  open();
  EXPECT_EQ(prop("header_lbl", "caption").as_string(), "*MoraMyMarket");
  EXPECT_EQ(prop("header_lbl_copy", "caption").as_string(), "*MoraMyMarket");
  EXPECT_EQ(prop("shell_count_label", "caption").as_string(), "1,234,567");
  EXPECT_EQ(prop("acorn_count_label", "caption").as_string(), "1,500");
  EXPECT_FALSE(in("user_info", "visit_button")->get("visible").truthy()) << "on the owner's field";
  host().ui().close("ui_market");
  sim().tick();

  open("2001");
  EXPECT_EQ(prop("header_lbl", "caption").as_string(), "*MoraMarketTitle \"Hilltop\"");
  EXPECT_TRUE(in("user_info", "visit_button")->get("visible").truthy());
  EXPECT_EQ(in("user_info", "user_photo")->get("item_id").as_string(), "2001");
  EXPECT_EQ(in("user_info", "user_photo")->get("reset_avatar_widget").as_string(),
            "http://avatars/2001");
  EXPECT_EQ(in("user_info", "user_level")->get("caption").as_string(), "7");
  EXPECT_FALSE(in("user_info", "important")->get("visible").truthy());
  EXPECT_EQ(in("user_info", "user_name")->get("caption").as_string(), "Hilltop farm")
      << "from the player info service";
  // The money labels follow the money controller's notifications.
  host().host_config().rewards["gold"] = 2500;
  host().ui().dispatch([&] {
    board()->scripting_object().call_with("notify_callback", "kel_money_controller_provider_id",
                                          "kel_money_controller_increase_gold");
  });
  EXPECT_EQ(prop("acorn_count_label", "caption").as_string(), "2,500");
}

// The user record has no level, so the level shows as ? and the star is hidden. The default avatar
// makes the board ask the service, whose answer takes two ticks and is in well before open()
// returns.
TEST_F(MarketBoardTest, AStrangerWithADefaultAvatarIsAskedForOfThePlayerInfoService) {
  auto user = script::Table::make();
  user->set("first_name", Value("Sam"));
  user->set("avatar_url", Value("default_avatar"));
  config.host.social.users["5005"] = Value(user);
  auto info = script::Table::make();
  info->set("avatar_url", Value("http://avatars/5005"));
  config.host.market.player_infos["5005"] = Value(info);
  config.host.market.player_info_ticks = 2;
  begin();
  open("5005", true);
  EXPECT_EQ(in("user_info", "user_level")->get("caption").as_string(), "?");
  EXPECT_FALSE(in("user_info", "star_image")->get("visible").truthy());
  EXPECT_EQ(in("user_info", "user_photo")->get("reset_avatar_widget").as_string(),
            "http://avatars/5005");
  // Neither the user record nor the service's answer has a farm name, and the first name Sam is
  // not used in its place.
  EXPECT_EQ(in("user_info", "user_name")->get("caption").as_string(), "Glacier park")
      << "no farm name in the answer";
  EXPECT_EQ(prop("header_lbl", "caption").as_string(), "*MoraMarketTitle \"Glacier park\"");
  // Answers that arrive after the board closed touch nothing.
  host().host_config().market.player_infos["5005"].as_table()->set("farm_name", Value("Late"));
  // Setting the owner again starts a new request. The board closes before the two ticks are over,
  // and the three ticks that follow carry the answer past the close.
  host().ui().dispatch(
      [&] { board()->scripting_object().call_with("set_market_owner_id", "5005"); });
  host().ui().close("ui_market");
  sim().ticks(3);
  EXPECT_TRUE(lines("error:").empty());
}

// Each sold cell asks twice, for photo and name, so three buildings of the bar give 6 answers. The
// first cell is gone when its answers come, which leaves 2 photo updates instead of 3.
TEST_F(MarketBoardTest, APlayerInfoAnswerForACellThatIsGoneTouchesNothing) {
  auto user = script::Table::make();
  user->set("avatar_url", Value("default_avatar"));
  config.host.social.users["5005"] = Value(user);
  auto info = script::Table::make();
  info->set("avatar_url", Value("http://avatars/5005"));
  config.host.market.player_infos["5005"] = Value(info);
  config.host.market.player_info_ticks = 2;
  config.host.market.slots[2].buyer_id = "5005";
  begin();
  // open_board() is used without waiting, because open() would run the ticks in which the first
  // cells get their answers and nothing would be left pending.
  open_board("1001");
  // The bar is rebuilt before the answers for its first cells arrive; the
  // redraw after the opening animation builds it a third time.
  host().ui().dispatch([&] { w("items_scrollbar")->update_content(); });
  sim().ticks(8);
  EXPECT_EQ(lines("player_info_manager answers 5005").size(), 6u)
      << "photo and name, for three cells";
  EXPECT_EQ(lines("set user_photo.reset_avatar_widget = http://avatars/5005").size(), 2u)
      << "not for the first cell, which was gone";
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(MarketBoardTest, AMissingOwnerShowsTheOwnMarket) {
  begin();
  host().ui().dispatch([&] {
    // Creating the dialog directly bypasses open_board(), so no owner is handed over and the board
    // has to fall back by itself. A buy-slot box straight after five slots shows that it chose the
    // player's own market.
    auto d = host().ui().create_dialog(host().ui().desktop(), "ui_market.lua");
    d->do_modal();
  });
  sim().ticks(8);
  EXPECT_TRUE(
      journal().contains("print [ui_market] no user_from_mailbox: the player's own market"));
  EXPECT_EQ(kind("box_6"), "buy-slot");
}

// With owner_id 2001 the player stands on a friend's field. The tap goes home at once but leaves
// the edit dialog to the next timer tick. Slot 0 is used because an index of 0 could be mistaken
// for no pending slot.
TEST_F(MarketBoardTest, EditFromAwayTakesThePlayerHomeAndOpensTheEditPathOnTheTimer) {
  config.host.player.owner_id = "2001";
  config.host.market.slots[0] = testing::offer(57, 1, 10);
  begin();
  // The own market seen from a friend's field comes with the fetch.
  open("1001");
  EXPECT_EQ(kind("box_1"), "item");
  journal().clear();
  ASSERT_TRUE(tap_box(1));
  EXPECT_TRUE(journal().contains("game.back_home"));
  EXPECT_TRUE(lines("create ui_market_sale_edit.lua on").empty());
  sim().tick();
  EXPECT_EQ(lines("create ui_market_sale_edit.lua on").size(), 1u)
      << "slot 0 is a slot like any other";
  // A second tick must not open the dialog again: the pending slot is used up by the first.
  sim().tick();
  EXPECT_EQ(lines("create ui_market_sale_edit.lua on").size(), 1u);
}

// The header has no caption until the redraw, so it serves as the sign that the redraw has run:
// not within three ticks, but by the seventh.
TEST_F(MarketBoardTest, TheRedrawWaitsForTheOpeningAnimation) {
  begin();
  open_board("1001");
  EXPECT_TRUE(prop("header_lbl", "caption").is_nil());
  sim().ticks(3);
  EXPECT_TRUE(prop("header_lbl", "caption").is_nil());
  sim().ticks(4);
  EXPECT_EQ(prop("header_lbl", "caption").as_string(), "*MoraMyMarket");
}

// Covers the own market, where the extra boxes answer with the unavailable tooltip, and then a
// bot's market, where the first offer can be bought and the second cannot be pressed.
TEST_F(MarketBoardTest, TutorialModeAllowsOnlyTheFirstItemBoxAndFiresItsEvents) {
  config.host.tutorial_mode = true;
  testing::add_friend(config.host, "-42", "Marigo camp", 3, true);
  auto bot = std::vector<sim::MarketSlotDecl>{testing::offer(57, 2, 20), testing::offer(59, 1, 3)};
  config.host.market.friend_markets["-42"] = bot;
  begin();
  open("1001");
  // Once per building of the first cell: the bar builds its cells when it
  // is created and once more in tutorial mode.
  EXPECT_EQ(lines("fire_quest_event tutorial:box_created 1").size(), 2u);
  // The layout declares an area of 600 by 150; an empty one leaves the bar nothing to scroll.
  auto area = host::rect_of(prop("items_scrollbar", "scroll_area"));
  EXPECT_EQ(area->w, 0);
  EXPECT_EQ(area->h, 0);
  ASSERT_TRUE(tap_box(6));
  EXPECT_FALSE(lines("show_unavailable_tooltip at").empty());
  // show_unavailable_tooltip does not begin with show_tooltip, so this check is not tripped by the
  // line expected above it. It proves that the purchase confirmation never appeared.
  EXPECT_TRUE(lines("show_tooltip").empty());
  ASSERT_TRUE(tap_box(7));
  EXPECT_EQ(lines("show_unavailable_tooltip at").size(), 2u);
  EXPECT_TRUE(lines("dialogs.show_invite_friends_dialog").empty());
  host().ui().dispatch([&] { board()->scripting_object().call("on_close_button_action"); });
  sim().tick();
  EXPECT_EQ(lines("fire_quest_event tutorial:close_market_dlg 1").size(), 1u);

  open("-42");
  sim().ticks(2);
  EXPECT_TRUE(in("box_1", "box_button")->pressable());
  EXPECT_FALSE(in("box_2", "box_button")->pressable());
  ASSERT_TRUE(tap_box(1));
  EXPECT_EQ(lines("fire_quest_event tutorial:buy_button_pressed 1").size(), 1u) << "at once";
  EXPECT_EQ(lines("market.buy_friend_slot 0 of -42").size(), 1u);
}

TEST_F(MarketBoardTest, TheCloseButtonFiresItsEventAlsoOnAClosedBoard) {
  begin();
  open();
  // Keeps the board object alive, so that its script can be called after the first close has ended
  // the dialog.
  auto d = board();
  // Two closes before the host destroys the board: one end, two events.
  host().ui().dispatch([&] {
    d->scripting_object().call("on_close_button_action");
    d->scripting_object().call("on_close_button_action");
  });
  EXPECT_EQ(lines("fire_quest_event tutorial:close_market_dlg 1").size(), 2u);
  EXPECT_EQ(lines("end_dialog ui_market").size(), 1u);
  EXPECT_EQ(board(), nullptr);
  EXPECT_TRUE(lines("error:").empty());
}

// Calls these functions directly, since no tap on the board leads to them.
TEST_F(MarketBoardTest, TheHelpersNothingCallsWork) {
  EXPECT_EQ(get_first_pair_words("  big red barn"),
            (std::pair<std::string, std::string>{"big", "red"}));
  EXPECT_EQ(get_first_pair_words("one"), (std::pair<std::string, std::string>{"one", ""}));
  EXPECT_EQ(get_first_pair_words(""), (std::pair<std::string, std::string>{"", ""}));
  EXPECT_EQ(get_first_pair_words(" "), (std::pair<std::string, std::string>{"", ""}))
      << "a single blank is not skipped, and ends the word";
  begin();
  open();
  script::Env& env = board()->scripting_object();
  host().ui().dispatch([&] {
    w("items_scrollbar")->set("scroll_pos", host::to_value(host::Point{30, 0}));
    env.call_with("save_sroll_position", "items_scrollbar");
    // Moves the bar away from the saved position, so that reading 30 afterwards proves the restore
    // and not merely an untouched value.
    w("items_scrollbar")->set("scroll_pos", host::to_value(host::Point{0, 0}));
    env.call_with("set_scroll_position", "items_scrollbar");
  });
  EXPECT_EQ(host::point_of(prop("items_scrollbar", "scroll_pos"))->x, 30);
  EXPECT_EQ(env.call("is_slot_info_received")->as_bool(), true);
  // No tick runs after the owner changes, so the slots of the new market cannot have arrived and
  // the received flag has to be false again.
  env.call_with("set_market_owner_id", "2009");
  EXPECT_EQ(env.call("is_slot_info_received")->as_bool(), false);
  EXPECT_EQ(env.call("get_market_owner_id")->as_string(), "2009");
  EXPECT_EQ(env.call("get_tutorial_flag")->as_bool(), false);
  env.call("dump_market_content");
  EXPECT_TRUE(journal().contains("print [ui_market] slot 0: no record"));
}

}  // namespace
}  // namespace moravale::market
