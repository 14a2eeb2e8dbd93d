// The flash-sale offer, the starter pack and the pack bonus on the
// simulated host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "host/script/table.h"
#include "shop/offer_support.h"
#include "shop/shop_test_support.h"
#include "sim/sim_host.h"

namespace moravale::shop {
namespace {

using script::Value;

// Offer end times are written as offsets from this server time: the flash sale ends 3600 seconds
// after it, the starter pack 7200 after, and an offer that is already over 5 before.
constexpr double kNow = 1767225600;

// Gives each test a store and one flash sale that still has an hour to run. Tests edit `config`
// before they call `start()`. Tests that loop over rows set `config = {}` and call `SetUp()`
// again, so that one row's edits don't leak into the next.
class FlashSaleTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    testing::add_store(config.host);
    testing::add_flash_sale(config.host, kNow + 3600);
  }
  // Returns a handle to the table inside the config, not a copy, so `pack()->set(...)` changes the
  // pack the host will be started with.
  script::TableRef pack() { return config.host.shop.pack_items["gold_flash"].as_table(); }
};

TEST_F(FlashSaleTest, ShowsThePackThePricesAndTheBadge) {
  struct Row {
    double discount;
    const char* badge;
    bool background;
  };
  // The sign comes from the number: 50 gives "+50%" and -10 gives "-10%", while 0 has no sign and
  // is the one row whose badge background is hidden.
  const Row rows[] = {{50, "+50%", true}, {0, "0%", false}, {-10, "-10%", true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.badge);
    config = {};
    SetUp();
    pack()->set("discount", Value(row.discount));
    start();
    // Drops what the start logged, so the statistics compared below come from opening the dialog
    // alone.
    journal().clear();
    open("ui_special_offer_dlg.lua");
    EXPECT_EQ(caption("discount"), row.badge);
    // Compared with `Value(false)` rather than tested for true, so a background whose `visible`
    // was not set counts as shown.
    EXPECT_EQ(host().ui().find("discount_rate_bg")->get("visible") != Value(false), row.background);
    // No store texts: the pack's dollars, and the ordinary pack's catalogue
    // price without a sign.
    EXPECT_EQ(caption("new_price"), "$ 2.49");
    EXPECT_EQ(caption("old_price"), "4.99");
    EXPECT_EQ(caption("acorns_amount"), "50");
    // The text depends on the time left, so only its presence is checked.
    EXPECT_EQ(caption("timer").empty(), false);
    // `lines` matches by prefix, so this one query catches both statistics calls and also fixes
    // their order: the dialog's own event, then the sale window's.
    EXPECT_EQ(
        lines("statistics.send_statistics"),
        (std::vector<std::string>{"statistics.send_statistics_special_offer_dlg_opened",
                                  "statistics.send_statistics_sale_window_open bucks bucks"}));
  }
}

// The end at 1000.2 lies behind the server time of 1000.5, and both round up to 1001 under
// `whole_seconds`, so no second is left by either reckoning. The offer must go without the effects
// of an ordinary close: place 2 would otherwise open the bank, and the preference would be
// written.
TEST_F(FlashSaleTest, TheSaleEndsAtTheWholeSecond) {
  config.host.server_time = 1000.5;
  config.host.shop.promotions.as_table()
      ->get_table("flash_sales")
      ->set("offer_time_end", Value(1000.2));
  start();
  journal().clear();
  open("ui_special_offer_dlg.lua", R"({"opened_place_dlg": 2})");
  sim().tick();
  EXPECT_FALSE(is_open("ui_special_offer_dlg"));
  EXPECT_TRUE(lines("dialogs.show_add_bucks_dialog").empty());
  EXPECT_TRUE(lines("preferences.set_string").empty());
}

// Closing by hand has two effects with different conditions. The bank opens only for places 1 and
// 2, not for 3 or for missing parameters. The remark is hidden and the preference written in every
// row.
TEST_F(FlashSaleTest, ClosingOpensTheBankWhenOpenedAtStartOrFromTheTopBar) {
  struct Row {
    const char* params;
    bool bank;
  };
  const Row rows[] = {{R"({"opened_place_dlg": 2})", true},
                      {R"({"opened_place_dlg": 1})", true},
                      {R"({"opened_place_dlg": 3})", false},
                      {"{}", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.params);
    config = {};
    SetUp();
    start();
    // The main screen is not running here, so the test builds the three nested widgets by tag: the
    // main window, its flash-sale button and the remark on it. The dialog has to find the remark
    // through these tags in order to hide it.
    auto main = host().ui().desktop()->create_child({0, 0, 100, 100});
    main->set("tag", Value("ui_main"));
    auto button = main->create_child({0, 0, 10, 10});
    button->set("tag", Value("ui_main_flash_sale_button"));
    auto remark = button->create_child({0, 0, 5, 5});
    remark->set("tag", Value("remark_flash_sale"));
    open("ui_special_offer_dlg.lua", row.params);
    // Cleared after opening, so the lines counted below belong to the close.
    journal().clear();
    ASSERT_TRUE(host().ui().close("ui_special_offer_dlg"));
    sim().tick();
    EXPECT_EQ(lines("dialogs.show_add_bucks_dialog").size(), row.bank ? 1u : 0u);
    EXPECT_EQ(is_open("ui_money"), row.bank);
    EXPECT_EQ(remark->get("visible"), Value(false));
    // The stored text ends with the offer's end time, here kNow + 3600, so a sale with another end
    // time yields a different value.
    EXPECT_EQ(lines("preferences.set_string"),
              (std::vector<std::string>{"preferences.set_string flash_sale flash_sale1001 " +
                                        script::number_to_text(kNow + 3600)}));
    EXPECT_FALSE(is_open("ui_special_offer_dlg"));
  }
}

// Covers both store answers. Either way the offer closes and a box tells the player the result,
// but the box differs: success creates the game's own message box on the desktop, failure goes
// through the host's dialog call with the status in its text, so "error:3" becomes "Purchase
// failed (3)".
TEST_F(FlashSaleTest, APurchaseRunsOnceAndEndsTheOffer) {
  struct Row {
    const char* answer;
    const char* box;
  };
  const Row rows[] = {
      {"complete", "create ui_message_box.lua on desktop"},
      {"error:3",
       "dialogs.show_message_box {button_text=\"Ok\",dlg_text=\"Purchase failed (3)\",dlg_title="
       "\"Error\"}"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    config = {};
    SetUp();
    config.host.shop.iap_answers = {row.answer};
    start();
    open("ui_special_offer_dlg.lua", R"({"opened_place_dlg": 1})");
    journal().clear();
    // Both presses reach the button, yet only one purchase may go to the store; a second line in
    // the journal would mean a second order.
    ASSERT_TRUE(host().ui().press("accept_offer_button"));
    ASSERT_TRUE(host().ui().press("accept_offer_button"));
    EXPECT_EQ(lines("iap_mgr.purchase"), (std::vector<std::string>{"iap_mgr.purchase gold_flash"}));
    // The answer and the box that follows it take some ticks to arrive, so nothing about them is
    // checked earlier.
    sim().tick();
    sim().tick();
    sim().tick();
    EXPECT_TRUE(journal().contains(row.box));
    EXPECT_FALSE(is_open("ui_special_offer_dlg"));
    // The preference and the bank belong to closing by hand. An offer ended by a purchase answer
    // must skip both.
    EXPECT_TRUE(lines("preferences.set_string").empty()) << "no close path";
    EXPECT_TRUE(lines("dialogs.show_add_bucks_dialog").empty());
    if (std::string(row.answer) == "complete") {
      auto box = host().ui().find_dialog("ui_message_box");
      ASSERT_NE(box, nullptr);
      // The whole text is compared, including the two spaces on each side of the amount.
      EXPECT_EQ(box->scripting_object().get("dlg_text"),
                Value("You have successfully obtained  50  megabucks."));
      EXPECT_EQ(lines("statistics.send_statistics_special_offer_buy").size(), 1u);
    }
  }
}

// The player closes the offer while the purchase is still out. The answer must still show its box
// and count the purchase once, without touching the dialog that is gone.
TEST_F(FlashSaleTest, AnAnswerAfterTheOfferHasGoneStillShowsItsBox) {
  start();
  open("ui_special_offer_dlg.lua");
  ASSERT_TRUE(host().ui().press("accept_offer_button"));
  ASSERT_TRUE(host().ui().close("ui_special_offer_dlg"));
  sim().tick();
  EXPECT_FALSE(is_open("ui_special_offer_dlg"));
  // Removes the lines of the close itself. An `end_dialog` line found after this point would come
  // from the late answer trying to end the dialog a second time.
  journal().clear();
  for (int i = 0; i < 3; ++i) sim().tick();
  EXPECT_TRUE(is_open("ui_message_box"));
  EXPECT_EQ(lines("statistics.send_statistics_special_offer_buy").size(), 1u);
  EXPECT_TRUE(lines("end_dialog").empty());
  EXPECT_TRUE(lines("error").empty());
}

// Each row breaks one piece of data the offer needs: the promotions table, its flash-sale branch,
// the end time or the pack's items. The dialog must then end without a script failure leaving it
// open, without storing the preference and without calling the store.
TEST_F(FlashSaleTest, BadOffersEndAtOnce) {
  struct Row {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each edits the
    // config it is handed.
    void (*set)(sim::HostConfig&);
  };
  const Row rows[] = {
      {"no promotions", [](sim::HostConfig& h) { h.shop.promotions = Value(); }},
      {"a branch of the wrong type",
       [](sim::HostConfig& h) { h.shop.promotions.as_table()->set("flash_sales", Value("x")); }},
      {"no end time",
       [](sim::HostConfig& h) {
         h.shop.promotions.as_table()->get_table("flash_sales")->set("offer_time_end", Value());
       }},
      {"a pack without pairs",
       [](sim::HostConfig& h) {
         h.shop.pack_items["gold_flash"].as_table()->set("items", Value());
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    row.set(config.host);
    start();
    // Place 1 is used because a normal close from there has side effects, so their absence means
    // something.
    open("ui_special_offer_dlg.lua", R"({"opened_place_dlg": 1})");
    sim().tick();
    EXPECT_FALSE(is_open("ui_special_offer_dlg"));
    EXPECT_TRUE(lines("preferences.set_string").empty());
    EXPECT_TRUE(lines("iap_mgr").empty());
  }
}

// One flag covers both kinds of answer: after the first error, the completion is dropped as well
// as the second error. That leaves one error and no completion.
TEST(OnceDelegateTest, PassesOnTheFirstAnswerOnly) {
  int completes = 0;
  int errors = 0;
  OnceDelegate d([&] { ++completes; }, [&](double) { ++errors; });
  d.purchase_error(2);
  d.purchase_complete();
  d.purchase_error(2);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(completes, 0);
}

// ------------------------------------------------------------ starter pack

class StarterPackTest : public testing::ShopTest {
 protected:
  // The promotion names the offer "starter", which `product_ids` maps to "pack_1"; the
  // "starter.old" entry leads to "pack_1_old", whose 9.99 is the price to compare with. The pack
  // mixes two currencies, gold and coins, with two materials, because the dialog shows them in
  // different places.
  void SetUp() override {
    config.host.shop.promotions =
        testing::value(R"({"start_pack": {"offer_time_end": )" + std::to_string(kNow + 7200) +
                       R"(, "offers": "starter"}})");
    config.host.shop.product_ids = {{"starter", "pack_1"}, {"starter.old", "pack_1_old"}};
    config.host.shop.pack_items["pack_1"] = testing::value(
        R"({"currency": 2.49, "items": [["gold", 50], ["coins", 1000], ["wood", 2], ["nails", 3]]})");
    config.host.shop.pack_items["pack_1_old"] = testing::value(R"({"currency": 9.99})");
    config.host.shop.packs = testing::value(R"([{"product_id": "pack_1", "amount": 1}])");
    // Each type's image is named after it, so a cell's texture tells which item was put there. The
    // statue is not in the default pack; it serves the test that runs out of cells.
    for (const char* type : {"gold", "coins", "wood", "nails", "statue"}) {
      config.host.object_infos[type] =
          testing::value(std::string(R"({"type_name": ")") + type + R"(", "shop_image_path": ")" +
                         type + R"(.png", "inventory_types": [")" +
                         (std::string(type) == "statue" ? "decor" : "material") + R"("]})");
    }
    cells(3);
  }
  // The starter pack's layout with that many item cells.
  void cells(int count) {
    sim::LayoutDecl layout;
    for (const char* tag : {"acorn_count", "coins_count", "new_price", "price_old_label",
                            "accept_offer_button", "progress_label", "bg_price"})
      layout.widgets.push_back({tag, std::vector<double>{0, 0, 10, 10}, {}, {}});
    // Cells are numbered from 0, so `cells(3)` makes item_cell_0 to item_cell_2, each with its own
    // image child.
    for (int i = 0; i < count; ++i) {
      sim::WidgetDecl cell{
          "item_cell_" + std::to_string(i), std::vector<double>{0, 0, 40, 40}, {}, {}};
      cell.children.push_back({"offer_item_image", std::vector<double>{0, 0, 40, 40}, {}, {}});
      layout.widgets.push_back(cell);
    }
    // Assignment replaces the layout made earlier, so a test may call `cells(2)` after `SetUp()`
    // has made three, as long as it does so before `start()`.
    config.host.layouts["ui_starter_pack"] = layout;
  }
  std::string texture(int cell) {
    auto c = host().ui().find("item_cell_" + std::to_string(cell));
    auto image = c ? c->find_child("offer_item_image", true, false) : nullptr;
    return image ? std::string(image->get("texture_name").as_string().value_or("<none>")) : "-";
  }
};

// Gold and coins go to their own labels and use up no cell, so wood and nails land in cells 0 and
// 1 although they are third and fourth in the pack. Cell 2 stays empty.
TEST_F(StarterPackTest, FillsTheCurrencyCountsAndTheCellsInOrder) {
  start();
  open("ui_starter_pack_dlg.lua");
  EXPECT_EQ(caption("acorn_count"), "50");
  EXPECT_EQ(caption("coins_count"), "1000");
  EXPECT_EQ(texture(0), "wood.png");
  EXPECT_EQ(texture(1), "nails.png");
  EXPECT_EQ(texture(2), "<none>");
  EXPECT_EQ(caption("new_price"), "$ 2.49");
  EXPECT_EQ(caption("price_old_label"), "$9.99");
  EXPECT_EQ(host().ui().find("price_old_label")->get("visible"), Value(false))
      << "the old product has no store text";
  EXPECT_TRUE(journal().contains("statistics.send_statistics_sale_window_open packs start"));
}

// Filling stops at the first item that can't be placed, and whatever follows is skipped, even
// gold, which needs no cell. With two cells, wood and nails fit, the statue doesn't, and the gold
// count stays unset. With "ghost" first, which has no object info, nothing is filled at all.
TEST_F(StarterPackTest, ContentsThatRunOutOfCells) {
  struct Row {
    const char* name;
    int cells;
    const char* items;
    std::vector<std::string> textures;
    const char* acorns;
  };
  const Row rows[] = {
      {"three items and gold in two cells",
       2,
       R"([["wood", 1], ["nails", 1], ["statue", 1], ["gold", 5]])",
       {"wood.png", "nails.png"},
       "<none>"},
      {"an unknown first item ends the filling",
       3,
       R"([["ghost", 1], ["wood", 1], ["gold", 5]])",
       {"<none>", "<none>"},
       "<none>"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    // Must follow `SetUp()`, which lays out three cells again.
    cells(row.cells);
    config.host.shop.pack_items["pack_1"].as_table()->set("items", testing::value(row.items));
    start();
    open("ui_starter_pack_dlg.lua");
    for (std::size_t i = 0; i < row.textures.size(); ++i)
      EXPECT_EQ(texture(static_cast<int>(i)), row.textures[i]) << i;
    EXPECT_EQ(caption("acorn_count"), row.acorns);
  }
}

// The old price is shown only if it differs from the new one once the position of the currency
// sign is evened out: "2.49$" and "$2.49" count as equal, so the old label is hidden.
TEST_F(StarterPackTest, PricesFromTheStore) {
  struct Row {
    const char* name;
    const char* text;
    const char* old_text;
    bool old_shown;
  };
  const Row rows[] = {
      {"different", "$2.49", "$9.99", true},
      {"equal after the symbol step", "2.49$", "$2.49", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.shop.prices = {{"pack_1", row.text}, {"pack_1_old", row.old_text}};
    start();
    open("ui_starter_pack_dlg.lua");
    EXPECT_EQ(host().ui().find("price_old_label")->get("visible").truthy(), row.old_shown);
  }
}

// The statistics call is made even though the end time has passed and the dialog closes by itself,
// so expired offers are counted as opened windows too.
TEST_F(StarterPackTest, AnOfferAlreadyOverClosesButIsCounted) {
  config.host.shop.promotions.as_table()
      ->get_table("start_pack")
      ->set("offer_time_end", Value(kNow - 5));
  start();
  open("ui_starter_pack_dlg.lua");
  sim().tick();
  EXPECT_FALSE(is_open("ui_starter_pack_dlg"));
  EXPECT_TRUE(journal().contains("statistics.send_statistics_sale_window_open packs start"));
}

// Follows a purchase to its end: the press registers the rewards and orders the pack, the answer
// reports each gain and swaps the offer for the bonus dialog, and the button there sends the
// rewards flying.
TEST_F(StarterPackTest, ACompletedPurchaseShowsTheBonusWhichFliesTheRewards) {
  start();
  open("ui_starter_pack_dlg.lua");
  journal().clear();
  ASSERT_TRUE(host().ui().press("accept_offer_button"));
  ASSERT_TRUE(host().ui().press("accept_offer_button"));
  // One list for each of the four items in the pack. Eight would mean that the second press had
  // registered them again.
  EXPECT_EQ(lines("country_view.register_artifacts_list").size(), 4u) << "registered once";
  EXPECT_EQ(lines("iap_mgr.purchase"), (std::vector<std::string>{"iap_mgr.purchase pack_1"}));
  for (int i = 0; i < 3; ++i) sim().tick();
  EXPECT_EQ(lines("statistics.send_statistics"),
            (std::vector<std::string>{
                "statistics.send_statistics donat_gain real \"start_pack_bucks\" donate 50",
                "statistics.send_statistics gold_gain packs \"\" coins 1000",
                "statistics.send_statistics consumables_gain packs \"materials\" wood 2",
                "statistics.send_statistics consumables_gain packs \"materials\" nails 3"}));
  EXPECT_FALSE(is_open("ui_starter_pack_dlg"));
  ASSERT_TRUE(is_open("ui_pack_bonus"));
  // Leaves only what the receive button causes, so the single flight below can be counted.
  journal().clear();
  ASSERT_TRUE(host().ui().press("receive_btn"));
  sim().tick();
  EXPECT_EQ(lines("country_view.show_artifacts_drop_on_screen").size(), 1u);
  // The four registered lists fly as one combined list, in the pack's order and with its amounts.
  EXPECT_TRUE(lines("country_view.show_artifacts_drop_on_screen")[0].find(
                  "{1={min_quantity=50,type_name=\"gold\"},2={min_quantity=1000,type_name="
                  "\"coins\"},3={min_quantity=2,type_name=\"wood\"},4={min_quantity=3,type_name="
                  "\"nails\"}}") != std::string::npos);
  EXPECT_FALSE(is_open("ui_pack_bonus"));
}

// Rewards are registered when the button is pressed, before the store answers, so a failure has to
// cancel each of those lists, or they would stay registered.
TEST_F(StarterPackTest, AFailedPurchaseCancelsExactlyItsLists) {
  config.host.shop.iap_answers = {"error:4"};
  start();
  open("ui_starter_pack_dlg.lua");
  journal().clear();
  ASSERT_TRUE(host().ui().press("accept_offer_button"));
  // Copied before the ticks, to be compared with the cancellations that arrive with the answer.
  std::vector<std::string> registered = lines("country_view.register_artifacts_list");
  for (int i = 0; i < 3; ++i) sim().tick();
  std::vector<std::string> cancelled = lines("country_view.cancel_artifacts_list");
  ASSERT_EQ(cancelled.size(), registered.size());
  // The call names differ, so only the part from the first brace on, the list itself, is compared,
  // pair by pair in the order of registration.
  for (std::size_t i = 0; i < registered.size(); ++i)
    EXPECT_EQ(cancelled[i].substr(cancelled[i].find('{')),
              registered[i].substr(registered[i].find('{')));
  EXPECT_TRUE(journal().contains(
      "dialogs.show_message_box {button_text=\"Ok\",dlg_text=\"Purchase failed (4)\",dlg_title="
      "\"The purchase failed.\"}"));
  EXPECT_FALSE(is_open("ui_starter_pack_dlg"));
  EXPECT_FALSE(is_open("ui_pack_bonus"));
}

}  // namespace
}  // namespace moravale::shop
