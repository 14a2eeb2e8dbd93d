// The bank on the simulated host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "host/enums.h"
#include "host/script/table.h"
#include "shop/shop_test_support.h"
#include "sim/sim_host.h"

namespace moravale::shop {
namespace {

using script::Value;

// Every test settles its config before start() and opens the dialog after it. The helpers look
// widgets up by tag in the live UI, so they see what is on show at the moment of the call, such as
// the other tab after a switch.
class BankTest : public testing::ShopTest {
 protected:
  // The table-driven tests call this again by hand after resetting config, so the store and the
  // level must be set up here and not in the constructor.
  void SetUp() override {
    testing::add_store(config.host);
    // The level comes back as user_level=12 in the statistics event that the first test expects.
    config.host.player.level = 12;
  }
  // The cells of the table on show, by amount caption.
  std::vector<std::string> amounts() {
    std::vector<std::string> out;
    auto table = host().ui().find("table");
    // With no table the loop runs over an empty list of the same type, so the result is empty
    // instead of a null dereference.
    for (const auto& cell : table ? table->cells() : decltype(table->cells()){}) {
      auto w = cell->find_child("items_amount", true, false);
      out.push_back(w ? std::string(w->get("caption").as_string().value_or("<none>")) : "-");
    }
    return out;
  }
  std::string caption_in(const std::string& cell, std::string_view tag) {
    auto c = host().ui().find(cell);
    auto w = c ? c->find_child(tag, true, false) : nullptr;
    return w ? std::string(w->get("caption").as_string().value_or("<none>")) : "-";
  }
  // A pending action that journals when it runs.
  void leave_pending_action() {
    // The function captures the fixture by raw pointer, so it may run only while the test is
    // alive.
    host().shop().set_buy_money_sucess_callback(script::Function([this](script::Args) {
      journal().add("pending action runs");
      return Value();
    }));
  }
};

TEST_F(BankTest, OpensThePremiumTabInAmountOrderWithTheFlashSaleFirst) {
  testing::add_flash_sale(config.host, 1767229200);
  start();
  // Clearing after start() leaves just the lines of the opening, which lets the check below demand
  // exactly one event.
  journal().clear();
  open("ui_money.lua");
  EXPECT_EQ(
      lines("statistics.send_custom_event"),
      (std::vector<std::string>{"statistics.send_custom_event 1001 bucks {subtype1=\"window\","
                                "subtype2=\"payments\",subtype3=\"show\",user_level=12}"}));
  // The 50 pack moves to the front and is not listed a second time: 10, 50, 120 becomes 50, 10,
  // 120. The blank before {mb_icon} appears in the flash-sale cell and not in the ordinary ones.
  EXPECT_EQ(amounts(), (std::vector<std::string>{"50 {mb_icon}", "10{mb_icon}", "120{mb_icon}"}))
      << "six places, three packs";
  // The flash-sale cell shows the flash-sale record's price: no store text,
  // so "$" and the catalogue price.
  EXPECT_EQ(caption_in("money_cell_1", "items_price_label"), "$2.49");
  EXPECT_EQ(caption_in("money_cell_2", "items_price_label"), "1,234.56")
      << "the store's text as it is";
  EXPECT_EQ(host().ui().find("money_cell_3")->find_child("sale_image")->get("visible"),
            Value(true));
  EXPECT_EQ(host().ui().find_dialog("ui_money")->get("caption"), Value("Buy acorns"));

  // The switch refills the same table, so amounts() now has to show coins, and the dialog's own
  // parameter must have followed.
  ASSERT_TRUE(host().ui().press("switch_to_shell"));
  EXPECT_EQ(amounts(),
            (std::vector<std::string>{"1,000{mb_icon}", "5,000{mb_icon}", "12,000{mb_icon}"}));
  EXPECT_EQ(caption_in("money_cell_1", "items_price_label"), "0,99 €");
  EXPECT_EQ(host().ui().find_dialog("ui_money")->scripting_object().get("coins_dialog"),
            Value(true));
}

// The ordinary list has a 50 pack too. Expecting gold_flash proves that the tap uses the record of
// the sale and not that of the ordinary pack.
TEST_F(BankTest, TheFlashSaleCellBuysTheFlashSaleRecord) {
  testing::add_flash_sale(config.host, 1767229200);
  start();
  open("ui_money.lua");
  journal().clear();
  ASSERT_TRUE(tap("money_cell_1", "premium_container"));
  EXPECT_EQ(lines("framework.set_bonus_display_amount"),
            (std::vector<std::string>{"framework.set_bonus_display_amount gold_flash 0"}));
  EXPECT_TRUE(journal().contains("buy_money_controller.buy gold_flash -> true"));
}

TEST_F(BankTest, WithoutAPremiumSaleEveryPackIsOrdinary) {
  testing::add_flash_sale(config.host, 1767229200);
  // The sale record is still there and only its type differs, so this shows that the type decides.
  // The 50 pack returns to its place by amount and loses the blank in its caption.
  config.host.shop.flash_sale_info.as_table()->set("type", Value(1));
  start();
  open("ui_money.lua");
  EXPECT_EQ(amounts(), (std::vector<std::string>{"10{mb_icon}", "50{mb_icon}", "120{mb_icon}"}));
}

TEST_F(BankTest, PriceTexts) {
  struct Row {
    const char* name;
    const char* store_text;
    bool adding_dollar_sign;
    const char* shown;
  };
  // Store text passes through unchanged unless the flag is set: "0.99 USD" becomes "$0.99" with
  // it. An empty text falls back to "$" and the catalogue price.
  const Row rows[] = {
      {"a point and a comma", "1,234.56", false, "1,234.56"},
      {"blanks as thousands separator", "1 234,50 ₽", false, "1 234,50 ₽"},
      {"no decimals", "75 ₽", false, "75 ₽"},
      {"no store text", "", false, "$0.99"},
      {"a currency code moved first", "0.99 USD", true, "$0.99"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh config keeps one row's price from leaking into the next, but it also drops the
    // store, so SetUp() has to run again before the price is written.
    config = {};
    SetUp();
    config.host.shop.prices["gold_1"] = row.store_text;
    start();
    open("ui_money.lua", std::string(R"({"is_adding_dollar_sign": )") +
                             (row.adding_dollar_sign ? "true" : "false") + "}");
    EXPECT_EQ(caption_in("money_cell_1", "items_price_label"), row.shown);
  }
}

TEST_F(BankTest, APurchaseHandsOverThePendingActionAndEndsTheBank) {
  start();
  leave_pending_action();
  open("ui_money.lua", R"({"coins_dialog": true})");
  journal().clear();
  // Neither tap completes a purchase, so two are under way at once. Each tap must pass on the
  // pending action before it calls buy.
  ASSERT_TRUE(tap("money_cell_2", "premium_container"));
  ASSERT_TRUE(tap("money_cell_1", "premium_container"));
  EXPECT_EQ(lines("buy_money_controller"),
            (std::vector<std::string>{"buy_money_controller.set_active_handler_callback function",
                                      "buy_money_controller.buy coins_2 -> true",
                                      "buy_money_controller.set_active_handler_callback function",
                                      "buy_money_controller.buy coins_1 -> true"}));
  EXPECT_TRUE(journal().contains("framework.set_bonus_display_amount coins_1 0"));
  host().ui().dispatch([&] { host().shop().complete_store_purchase(); });
  sim().tick();
  EXPECT_TRUE(journal().contains("pending action runs"));
  // The amount is the pack tapped last.
  EXPECT_EQ(lines("statistics.send_statistics"),
            (std::vector<std::string>{
                "statistics.send_statistics donat_gain real \"not_action\" donate 1000"}));
  EXPECT_FALSE(is_open("ui_money"));
  EXPECT_TRUE(host().shop().buy_money_sucess_callback()) << "kept after a purchase";
  // Resetting the selection belongs to an end without a purchase, so it must not show up here.
  EXPECT_TRUE(lines("scene_view.reset_selected_objects").empty());

  // The second purchase completes after the bank has gone: counted only.
  journal().clear();
  host().ui().dispatch([&] { host().shop().complete_store_purchase(); });
  EXPECT_EQ(lines("statistics.send_statistics").size(), 1u);
  EXPECT_TRUE(lines("end_dialog").empty());
  EXPECT_TRUE(lines("error").empty());
}

TEST_F(BankTest, ClosingWithoutAPurchaseClearsThePendingAction) {
  start();
  leave_pending_action();
  open("ui_money.lua");
  // This purchase is started but never completed, so the bank must still treat its end as one
  // without a purchase.
  ASSERT_TRUE(tap("money_cell_1", "premium_container"));
  journal().clear();
  ASSERT_TRUE(host().ui().close("ui_money"));
  sim().tick();
  EXPECT_EQ(lines("scene_view.reset_selected_objects").size(), 1u);
  EXPECT_EQ(lines("framework.buy_money_sucess_callback"),
            (std::vector<std::string>{"framework.buy_money_sucess_callback = nil"}));
  EXPECT_FALSE(host().shop().buy_money_sucess_callback());
}

TEST_F(BankTest, AStoreThatCannotStartAsksForTheGooglePlayLogIn) {
  const double google =
      static_cast<double>(host::kel::kel_network_type::kel_network_google_play_services);
  const double game_center =
      static_cast<double>(host::kel::kel_network_type::kel_network_game_center);
  struct Row {
    const char* name;
    std::vector<double> networks;
    bool logged;
    bool starts;
    bool log_in;
  };
  // The log-in is asked for when the purchase does not start, Google Play is not logged in, and
  // Game Center does not stand before it in the list. Each later row breaks one of these
  // conditions, and the 3 in the first row shows that other entries are passed over.
  const Row rows[] = {
      {"google play, not logged in", {3, google}, false, false, true},
      {"google play, logged in", {google}, true, false, false},
      {"google play, the purchase starts", {google}, false, true, false},
      {"game center comes first", {game_center, google}, false, false, false},
      {"neither", {3}, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.shop.secondary_networks = row.networks;
    // Logged networks are stored as text while the list above holds numbers, hence the conversion.
    if (row.logged) config.host.shop.logged_networks = {script::number_to_text(google)};
    config.host.shop.buy_starts = row.starts;
    start();
    open("ui_money.lua");
    ASSERT_TRUE(tap("money_cell_1", "premium_container"));
    EXPECT_EQ(lines("dialogs.connect_to_google_service").size(), row.log_in ? 1u : 0u);
    // Holds for every row: neither a started purchase nor a failed start closes the bank.
    EXPECT_TRUE(is_open("ui_money"));
  }
}

TEST_F(BankTest, MissingServicesAreLogged) {
  config.host.shop.money_barter = false;
  config.host.shop.networks = false;
  config.host.shop.statistics = false;
  start();
  open("ui_money.lua");
  for (const char* line :
       {"print [ui_money] no networks service", "print [ui_money] no statistics service",
        "print [ui_money] no money barter service", "print [ui_money] no barter items"})
    EXPECT_TRUE(journal().contains(line)) << line;
  // The table stays empty, yet the dialog must open and remain open without its services.
  EXPECT_TRUE(amounts().empty());
  EXPECT_TRUE(is_open("ui_money"));
}

}  // namespace
}  // namespace moravale::shop
