// The sale dialog on the simulated host: its goods list, selecting goods,
// the steppers and the enabling rules, placing the offer and the advert
// section.
#include "market/sale_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script/error.h"
#include "market/market_test_support.h"
#include "sim/sim_host.h"

namespace moravale::market {
namespace {

using script::Value;

// The stock is chosen so that the rules show: the statue is decor and must not be listed, slot 0
// is free and slot 1 already holds an offer. Tests change `config` before begin(), which starts
// the host from it; later changes go through host().host_config().
class SaleDialogTest : public testing::MarketTest {
 protected:
  void SetUp() override {
    MarketTest::SetUp();
    auto& m = config.host.market;
    m.barn = {{"wheat", Value(25)}, {"bread", Value(4)}, {"nails", Value(7)}, {"statue", Value(9)}};
    m.silo = {{"corn", Value(12)}, {"feed", Value(3)}};
    m.barn_capacity = 2000;
    m.silo_capacity = 500;
    m.slots = {sim::MarketSlotDecl{}, testing::offer(59, 2, 6)};
  }
  // Starts the host and the layer with `config` as the test left it.
  void begin() {
    start();
    // Start-up lines are dropped, so journal checks see only what the test itself causes.
    journal().clear();
  }
  // Joins the icon textures of the cells in table order, so one comparison checks both which goods
  // are listed and how they are sorted.
  std::string cells() {
    std::string out;
    for (const auto& c : w("table")->children()) {
      out += (out.empty() ? "" : ",") +
             c->find_child("item_icon", true)->get("texture_name").to_text();
    }
    return out;
  }
  // The grey look is read from the `enabled` flag of the child "grayscaled"; false counts as grey.
  bool grey(std::string_view button) {
    return in(button, "grayscaled")->get("enabled").as_bool() == false;
  }
  // Gives one character per button, in the order of the list below: "-g---" means that only
  // quantity plus is grey.
  std::string greys() {
    std::string out;
    for (const char* b : {"sale_btn", "quantity_plus_btn", "quantity_minus_btn", "price_plus_btn",
                          "price_minus_btn"}) {
      out += grey(b) ? "g" : "-";
    }
    return out;
  }
  // Joins the count and the coin label, as in "10x 100 {mb_icon}". The count reads "hidden" when
  // its label is not visible, so a dropped selection differs from an empty caption.
  std::string labels() {
    return (prop("sale_item_count", "visible").truthy()
                ? prop("sale_item_count", "caption").to_text()
                : "hidden") +
           " " + prop("coins_count", "caption").to_text();
  }
  // Holds a stepper for `timer_calls` timer calls.
  void hold(std::string_view button, int timer_calls) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(press(button, "press_action"));
    // The press alone changes no value; the steps are made in these timer calls.
    sim().ticks(timer_calls);
    ASSERT_TRUE(press(button, "release_action"));
  }
  // Returns false for a widget that is missing, not pressable or without a function under
  // `action`, instead of failing, so that a test can also expect a refused tap. The function runs
  // inside the host's dispatch.
  bool press(std::string_view tag, std::string_view action) {
    auto target = w(tag);
    if (!target || !target->pressable()) return false;
    auto fn = target->get(action).as_function();
    if (!fn) return false;
    host().ui().dispatch([&] { fn(); });
    return true;
  }
  std::vector<std::string> placed() { return lines("market.add_product_to_slot"); }
};

TEST_F(SaleDialogTest, OpensOnTheBarnWithTheSellableGoodsLargestFirstAndNothingSelected) {
  begin();
  open_sale(0);
  auto d = host().ui().find_dialog("ui_market_sale");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->get("caption").as_string(), "Items for sale");
  EXPECT_EQ(cells(), "wheat.png,nails.png,bread.png") << "no decor; deprecated goods are sold";
  EXPECT_EQ(prop("title_label", "caption").as_string(), "Амбар");
  // The label counts all stored goods, the unlisted statue too: 25 + 4 + 7 + 9 = 45.
  EXPECT_EQ(prop("capacity_label", "caption").as_string(), "45/2,000");
  EXPECT_EQ(prop("button_label", "caption").as_string(), "PLACE");
  EXPECT_EQ(prop("offer", "caption").as_string(), "Offer");
  EXPECT_EQ(prop("table", "column_quantity").as_number(), 2);
  EXPECT_EQ(w("table")->rect()->y, 90) << "the rect of table_size";
  EXPECT_TRUE(prop("progress_background", "visible").truthy());
  EXPECT_TRUE(prop("capacity_progress_background", "visible").truthy());
  EXPECT_TRUE(prop("buttons_widget", "visible").truthy());
  EXPECT_EQ(greys(), "ggggg");
  EXPECT_FALSE(prop("sale_btn", "active").truthy());
  EXPECT_FALSE(in("cell_0", "frame")->get("visible").truthy())
      << "building the first cell selects nothing";

  ASSERT_TRUE(press("tab_silo_widget", "action"));
  EXPECT_EQ(cells(), "corn.png,feed.png");
  EXPECT_EQ(prop("title_label", "caption").as_string(), "Зернохранилище");
  EXPECT_EQ(prop("capacity_label", "caption").as_string(), "15/500");

  // A second sale dialog does not open while this one is.
  open_sale(1);
  EXPECT_EQ(host().ui().open_dialogs().size(), 1u);
}

TEST_F(SaleDialogTest, EventsTakeGoodsOutAndAMissingListLeavesTheTableEmpty) {
  // The event setting takes the nails out of the barn list. silo_list = false makes the host give
  // no silo list at all, which is the branch of on_shed_type_changed that empties the table and
  // logs.
  config.host.market.event_manager = true;
  config.host.market.disabled_by_event = {"nails"};
  config.host.market.silo_list = false;
  begin();
  open_sale(0);
  EXPECT_EQ(cells(), "wheat.png,bread.png");
  ASSERT_TRUE(press("tab_silo_widget", "action"));
  EXPECT_TRUE(w("table")->children().empty());
  EXPECT_TRUE(journal().contains("print [ui_market_sale] !!error: empty content!!"));
  EXPECT_EQ(greys(), "ggggg");
}

TEST_F(SaleDialogTest, SelectingGoodsMakesTheOfferAndTheEnablingFollowsItsBounds) {
  begin();
  open_sale(0);
  ASSERT_TRUE(tap("cell_0", "popup_widget"));
  // Of the 25 wheat, the offer starts at 10, which is also its maximum, for 10 coins each.
  EXPECT_EQ(labels(), "10x 100 {mb_icon}");
  EXPECT_EQ(prop("sale_item", "texture_name").as_string(), "wheat.png");
  EXPECT_TRUE(in("cell_0", "selection")->get("visible").truthy());
  EXPECT_EQ(greys(), "-g---") << "10 of 10: quantity plus is grey";
  EXPECT_TRUE(prop("sale_btn", "active").truthy());

  ASSERT_TRUE(tap("cell_2", "popup_widget"));
  // The coin label shows the total: 2 bread at 30 coins make 60.
  EXPECT_EQ(labels(), "2x 60 {mb_icon}");
  EXPECT_FALSE(in("cell_0", "selection")->get("visible").truthy());
  EXPECT_TRUE(in("cell_2", "selection")->get("visible").truthy());

  // An item without a coin price, or whose price is no number, keeps the
  // selection as it was.
  host().host_config().market.coin_prices["nails"] = Value(-1);
  // select_item asks for the price at the tap, so a change made in the running host counts from
  // here on.
  ASSERT_TRUE(tap("cell_1", "popup_widget"));
  EXPECT_EQ(labels(), "2x 60 {mb_icon}");
  host().host_config().market.coin_prices["nails"] = Value("cheap");
  ASSERT_TRUE(tap("cell_1", "popup_widget"));
  EXPECT_EQ(labels(), "2x 60 {mb_icon}");
  EXPECT_TRUE(journal().contains("print [ui_market_sale] the coin price of nails is not a number"));

  // A tab switch drops the selection.
  ASSERT_TRUE(press("tab_silo_widget", "action"));
  EXPECT_EQ(labels(), "hidden 0 {mb_icon}");
  EXPECT_EQ(greys(), "ggggg");
  EXPECT_EQ(prop("sale_item", "texture_name").as_string(), "");
}

TEST_F(SaleDialogTest, SteppersChangeTheOfferAtTheTimerPaceAndThePlacedOfferCarriesIt) {
  begin();
  open_sale(0);
  ASSERT_TRUE(tap("cell_0", "popup_widget"));
  // 50 ms ticks: a step every third timer call (more than 100 ms apart).
  hold("quantity_minus_btn", 6);
  // Six calls make two steps, 10 to 8, and the price follows the quantity down: 8 pieces at 10
  // coins are 80.
  EXPECT_EQ(labels(), "8x 80 {mb_icon}");
  hold("price_plus_btn", 3);
  // A price step is one coin on the whole offer, not on each piece: 80 becomes 81.
  EXPECT_EQ(labels(), "8x 81 {mb_icon}");
  // The price set by hand keeps its extra coin as the quantity goes up.
  hold("quantity_plus_btn", 3);
  // 9 pieces at 10 coins are 90, plus the one coin added by hand.
  EXPECT_EQ(labels(), "9x 91 {mb_icon}");
  ASSERT_TRUE(press("sale_btn", "action"));
  EXPECT_EQ(
      placed(),
      (std::vector<std::string>{
          "market.add_product_to_slot slot 0 type 57 count 9 price 91 advertise true flag false"}));
  EXPECT_TRUE(journal().contains("sound.play_sample Product"));
  EXPECT_EQ(host().ui().find_dialog("ui_market_sale"), nullptr);
  // place_offer fires this event only in tutorial mode, which the next test turns on.
  EXPECT_TRUE(lines("fire_quest_event tutorial:set_to_sale_completed").empty());
}

TEST_F(SaleDialogTest, PlacingClosesAlsoWhenNothingCanBePlaced) {
  struct Row {
    const char* name;
    // Empty stands for a dialog opened without a slot_idx.
    std::optional<int> slot;
    bool select;
    std::size_t placed;
  };
  const Row rows[] = {
      {"a busy slot", 1, true, 0},
      {"no slot_idx", std::nullopt, true, 0},
      {"an inactive button takes no tap", 0, false, 0},
  };
  // Tutorial mode is on for all rows, so the event count below shows whether place_offer ran to
  // its end even though no offer was placed.
  config.host.tutorial_mode = true;
  begin();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    open_sale(row.slot);
    if (row.select) {
      ASSERT_TRUE(tap("cell_0", "popup_widget"));
    }
    EXPECT_EQ(press("sale_btn", "action"), row.select)
        << "the host gives an inactive button no tap";
    EXPECT_EQ(placed().size(), row.placed);
    // The dialog closes exactly when the tap got through. With goods selected it does, although
    // the slot is busy or missing; with none selected the button is inactive and place_offer never
    // runs.
    const bool closed = host().ui().find_dialog("ui_market_sale") == nullptr;
    EXPECT_EQ(closed, row.select);
    EXPECT_EQ(lines("fire_quest_event tutorial:set_to_sale_completed").size(), row.select ? 1u : 0u)
        << "fired in tutorial mode also when nothing was placed";
    EXPECT_EQ(journal().contains("print [ui_market_sale] no slot_idx: nothing placed"), !row.slot);
    // A dialog left open would keep the sale dialog of a following row from opening.
    if (!closed) host().ui().close("ui_market_sale");
    sim().tick();
  }
}

TEST_F(SaleDialogTest, AnItemWithoutACoinPriceIsOfferedForZero) {
  config.host.market.coin_prices["bread"] = Value(0);
  begin();
  open_sale(0);
  // select_item turns down only negative or non-numeric prices, so a price of 0 still makes an
  // offer that can be placed.
  ASSERT_TRUE(tap("cell_2", "popup_widget"));
  EXPECT_EQ(labels(), "2x 0 {mb_icon}");
  hold("price_plus_btn", 3);
  EXPECT_EQ(labels(), "2x 0 {mb_icon}");
  ASSERT_TRUE(press("sale_btn", "action"));
  EXPECT_EQ(
      placed(),
      (std::vector<std::string>{
          "market.add_product_to_slot slot 0 type 100 count 2 price 0 advertise true flag false"}));
}

struct AdvertRow {
  const char* name;
  double level;
  // Optional, because a player without a rights record is a case of its own, expected to act like
  // a refusal.
  std::optional<bool> rights;
  bool toggle_off;
  double time_to_free_ad;
  // The expected advertise flag of the placed offer.
  bool advertised;
};

class AdvertTest : public SaleDialogTest, public ::testing::WithParamInterface<AdvertRow> {};

TEST_P(AdvertTest, TheOfferIsAdvertisedOnlyWithAFreeAdvertTheLevelTheRightsAndTheToggle) {
  const AdvertRow& row = GetParam();
  config.host.player.level = row.level;
  config.host.player.can_use_social_mechanics = row.rights;
  config.host.market.time_to_free_ad = row.time_to_free_ad;
  begin();
  open_sale(0);
  // The section is shown by the rights alone: below the advert level it is still visible, yet the
  // offer is not advertised.
  EXPECT_EQ(prop("advertising", "visible").truthy(), row.rights.value_or(false));
  ASSERT_TRUE(tap("cell_0", "popup_widget"));
  // The toggle starts on, so a single press turns it off.
  if (row.toggle_off) {
    ASSERT_TRUE(press("newspaper_btn", "action"));
  }
  ASSERT_TRUE(press("sale_btn", "action"));
  ASSERT_EQ(placed().size(), 1u);
  EXPECT_EQ(placed()[0].find(" advertise true ") != std::string::npos, row.advertised)
      << placed()[0];
}

// The first row meets all the conditions; each later one spoils a single rule, so a failing row
// points at the rule concerned.
INSTANTIATE_TEST_SUITE_P(
    Rules, AdvertTest,
    ::testing::Values(AdvertRow{"free, level, rights, on", 10, true, false, -5, true},
                      AdvertRow{"below the advert level", 4, true, false, 0, false},
                      AdvertRow{"no social rights", 10, false, false, 0, false},
                      AdvertRow{"no rights record", 10, std::nullopt, false, 0, false},
                      AdvertRow{"toggle off", 10, true, true, 0, false}),
    [](const ::testing::TestParamInfo<AdvertRow>& param) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them to
      // be unique, so two rows must not differ in punctuation alone.
      std::string name = param.param.name;
      for (char& c : name) {
        // std::isalnum is undefined for a negative char, hence the cast.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST_F(SaleDialogTest, TheAdvertSectionShowsTheWaitAndTheSpeedUpAsksForTheMissingGold) {
  config.host.market.time_to_free_ad = 90;
  // The host holds the price as a negative number; the section shows it as 150.
  config.host.market.adv_price = -150;
  begin();
  open_sale(0);
  EXPECT_TRUE(in("advertising", "speedup_button")->get("visible").truthy());
  EXPECT_FALSE(in("advertising", "newspaper_btn")->get("visible").truthy());
  EXPECT_EQ(prop("price", "caption").as_string(), "150");
  sim().tick();
  // The wait is given in seconds: 90 of them read as one minute and thirty seconds.
  EXPECT_EQ(prop("time_lbl2", "caption").as_string(), "00:01:30");
  ASSERT_TRUE(press("speedup_button", "action"));
  EXPECT_TRUE(journal().contains("dialogs.show_not_enought_gold_dialog 50"))
      << "150 less the 100 held";
  // 200 covers the price of 150, so the same button now speeds up the wait instead of asking for
  // gold.
  host().host_config().rewards["gold"] = 200;
  ASSERT_TRUE(press("speedup_button", "action"));
  EXPECT_TRUE(journal().contains("market.accelerate_adv_timer for 150 gold"));
  // The wait has ended: the next timer call redraws.
  sim().tick();
  EXPECT_TRUE(in("advertising", "newspaper_btn")->get("visible").truthy());
  EXPECT_EQ(prop("advert_lbl", "caption").as_string(), "Advertise: 24:00:00");
  ASSERT_TRUE(tap("cell_0", "popup_widget"));
  // The check mark follows the toggle: visible at first, gone after one press.
  EXPECT_TRUE(prop("newspaper_icon_check", "visible").truthy());
  ASSERT_TRUE(press("newspaper_btn", "action"));
  EXPECT_FALSE(prop("newspaper_icon_check", "visible").truthy());
}

TEST_F(SaleDialogTest, AMissingOfferPanelIsLoggedAndAButtonWithoutGreyLookFailsTheOpening) {
  // The layouts are edited through references into `config`, so this has to happen before begin().
  auto& layouts = config.host.layouts;
  auto& base = layouts["ui_barn_silo_tabwidget"].widgets;
  std::erase_if(base, [](const sim::WidgetDecl& d) { return d.tag == "right_dialog"; });
  // The offer panel's buttons now come from nowhere: the opening fails.
  begin();
  // on_configured_form only logs the missing panel and returns. The error comes afterwards, when
  // init_dialog makes the first stepper from a button that was never built.
  EXPECT_THROW(open_sale(0), script::ScriptError);
  EXPECT_TRUE(journal().contains("print [ui_market_sale] invaid ui_barn_silo_tabwidget form!"));
}

}  // namespace
}  // namespace moravale::market
