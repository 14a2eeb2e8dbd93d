// The decor and tools sales, the factory-slot discount and the horseshoe
// shop on the simulated host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "host/script/table.h"
#include "shop/sale_cells.h"
#include "shop/shop_test_support.h"
#include "sim/sim_host.h"

namespace moravale::shop {
namespace {

using script::Value;

// The server time in seconds for these tests, against which sale ends are set: kNow - 1 is over,
// kNow + 60 still runs.
constexpr double kNow = 1767225600;

// Fills `config` with the objects and the gold the sales need; a test adjusts it and then calls
// start() before opening a dialog. Tests that start a host for each row reset `config` and call
// SetUp() again, so no row inherits settings from the one before.
class SalesTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    config.host.server_time = kNow;
    config.host.npc.allow_start_new_npc = false;
    // Equal to the price of hs_iron, so one such purchase empties the balance.
    config.host.rewards["gold"] = 10;
    auto info = [](const char* name, int id, double price, const char* dept) {
      return testing::value(std::string(R"({"type_name": ")") + name + R"(", "type_id": )" +
                            std::to_string(id) + R"(, "price_in_megabucks": )" +
                            script::number_to_text(price) + R"(, "shed_department": ")" + dept +
                            R"(", "shop_image_path": ")" + name + R"(.png"})");
    };
    // The decor and tools prices stay 0 here because those sales take them from the offer strings.
    // The horseshoe prices are 30, 10 and 20 in this order, so a list left unsorted wouldn't start
    // with the cheapest.
    config.host.object_infos["gnome"] = info("gnome", 312, 0, "decor");
    config.host.object_infos["axe"] = info("axe", 501, 0, "tools");
    config.host.object_infos["hs_gold"] = info("hs_gold", 701, 30, "horseshoes");
    config.host.object_infos["hs_iron"] = info("hs_iron", 702, 10, "horseshoes");
    config.host.object_infos["hs_silver"] = info("hs_silver", 703, 20, "horseshoes");
  }
  // Writes the branch the tools dialog reads its end from. Without it the dialog builds no cells,
  // so tests that don't depend on the time pass 0, which sets no end.
  void tools_sale(double end) {
    config.host.shop.promotions = testing::value(
        R"({"custom_sale": {"tools_sale": {"action_end": )" + script::number_to_text(end) + "}}}");
  }
  // Joins the offers into a JSON array: before the first item the list is "[" alone, size 1, so
  // commas start with the second. The texts are inserted as they are and must not need JSON
  // escaping.
  void open_tools(const std::vector<std::string>& items) {
    std::string list = "[";
    for (const std::string& i : items) list += (list.size() > 1 ? ",\"" : "\"") + i + "\"";
    open("ui_tools_sale.lua", R"({"sale_items": )" + list + "]}");
  }
  std::size_t count(std::string_view prefix) { return lines(prefix).size(); }
};

TEST_F(SalesTest, SaleItemStringsParseOrGiveNothing) {
  start();
  SaleCells cells(layer());
  // The null dialog is meant to fail the setup; parsing needs only the stored prefix and the layer
  // for its log lines.
  ASSERT_FALSE(cells.init_common("[T] ", "tools_sale", nullptr));
  struct Row {
    const char* text;
    std::optional<std::vector<std::string>> parsed;
  };
  // In order: a full string, a missing marker, markers in the wrong order, and markers that touch,
  // which parse to three empty texts because the order check allows a gap of zero.
  const Row rows[] = {
      {"object_id:312sale_price:15old_price:25", std::vector<std::string>{"312", "15", "25"}},
      {"object_id:312sale_price:15", std::nullopt},
      {"sale_price:15object_id:312old_price:25", std::nullopt},
      {"object_id:sale_price:old_price:", std::vector<std::string>{"", "", ""}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::optional<SaleItem> item = cells.parse_sale_item(row.text);
    // Ends the test on a mismatch, so `row.parsed` holds a value where it is dereferenced below.
    ASSERT_EQ(item.has_value(), row.parsed.has_value());
    if (item) {
      EXPECT_EQ((std::vector<std::string>{item->object_id, item->sale_price, item->old_price}),
                *row.parsed);
    }
  }
}

TEST_F(SalesTest, TheToolsSaleShowsTheFirstOffersDiscountRoundedHalfUp) {
  struct Row {
    const char* sale;
    const char* old;
    const char* label;
  };
  // 5 against 8 is exactly 37.5 percent and shows the half going up. The last three rows, a zero
  // price, a sale price above the old one and a text that is no number, must leave the label
  // unset.
  const Row rows[] = {{"20", "30", "33%"},   {"5", "8", "38%"},      {"10", "10", "0%"},
                      {"0", "10", "<none>"}, {"12", "10", "<none>"}, {"x", "10", "<none>"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.sale) + "/" + row.old);
    config = {};
    SetUp();
    tools_sale(0);
    start();
    // The second offer alone would give 99%, so the expected labels also show that only the first
    // one counts.
    open_tools({std::string("object_id:501sale_price:") + row.sale + "old_price:" + row.old,
                "object_id:501sale_price:1old_price:100"});
    EXPECT_EQ(caption("sale_percent_lbl"), row.label);
  }
}

TEST_F(SalesTest, SurplusOffersAreDroppedAndBadStringsGetNoCell) {
  tools_sale(0);
  config.host.shop.sales.decor_sale = true;
  config.host.shop.sales.decor_items = {"object_id:312sale_price:1old_price:2", "object_id:312",
                                        "object_id:312sale_price:1old_price:2",
                                        "object_id:312sale_price:1old_price:2"};
  start();
  open("ui_decor_sale.lua");
  // Offers 1 and 3 get cells: the second string is bad, and the fourth is beyond the limit of 3
  // even though a slot stayed empty.
  EXPECT_EQ(count("build_from_resource ui_decor_sale_cell"), 2u);
  EXPECT_EQ(count("print [UI_DECOR_SALE] error: too many elements in decor sale list"), 1u);
  // Both later markers are missing, and the log names the one checked first.
  EXPECT_EQ(count("print [UI_DECOR_SALE] parse_sale_item: no sale_price:"), 1u);
  std::vector<std::string> six(6, "object_id:501sale_price:1old_price:2");
  open_tools(six);
  EXPECT_EQ(count("build_from_resource ui_tools_sale_cell"), 5u);
  EXPECT_EQ(count("print [UI_TOOLS_SALE] error: too many elements in tools sale list"), 1u);
}

TEST_F(SalesTest, ADecorOfferIsHandedToTheController) {
  config.host.shop.sales.decor_sale = true;
  config.host.shop.sales.decor_items = {"object_id:312sale_price:15old_price:25"};
  start();
  open("ui_decor_sale.lua");
  EXPECT_EQ(caption("buy_button_lbl"), "Buy 15");
  EXPECT_EQ(caption("old_price"), "25");
  // The press takes the id 312 through the object info to the type name gnome, which is what the
  // controller receives.
  ASSERT_TRUE(host().ui().press("buy_button"));
  EXPECT_EQ(
      lines("decor_sale_controller."),
      (std::vector<std::string>{"decor_sale_controller.try_to_place_item_on_the_field gnome"}));
}

TEST_F(SalesTest, AToolIsBoughtWithABalanceEqualToItsPrice) {
  struct Row {
    double gold;
    bool bought;
  };
  // The price is 5: a balance of 5 passes the check and 4 fails it.
  for (const Row row : {Row{5, true}, Row{4, false}}) {
    SCOPED_TRACE(row.gold);
    config = {};
    SetUp();
    config.host.rewards["gold"] = row.gold;
    tools_sale(0);
    start();
    open_tools({"object_id:501sale_price:5old_price:8"});
    // Drops the lines from opening, so the counts cover the purchase alone.
    journal().clear();
    ASSERT_TRUE(host().ui().press("buy_button"));
    // Gives the command time to be answered; the flight and the analytics come only with its
    // completion.
    sim().ticks(3);
    EXPECT_EQ(count("schedule tolv_create_tools_sale_items_command"), row.bought ? 1u : 0u);
    EXPECT_EQ(count("dialogs.show_not_enought_gold_dialog 5"), row.bought ? 0u : 1u);
    EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), row.bought ? 1u : 0u);
    EXPECT_EQ(count("statistics.send_statistics consumables_gain packs \"tools\" axe 1"),
              row.bought ? 1u : 0u);
    EXPECT_TRUE(is_open("ui_tools_sale"));
  }
}

TEST_F(SalesTest, TheSaleClosesOnTheFirstTickPastItsEnd) {
  struct Row {
    double end;
    bool closes;
  };
  // An end of 0 means no limit, one second before the server time is over, and 60 seconds ahead
  // outlasts the single tick below.
  for (const Row row : {Row{0, false}, Row{kNow - 1, true}, Row{kNow + 60, false}}) {
    SCOPED_TRACE(row.end);
    config = {};
    SetUp();
    tools_sale(row.end);
    start();
    open_tools({"object_id:501sale_price:5old_price:8"});
    sim().tick();
    EXPECT_EQ(is_open("ui_tools_sale"), !row.closes);
  }
}

TEST_F(SalesTest, AToolBoughtAfterTheSaleEndedFliesFromTheScreenCentre) {
  struct Row {
    const char* name;
    sim::CommandOutcome::Result result;
    std::vector<std::string> answers;  // what the reward display hears
  };
  const Row rows[] = {
      {"bought", sim::CommandOutcome::Result::complete, {"fly at 512,384"}},
      {"refused", sim::CommandOutcome::Result::fail, {"cancel"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    tools_sale(kNow + 2);
    // The answer is delayed by 200, more than the at most 100 ticks of the loop below, so the sale
    // ends while the purchase is still out.
    config.host.commands["tolv_create_tools_sale_items_command"] = {row.result, 200};
    start();
    open_tools({"object_id:501sale_price:5old_price:8"});
    ASSERT_TRUE(host().ui().press("buy_button"));
    for (int i = 0; i < 100 && is_open("ui_tools_sale"); ++i) sim().tick();
    ASSERT_FALSE(is_open("ui_tools_sale"));
    // The sale's end withdraws nothing while the purchase is out.
    EXPECT_EQ(count("country_view.cancel_artifacts_list"), 0u);
    EXPECT_EQ(count("print [UI_TOOLS_SALE] the sale ended with a purchase under way"), 1u);
    for (int i = 0; i < 220; ++i) sim().tick();
    std::vector<std::string> answers;
    // Reduces the display's lines to the form the rows list. The text from the last " at " onwards
    // is the start point, so a flight becomes "fly at 512,384".
    for (const std::string& l : lines("country_view.")) {
      if (l.starts_with("country_view.cancel_artifacts_list")) answers.push_back("cancel");
      if (l.starts_with("country_view.show_artifacts_drop_on_screen"))
        answers.push_back("fly" + l.substr(l.rfind(" at ")));
    }
    EXPECT_EQ(answers, row.answers);
    const bool bought = row.result == sim::CommandOutcome::Result::complete;
    // A completed purchase reaches the analytics even though the dialog is gone; a refusal sends
    // nothing.
    EXPECT_EQ(count("statistics.send_statistics consumables_gain packs \"tools\" axe 1"),
              bought ? 1u : 0u);
    EXPECT_EQ(count("print [UI_TOOLS_SALE] purchase completed after the sale ended"),
              bought ? 1u : 0u);
  }
}

TEST_F(SalesTest, EveryWayOfClosingTheSlotDiscountStoresTheDay) {
  struct Row {
    const char* name;
    const char* params;
    int day;
    const char* old_price;
  };
  // The old price is given once as a number and once as a text, and both must show 40. Without a
  // day, 0 is stored.
  const Row rows[] = {
      {"ok", R"({"current_day": 731, "new_price": 20, "old_price": 40})", 731, "40"},
      {"frame", R"({"current_day": 731, "old_price": "40"})", 731, "40"},
      // Without parameters the labels stay as the layout has them.
      {"ok, no day", "{}", 0, "<none>"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    start();
    open("ui_factory_slots_discount.lua", row.params);
    EXPECT_EQ(caption("old_price_lbl"), row.old_price);
    if (std::string(row.name) == "frame") {
      ASSERT_TRUE(host().ui().close("ui_factory_slots_discount"));
    } else {
      ASSERT_TRUE(host().ui().press("ok_button"));
    }
    sim().tick();
    EXPECT_FALSE(is_open("ui_factory_slots_discount"));
    EXPECT_EQ(host().preferences()["factories_upgrade_sale"]["last_show_time.1001"],
              Value(row.day));
  }
}

TEST_F(SalesTest, HorseshoesAreListedCheapestFirstAndBoughtOneAtATime) {
  config.host.shop.sales.stock = {{"hs_iron", 2}};
  start();
  open("ui_horseshoes_dlg.lua");
  ASSERT_NE(host().ui().find("horseshoes_table"), nullptr);
  // The first row holds the cheapest item.
  EXPECT_EQ(caption("item_cost_label_upgrade"), "10");
  EXPECT_EQ(caption("horseshoes_quantity_label"), "2");
  journal().clear();
  ASSERT_TRUE(host().ui().press("item_buy_button"));
  sim().ticks(3);
  EXPECT_EQ(lines("schedule tolv_create_items_command").size(), 1u);
  // 702 is the type id of hs_iron, the cheapest item.
  EXPECT_NE(lines("schedule tolv_create_items_command")[0].find("702"), std::string::npos);
  EXPECT_EQ(count("statistics.send_statistics_spent_gold convert_to_horseshoe \"\" 10 hs_iron"),
            1u);
  EXPECT_EQ(count("statistics.send_statistics_horseshoes_obtaining purchase hs_iron \"\" 1"), 1u);
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 1u);
  EXPECT_EQ(caption("horseshoes_quantity_label"), "3");
  // 0 gold left: the next press opens the not-enough-gold dialog and closes the shop.
  journal().clear();
  ASSERT_TRUE(host().ui().press("item_buy_button"));
  sim().tick();
  EXPECT_EQ(count("dialogs.show_not_enought_gold_dialog 10"), 1u);
  EXPECT_FALSE(is_open("ui_horseshoes_dlg"));
  EXPECT_EQ(count("schedule tolv_create_items_command"), 0u);
}

TEST_F(SalesTest, AHorseshoeBoughtAfterTheShopEndedFliesInAndTouchesNoRow) {
  config.host.rewards["gold"] = 100;
  // The answer is held back by 5, so the shop is closed before it arrives; the 8 ticks further
  // down then cover it.
  config.host.commands["tolv_create_items_command"] = {sim::CommandOutcome::Result::complete, 5};
  start();
  open("ui_horseshoes_dlg.lua");
  ASSERT_TRUE(host().ui().press("item_buy_button"));
  ASSERT_TRUE(host().ui().close("ui_horseshoes_dlg"));
  sim().tick();
  EXPECT_FALSE(is_open("ui_horseshoes_dlg"));
  EXPECT_EQ(count("country_view.cancel_artifacts_list"), 0u);
  EXPECT_EQ(count("print [ui_horseshoes_dlg] the shop ended with a purchase under way"), 1u);
  journal().clear();
  sim().ticks(8);
  // The server sold the item: it flies in from the screen centre, once.
  EXPECT_EQ(lines("country_view."),
            std::vector<std::string>{"country_view.show_artifacts_drop_on_screen "
                                     "{1={min_quantity=-10,type_name=\"gold\"}} at 512,384"});
  // Unlike the tools sale, the shop sends no spending analytics for an answer that comes after its
  // end, and it refreshes no row.
  EXPECT_EQ(count("statistics.send_statistics_spent_gold"), 0u);
  EXPECT_EQ(count("update_content"), 0u);
  EXPECT_EQ(count("print [ui_horseshoes_dlg] purchase completed after the shop ended"), 1u);
}

TEST_F(SalesTest, AHorseshoeWhoseRowWasRebuiltStillFliesIn) {
  config.host.rewards["gold"] = 100;
  config.host.commands["tolv_create_items_command"] = {sim::CommandOutcome::Result::complete, 5};
  start();
  open("ui_horseshoes_dlg.lua");
  // Two fast purchases: the first answer rebuilds the rows under the second.
  ASSERT_TRUE(host().ui().press("item_buy_button"));
  sim().tick();
  ASSERT_TRUE(host().ui().press("item_buy_button"));
  // Cleared while both answers are still pending, as the first purchase is one tick old and its
  // delay is 5. Both flights are thus counted below.
  journal().clear();
  sim().ticks(10);
  EXPECT_EQ(count("country_view.cancel_artifacts_list"), 0u);
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 2u);
}

}  // namespace
}  // namespace moravale::shop
