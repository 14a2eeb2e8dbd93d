// The newspaper and its offer of the day: the ads checked, ordered and
// fingerprinted; the kept copy or the server; cells, seen marks, the
// refresh lock and the close procedure; the offer's price, cell, end,
// refresh and purchase, also when the newspaper has gone meanwhile.
#include "market/newspaper_dialog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "market/newspaper_ads.h"
#include "market/offer_of_day.h"
#include "market/shed_test_support.h"
#include "sim/json_value.h"
#include "sim/market/shed_host.h"

namespace moravale::market {
namespace {

using nlohmann::json;
using script::Value;

// Checks the newspaper in two ways: the ad sorting, the fingerprint and the discount are called
// directly as plain functions, and the dialog runs inside a simulated host. A dialog test fills
// `config`, calls `begin()` to start a host from it, opens the dialog, and advances ticks so that
// scheduled commands can complete. Results are read from the host's journal and from the widgets.
// Order matters: settings for a run go into `config` before `begin()`, and the journal is cleared
// where only later actions should count. Times are offsets from `kNow`.
constexpr double kNow = 1767225600;

NewspaperAd ad(std::string id, double item) {
  NewspaperAd a;
  a.id = std::move(id);
  a.item_id = item;
  a.count = 1;
  a.price = 1;
  return a;
}

// Joins the ids with single spaces so that a whole order compares as one string. An ad without an
// id prints as "-", which keeps its position visible in the expected text.
std::string ids(const std::vector<NewspaperAd>& ads) {
  std::string out;
  for (const NewspaperAd& a : ads) out += (out.empty() ? "" : " ") + a.id.value_or("-");
  return out;
}

// The head of the list takes one ad per product, products with fewer ads first, and the remaining
// ads follow. In the first case the counts are B 1, A 2, C 3, hence B1 A2 C1 at the head. A2
// precedes A1 because the expected order is that of ads trading places: B1 swaps with A1, which
// then lies behind A2, and C1 swaps with A1 after that.
TEST(NewspaperAds, EveryProductShowsOnceFirstTheFewestAdsFirst) {
  struct Case {
    std::vector<NewspaperAd> ads;
    const char* order;
  };
  NewspaperAd no_id;
  no_id.item_id = 1;
  const Case cases[] = {
      // A1 A2 B1 C1 C2 C3 becomes B1 A2 C1 A1 C2 C3.
      {{ad("A1", 1), ad("A2", 1), ad("B1", 2), ad("C1", 3), ad("C2", 3), ad("C3", 3)},
       "B1 A2 C1 A1 C2 C3"},
      {{ad("A1", 1), ad("A2", 1), ad("A3", 1)}, "A1 A2 A3"},
      // An entry that is no ad keeps its place and is passed over.
      {{no_id, ad("A1", 1), ad("A2", 1), ad("B1", 2)}, "- B1 A2 A1"},
      {{}, ""},
  };
  // Each case is copied, since `sort_ads_info` reorders the vector in place and the table is
  // const.
  for (Case c : cases) {
    sort_ads_info(c.ads);
    EXPECT_EQ(ids(c.ads), c.order);
  }
}

// Positions count from 1 and belong to the list, not to the ads printed: an ad without an id is
// left out but still uses up its number, so 42 stays "[2]" behind it. The blank after each entry
// is part of the text and so of the checksum.
TEST(NewspaperAds, TheFingerprintListsTheAdsInListOrder) {
  NewspaperAd no_id;
  EXPECT_EQ(ads_fingerprint_text({ad("17", 1), ad("42", 2)}), "[1] = 17 [2] = 42 ");
  EXPECT_EQ(ads_fingerprint_text({no_id, ad("42", 2)}), "[2] = 42 ");
  EXPECT_EQ(ads_fingerprint_text({}), "");
  // The host's checksum is the standard CRC-32.
  EXPECT_EQ(sim::crc32_of("123456789"), 0xCBF43926u);
  // An empty ad list gives an empty text, whose fingerprint is therefore 0.
  EXPECT_EQ(sim::crc32_of(""), 0u);
}

// The rounding applies to the discounted price, not to the discount: 25 less 30% is 17.5 and
// becomes 18, 45 less 25% is 33.75 and becomes 34. A price of 1 at half off is 0.5 and still costs
// 1.
TEST(OfferOfTheDay, ThePriceRoundsAHalfUpAfterTheDiscount) {
  struct Case {
    double old_price, sale, price;
  };
  const Case cases[] = {{30, 30, 21}, {25, 30, 18}, {45, 25, 34}, {30, 0, 30}, {1, 50, 1}};
  for (const Case& c : cases) EXPECT_EQ(discounted_price(c.old_price, c.sale), c.price);
}

// Fixture with one material, a half-full barn, 100 gold and three ads as defaults. A test
// overrides what it needs through `config`, `answer()` or `offer()` and then calls `begin()`.
// Calling `begin()` again within a test starts a fresh run whose journal holds nothing of the run
// before.
class NewspaperTest : public testing::ShedTest {
 protected:
  void SetUp() override {
    ShedTest::SetUp();
    auto& h = config.host;
    // The offer names its material by number, 120, while the journal shows the name "nails". At 3
    // gold apiece the default offer of 10 costs 30 before the discount.
    h.object_infos["nails"] = Value(testing::params({{"type_name", Value("nails")},
                                                     {"type_id", Value(120)},
                                                     {"shop_image_path", Value("nails.png")},
                                                     {"shed_department", Value("barn")},
                                                     {"price_in_gold", Value(3)}}));
    // Leaves room for 50 more, so the 10 nails of the default offer fit unless a test raises the
    // stored quantity.
    h.npc.barn_capacity = {{"barn", 100}};
    h.npc.barn_quantity = {{"barn", 50}};
    h.rewards["gold"] = 100;
    // Product 57 has two ads and 58 has one, so the server's order 1 2 3 is shown as 3 2 1. The
    // next update lies 600 seconds after `kNow`, which keeps the stored copy valid when a test
    // reopens the dialog.
    answer(R"([{"name": "newspaper_ads", "data": {"next_update_time": 1767226200, "ads": [
      {"id": 1, "user_id": "2001", "product": {"item_id": 57, "count": 5, "price": 20}},
      {"id": 2, "user_id": "2002", "product": {"item_id": 57, "count": 6, "price": 24}},
      {"id": 3, "user_id": "2003", "product": {"item_id": 58, "count": 2, "price": 9}}]}}])");
    h.shed.material_offer_created_at = 500;
  }
  // Replaces the prepared answers with this single one, given both as parsed values and as text.
  // The text is also what a test can plant in the preferences as a kept copy. The argument must be
  // valid JSON, or the parse throws.
  void answer(const std::string& text) {
    sim::NewspaperAnswerDecl a;
    const json j = json::parse(text);
    a.responses = sim::from_json(j);
    a.text = j.dump();
    config.host.shed.newspaper_answers = {a};
  }
  // Sets promotions holding one material offer; the defaults are 30% off, not yet bought, ending
  // an hour after `kNow`. A `state` of 1 marks it as bought. Call it before `begin()`.
  void offer(double sale = 30, double state = 0, double end = kNow + 3600) {
    config.host.shed.promotions = sim::from_json(
        json{{"materials",
              {{"offers",
                json::array(
                    {{{"item_id", 120}, {"count", 10}, {"sale_percent", sale}, {"state", state}}})},
               {"offer_time_end", end}}}});
  }
  std::shared_ptr<sim::SimDialog> open_news() { return open("ui_mailbox_dlg.lua"); }
  // The layouts built into the table's cells, in order.
  std::string cells() {
    std::string out;
    auto table = w("table");
    for (const auto& c : table->children()) {
      std::string kind = c->tag_text();
      // `rfind(k, 0) == 0` tests whether the tag starts with `k`, so "adv_cell_1" and "adv_cell_2"
      // both read "adv_cell". A tag matching none of the three is printed whole and so stands out
      // in a failed comparison.
      for (const char* k : {"adv_cell", "newspaper_offer_container", "newspaper_waiting_container"})
        if (kind.rfind(k, 0) == 0) kind = k;
      if (kind == "<untagged>") kind = "empty";
      out += (out.empty() ? "" : ",") + kind;
    }
    return out;
  }
  // Counts the requests since the journal was last emptied, whether they came from an opening, the
  // refresh button or a retry.
  std::size_t sent() { return lines("schedule tolv_newspaper_get_ads_command").size(); }
  // Positions count from 1 in the shown order, not the server's. A failed ASSERT here leaves this
  // helper only; the calling test runs on.
  void tap_ad(int position) {
    ASSERT_TRUE(tap("adv_cell_" + std::to_string(position), "touch_me", "release_action"));
  }
};

TEST_F(NewspaperTest, BelowLevelThreeTheMessageShowsAndNothingIsFetched) {
  config.host.player.level = 2;
  begin();
  open_news();
  EXPECT_TRUE(journal().contains(
      "strings.load *TolvMailboxNotAvailable -> Mailbox is available on %d level"));
  EXPECT_EQ(lines("create ui_message_box.lua").size(), 1u);
  EXPECT_TRUE(journal().contains("delay_destroy_dialog ui_mailbox_dlg"));
  EXPECT_EQ(sent(), 0u);
  EXPECT_TRUE(lines("load_content ui_mailbox_dlg").empty());
}

TEST_F(NewspaperTest, TheFirstOpeningFetchesShowsStubsAndKeepsTheAnswerForThePlayer) {
  begin();
  open_news();
  EXPECT_EQ(sent(), 1u);
  // Eight waiting stubs fill the table until the answer arrives a tick or so later.
  EXPECT_EQ(w("table")->children().size(), 8u);
  sim().ticks(2);
  EXPECT_EQ(cells(), "adv_cell,adv_cell,adv_cell,empty") << "three ads: four cells";
  EXPECT_EQ(lines("preferences.set_int newspaper next_update_1001 1767226200").size(), 1u);
  EXPECT_EQ(lines("preferences.set_string newspaper dump_1001 ").size(), 1u);
  EXPECT_EQ(lines("preferences.set_string settings newspaper_ads_hash").size(), 1u);
  // The fingerprint lists the ads as the server sent them, 1 2 3, although the cells show them as
  // 3 2 1. Taking it after the sorting would change the checksum.
  EXPECT_EQ(host().preferences()["settings"]["newspaper_ads_hash"].to_text(),
            std::to_string(sim::crc32_of("[1] = 1 [2] = 2 [3] = 3 ")));
  // The product with one ad first.
  EXPECT_EQ(in("adv_cell_1", "item_amount_label")->get("caption").to_text(), "x2");
}

// The copy counts only while now is strictly before the next update, so an offset of 0 already
// fetches. A dump time 60 seconds ahead of now means the clock has gone back; the copy is then
// refused although its next update is still to come.
TEST_F(NewspaperTest, TheKeptCopyIsUsedUntilItsNextUpdate) {
  struct Case {
    const char* name;
    double next_update_offset;
    double dump_time_offset;
    bool fetches;
  };
  const Case cases[] = {
      {"before the next update", 600, 0, false},
      {"at the next update", 0, 0, true},
      {"dumped after now", 600, 60, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    begin();
    // The copy must be planted between `begin()`, which creates the host with its preferences, and
    // the opening, which reads them.
    auto& prefs = host().preferences()["newspaper"];
    prefs["dump_1001"] = Value(config.host.shed.newspaper_answers[0].text.value());
    prefs["next_update_1001"] = Value(kNow + c.next_update_offset);
    prefs["dump_time_1001"] = Value(kNow + c.dump_time_offset);
    open_news();
    EXPECT_EQ(sent(), c.fetches ? 1u : 0u);
    sim().tick();
    if (!c.fetches) {
      EXPECT_EQ(cells(), "adv_cell,adv_cell,adv_cell,empty");
    }
  }
}

// Both times are valid here, so the broken text alone causes the request.
TEST_F(NewspaperTest, AKeptCopyThatDoesNotParseIsFetchedAgain) {
  begin();
  auto& prefs = host().preferences()["newspaper"];
  prefs["dump_1001"] = Value("[{\"name\": ");
  prefs["next_update_1001"] = Value(kNow + 600);
  prefs["dump_time_1001"] = Value(kNow);
  open_news();
  EXPECT_EQ(lines("devlog ads_data parse ERROR").size(), 1u);
  EXPECT_EQ(sent(), 1u);
}

// The cases go one level deeper each time: the answer itself, its type, its first element, that
// element's data, the data's type, the type of the ads. An absent answer goes to the developer
// log, the malformed ones to the error log. With nothing written to the preferences, a bad answer
// cannot become the kept copy.
TEST_F(NewspaperTest, AnAnswerFailingValidationLeavesThePreferencesAndTheStubs) {
  struct Case {
    const char* responses;
    const char* log;
  };
  const Case cases[] = {
      {"null", "devlog newspaper: check_valid_newspaper_data: responses is nil "},
      {"5", "errlog newspaper: check_valid_newspaper_data: responses is not table "},
      {"[]", "errlog newspaper: check_valid_newspaper_data: responses doesn't have first element "},
      {R"([{"name": "newspaper_ads"}])",
       "errlog newspaper: check_valid_newspaper_data: responses doesn't have data "},
      {R"([{"name": "newspaper_ads", "data": 3}])",
       "errlog newspaper: check_valid_newspaper_data: responses data is not table "},
      {R"([{"name": "newspaper_ads", "data": {"ads": "none"}}])",
       "errlog newspaper: check_valid_newspaper_data: responses ads is not table "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.responses);
    answer(c.responses);
    begin();
    open_news();
    sim().ticks(3);
    EXPECT_TRUE(journal().contains(c.log));
    EXPECT_TRUE(lines("preferences.set_").empty());
    EXPECT_EQ(cells(),
              "newspaper_waiting_container,newspaper_waiting_container,"
              "newspaper_waiting_container,newspaper_waiting_container,"
              "newspaper_waiting_container,newspaper_waiting_container,"
              "newspaper_waiting_container,newspaper_waiting_container");
  }
}

// Storing and showing are decided separately. An answer under another name with a numeric update
// time is stored, but the eight stubs stay. One with the right name and "soon" as its time is
// shown, here as an empty list, but not stored.
TEST_F(NewspaperTest, AnswersOfAnotherNameOrWithoutScheduleAreNotTakenOrKept) {
  answer(R"([{"name": "other", "data": {"next_update_time": 1767226200, "ads": []}}])");
  begin();
  open_news();
  sim().ticks(3);
  EXPECT_EQ(lines("preferences.set_string newspaper dump_1001").size(), 1u) << "stored, not taken";
  EXPECT_EQ(w("table")->children().size(), 8u);
  answer(R"([{"name": "newspaper_ads", "data": {"next_update_time": "soon", "ads": []}}])");
  begin();
  open_news();
  sim().ticks(3);
  EXPECT_TRUE(lines("preferences.set_string newspaper dump_").empty());
  EXPECT_TRUE(lines("preferences.set_int newspaper next_update_").empty());
  EXPECT_EQ(cells(), "") << "an empty list without offer has no cells";
}

TEST_F(NewspaperTest, AnAnswerAfterTheNewspaperHasGoneIsNeitherStoredNorShown) {
  begin();
  open_news();
  ASSERT_TRUE(host().ui().close("ui_mailbox_dlg"));
  sim().ticks(3);
  EXPECT_TRUE(journal().contains("command tolv_newspaper_get_ads_command complete"));
  EXPECT_TRUE(lines("preferences.set_").empty());
  open_news();
  EXPECT_EQ(sent(), 2u) << "the next opening fetches again";
}

// The five products differ, so the ads keep their order and cell numbers match positions. Ads 1
// and 2 have unusable photo data and still show; ad 4 has a count that is no number and "junk" is
// no record, so their cells are hidden. The photo in ad 3 is a JSON text inside a JSON text, from
// which "p.jpg" is taken. Ad 2 also asks for help, yet gets no mark.
TEST_F(NewspaperTest, BadAdsAreHiddenOrShownWithoutPhoto) {
  answer(R"([{"name": "newspaper_ads", "data": {"next_update_time": 1767226200, "ads": [
    {"id": 1, "user_id": 2001, "data": "{not json", "product": {"item_id": 57, "count": 5, "price": 20}},
    {"id": 2, "user_id": "2002", "data": "{\"photo\": 7, \"need_help\": true}", "product": {"item_id": 58, "count": 6, "price": 24}},
    {"id": 3, "user_id": "2003", "data": "{\"photo\": \"{\\\"photo\\\": \\\"p.jpg\\\"}\", \"need_help\": true}", "product": {"item_id": 59, "count": 2, "price": 9}},
    {"id": 4, "user_id": "2004", "product": {"item_id": 60, "count": "two", "price": 9}},
    "junk"]}}])");
  begin();
  open_news();
  sim().ticks(3);
  EXPECT_TRUE(journal().contains("print [ui_mailbox_dlg] ad 1: its data is no JSON record"));
  EXPECT_EQ(lines("set user_photo.reset_avatar_widget").size(), 1u);
  EXPECT_TRUE(journal().contains("set user_photo.reset_avatar_widget = p.jpg"));
  EXPECT_EQ(lines("set exclamation_mark.visible = true").size(), 1u) << "only with a photo";
  EXPECT_TRUE(journal().contains("set adv_cell_4.visible = false"));
  EXPECT_TRUE(journal().contains("set adv_cell_5.visible = false"));
}

TEST_F(NewspaperTest, AnOpenedAdOpensTheMarketClosesAndIsCheckedNextTime) {
  begin();
  open_news();
  sim().ticks(2);
  journal().clear();
  tap_ad(2);
  EXPECT_TRUE(journal().contains("dialogs.show_market_dialog 2002")) << "the order: 3 2 1";
  EXPECT_TRUE(journal().contains("fire_quest_event tutorial:on_ad_clicked 1"));
  EXPECT_TRUE(journal().contains("delay_destroy_dialog ui_mailbox_dlg"));
  ASSERT_TRUE(host().ui().close("ui_market"));
  sim().tick();
  // The stored answer is still valid, so the same order 3 2 1 returns and the check mark can be
  // looked for at the same position.
  open_news();
  sim().tick();
  EXPECT_TRUE(in("adv_cell_2", "check")->get("visible").truthy());
  EXPECT_FALSE(in("adv_cell_1", "check")->get("visible").truthy());
}

TEST_F(NewspaperTest, AnAdTappedInTutorialModeOnlyShowsTheTooltip) {
  config.host.tutorial_mode = true;
  begin();
  open_news();
  sim().ticks(2);
  journal().clear();
  tap_ad(1);
  EXPECT_EQ(lines("show_unavailable_tooltip").size(), 1u);
  EXPECT_TRUE(lines("dialogs.show_market_dialog").empty());
  EXPECT_TRUE(lines("fire_quest_event").empty());
  EXPECT_TRUE(lines("delay_destroy_dialog").empty());
  EXPECT_FALSE(layer().game().selected_item_ids.has_value());
}

// The button fetches although the kept copy is valid for ten minutes. A tick is a twentieth of a
// second: 5 seconds pass while the dialog is closed and 16 after reopening, 21 in all, just past
// the lock of 20.
TEST_F(NewspaperTest, TheRefreshButtonHidesForTwentySecondsAlsoAcrossOpenings) {
  begin();
  open_news();
  sim().ticks(2);
  ASSERT_TRUE(press("refresh_button"));
  EXPECT_EQ(sent(), 2u);
  sim().tick();
  EXPECT_FALSE(w("refresh_button")->get("visible").truthy());
  EXPECT_TRUE(w("refresh_timer_label")->get("visible").truthy());
  EXPECT_EQ(w("refresh_timer_label")->get("caption").to_text(), "Update after 00:00:20");
  ASSERT_TRUE(host().ui().close("ui_mailbox_dlg"));
  sim().ticks(100);  // 5 s
  open_news();
  sim().tick();
  EXPECT_FALSE(w("refresh_button")->get("visible").truthy()) << "the lock is a preference";
  sim().ticks(320);  // 16 s more
  EXPECT_TRUE(w("refresh_button")->get("visible").truthy());
  EXPECT_FALSE(w("refresh_timer_label")->get("visible").truthy());
}

TEST_F(NewspaperTest, AFailedFetchClosesOutsideTheTutorialAndOffersARetryInIt) {
  config.host.commands["tolv_newspaper_get_ads_command"].result = sim::CommandOutcome::Result::fail;
  begin();
  open_news();
  sim().ticks(2);
  EXPECT_TRUE(journal().contains("statistics.send_statistics_connection_error newspaper"));
  EXPECT_EQ(lines("create ui_message_box.lua").size(), 1u);
  EXPECT_TRUE(journal().contains("delay_destroy_dialog ui_mailbox_dlg"));

  config.host.tutorial_mode = true;
  // A new run is needed for the tutorial setting to take effect. The two requests counted below
  // are this run's first fetch and its retry.
  begin();
  open_news();
  sim().ticks(2);
  EXPECT_TRUE(journal().contains(
      "statistics.send_statistics_tutorial_connection_off tutorial_quest67 try_to_open_magazine"));
  EXPECT_TRUE(lines("delay_destroy_dialog ui_mailbox_dlg").empty()) << "it stays open";
  host().dialogs().answer_message_box(true);
  EXPECT_EQ(sent(), 2u) << "the retry fetches again";
}

// --- The offer of the day.

TEST_F(NewspaperTest, TheOfferHeadsTheListWithItsPricesAndItsSeenMarkIsWrittenOnce) {
  // Ten nails at 3 gold make the old price of 30, and 30% off gives 21. The offer takes the first
  // cell, and the three ads fill the places that would otherwise end in an empty cell.
  offer();
  begin();
  open_news();
  sim().ticks(2);
  EXPECT_EQ(cells(), "newspaper_offer_container,adv_cell,adv_cell,adv_cell");
  EXPECT_EQ(w("discaunt_text_label")->get("caption").to_text(), "30%");
  EXPECT_EQ(w("items_amount")->get("caption").to_text(), "x10");
  EXPECT_EQ(w("new_price")->get("caption").to_text(), "21{mb_icon}");
  EXPECT_EQ(w("old_price")->get("caption").to_text(), "30{mb_icon}");
  // The table rebuilt: the seen marker is not written again.
  host().ui().dispatch([&] { w("table")->update_content(); });
  EXPECT_EQ(lines("preferences.set_int newspaper last_material_promo_created_at_1001 500").size(),
            1u);
  EXPECT_EQ(lines("country_view.update_top_gui").size(), 1u);
}

// The first round has an offer already bought. The second gives the material by name where a
// number belongs and has no discount, state or end time.
TEST_F(NewspaperTest, ABoughtOfferOrOneWithoutNumbersGivesNoCell) {
  for (int round = 0; round < 2; ++round) {
    if (round == 0) {
      offer(30, 1);
    } else {
      config.host.shed.promotions = sim::from_json(
          json{{"materials", {{"offers", json::array({{{"item_id", "nails"}, {"count", 10}}})}}}});
    }
    begin();
    open_news();
    sim().ticks(2);
    EXPECT_EQ(cells(), "adv_cell,adv_cell,adv_cell,empty");
  }
}

TEST_F(NewspaperTest, ThePurchaseFliesTheRewardsFiresTheEventAndRemovesTheCell) {
  offer();
  begin();
  open_news();
  sim().ticks(2);
  journal().clear();
  ASSERT_TRUE(press("offer_container"));
  ASSERT_TRUE(press("btn0_green"));
  EXPECT_EQ(lines("schedule tolv_promo_materials_buy").size(), 1u);
  sim().ticks(2);
  EXPECT_EQ(count("fire_quest_event :purchase_promo_material 1"), 1u);
  EXPECT_TRUE(journal().contains("statistics.send_statistics_spent_gold newspaper buy 21 nails"));
  EXPECT_EQ(lines("country_view.show_artifacts_drop_on_screen").size(), 1u);
  EXPECT_EQ(cells(), "adv_cell,adv_cell,adv_cell,empty") << "three ads and an empty cell";
  EXPECT_EQ(config.host.rewards["gold"], 100) << "the test's copy";
  // The 21 gold is taken from the running host's own copy of the configuration, 100 to 79; a test
  // that wants the balance must read it there.
  EXPECT_EQ(host().host_config().rewards["gold"], 79);
}

// Each case falls short in one respect: 95 stored plus 10 exceeds the barn's 100, or 20 gold does
// not cover 21. Player 1001 on the own farm gets the overfill dialog, on the farm of 2002 just a
// message. The tests come after the confirmation, so the box opens even when the purchase cannot
// go through.
TEST_F(NewspaperTest, TheStorageAndTheGoldAreTestedBeforeAnythingIsSent) {
  struct Case {
    const char* name;
    double stored;
    double gold;
    const char* owner;
    const char* line;
  };
  const Case cases[] = {
      {"room short at home", 95, 100, "1001", "dialogs.show_shed_overfill_dialog barn"},
      {"room short on a friend's farm", 95, 100, "2002", "dialogs.show_shed_overfill_message barn"},
      {"gold one short", 50, 20, "1001", "dialogs.show_not_enought_gold_dialog 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    offer();
    config.host.npc.barn_quantity["barn"] = c.stored;
    config.host.rewards["gold"] = c.gold;
    config.host.player.owner_id = c.owner;
    begin();
    open_news();
    sim().ticks(2);
    ASSERT_TRUE(press("offer_container"));
    ASSERT_TRUE(press("btn0_green"));
    EXPECT_TRUE(journal().contains(c.line));
    EXPECT_TRUE(lines("schedule tolv_promo_materials_buy").empty());
  }
}

TEST_F(NewspaperTest, AnOfferEndedAtOpeningIsRefreshedAndOneEndingWhileOpenClosesTheNewspaper) {
  offer(30, 0, kNow - 10);
  config.host.shed.refreshed_promotions = sim::from_json(
      json{{"materials",
            {{"offers", json::array({{{"item_id", 120}, {"count", 5}, {"sale_percent", 0}}})},
             {"offer_time_end", kNow + 2}}}});
  // Makes the refresh outlast the ads request, so that the moment with ads at hand but no offer
  // yet can be observed.
  config.host.commands["kel_scriptable_command"].ticks = 3;
  begin();
  open_news();
  sim().ticks(2);
  EXPECT_TRUE(journal().contains(
      "schedule kel_scriptable_command \"promo_refresh_sale_order\" 0 only_head=\"1\""));
  EXPECT_EQ(cells(),
            "newspaper_waiting_container,newspaper_waiting_container,"
            "newspaper_waiting_container,newspaper_waiting_container")
      << "stubs while the refresh runs";
  sim().ticks(3);
  EXPECT_EQ(cells(), "newspaper_offer_container,adv_cell,adv_cell,adv_cell");
  EXPECT_TRUE(lines("delay_destroy_dialog").empty());
  // Five ticks have passed since the opening, so these 40 bring the time to 2.25 seconds, beyond
  // the renewed end at 2.
  sim().ticks(40);  // past the renewed offer's end
  EXPECT_EQ(lines("delay_destroy_dialog ui_mailbox_dlg").size(), 1u);
}

TEST_F(NewspaperTest, AFailedRefreshShowsNoOfferForTheDialogsLife) {
  offer(30, 0, kNow - 10);
  config.host.commands["kel_scriptable_command"].result = sim::CommandOutcome::Result::fail;
  config.host.shed.refreshed_promotions = sim::from_json(
      json{{"materials", {{"offers", json::array({{{"item_id", 120}, {"count", 5}}})}}}});
  begin();
  open_news();
  sim().ticks(3);
  EXPECT_EQ(cells(), "adv_cell,adv_cell,adv_cell,empty");
  config.host.shed.promotions = config.host.shed.refreshed_promotions;
  // The running host works on its own copy, so the promotions must be set there too; changing
  // `config` alone would not reach it.
  host().host_config().shed.promotions = config.host.shed.refreshed_promotions;
  ASSERT_TRUE(press("refresh_button"));
  sim().ticks(3);
  EXPECT_EQ(cells(), "adv_cell,adv_cell,adv_cell,empty") << "not even after a refresh";
}

// Mended: the frame's close button ends the newspaper while a purchase
// runs; its completion still fires the event, sends the analytics and
// withdraws the rewards, and touches nothing of the gone dialog.
TEST_F(NewspaperTest, APurchaseCompletingAfterTheNewspaperClosedStillReportsIt) {
  offer();
  // Three ticks keep the purchase pending while the dialog is closed. The journal is cleared after
  // the close, so the lines counted below come from the completion.
  config.host.commands["tolv_promo_materials_buy"].ticks = 3;
  begin();
  open_news();
  sim().ticks(2);
  ASSERT_TRUE(press("offer_container"));
  ASSERT_TRUE(press("btn0_green"));
  ASSERT_TRUE(host().ui().close("ui_mailbox_dlg"));
  journal().clear();
  sim().ticks(4);
  EXPECT_TRUE(journal().contains("command tolv_promo_materials_buy complete"));
  EXPECT_EQ(count("fire_quest_event :purchase_promo_material 1"), 1u);
  EXPECT_EQ(lines("statistics.send_statistics_spent_gold newspaper buy 21 nails").size(), 1u);
  // The rewards are registered and withdrawn as a pair, because the dialog from which they would
  // fly is gone.
  EXPECT_EQ(lines("country_view.register_artifacts_list").size(), 1u);
  EXPECT_EQ(lines("country_view.cancel_artifacts_list").size(), 1u);
  EXPECT_TRUE(lines("country_view.show_artifacts_drop_on_screen").empty());
  EXPECT_TRUE(lines("error").empty());
}

// Mended: a second confirmation and purchase cannot start while one runs,
// and an ads answer meanwhile does not end the wait of the close procedure.
TEST_F(NewspaperTest, WhileAPurchaseRunsTheOfferIgnoresTapsAndTheCloseWaits) {
  offer();
  // Four ticks leave the purchase running through the two single ticks below, in which the ads
  // answer arrives and the close is asked for.
  config.host.commands["tolv_promo_materials_buy"].ticks = 4;
  begin();
  open_news();
  sim().ticks(2);
  ASSERT_TRUE(press("offer_container"));
  ASSERT_TRUE(press("btn0_green"));
  journal().clear();
  ASSERT_TRUE(press("offer_container"));
  EXPECT_TRUE(lines("create ui_message_box.lua").empty());
  ASSERT_TRUE(press("refresh_button"));
  sim().tick();  // the ads answer arrives while the purchase runs
  EXPECT_TRUE(journal().contains("command tolv_newspaper_get_ads_command complete"));
  host().ui().dispatch(
      [&] { dialog("ui_mailbox_dlg")->scripting_object().call("on_close_button_action"); });
  sim().tick();
  EXPECT_TRUE(lines("delay_destroy_dialog").empty()) << "the close waits for the purchase";
  sim().ticks(4);
  // The first purchase was sent before the journal was cleared, so zero here means that no second
  // one followed.
  EXPECT_EQ(lines("schedule tolv_promo_materials_buy").size(), 0u);
  EXPECT_EQ(lines("delay_destroy_dialog ui_mailbox_dlg").size(), 1u);
}

// Mended: the rewards are registered on completion only, so a failed
// purchase withdraws nothing; the offer stays and can be bought again.
TEST_F(NewspaperTest, AFailedPurchaseWithdrawsNothingAndKeepsTheOffer) {
  offer();
  config.host.commands["tolv_promo_materials_buy"].result = sim::CommandOutcome::Result::fail;
  begin();
  open_news();
  sim().ticks(2);
  ASSERT_TRUE(press("offer_container"));
  ASSERT_TRUE(press("btn0_green"));
  sim().ticks(2);
  EXPECT_TRUE(lines("country_view.cancel_artifacts_list").empty());
  EXPECT_TRUE(lines("country_view.register_artifacts_list").empty());
  EXPECT_EQ(cells(), "newspaper_offer_container,adv_cell,adv_cell,adv_cell");
  // Drops the earlier message boxes from the journal, so the one counted below can only come from
  // the new tap.
  journal().clear();
  ASSERT_TRUE(press("offer_container"));
  EXPECT_EQ(lines("create ui_message_box.lua").size(), 1u) << "the wait has ended";
}

}  // namespace
}  // namespace moravale::market
