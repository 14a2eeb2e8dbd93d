// The treasure chest, the first chest, the rating prompt and the content
// teaser on the simulated host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "shop/shop_test_support.h"
#include "shop/small_dialogs.h"
#include "sim/sim_host.h"

namespace moravale::shop {
namespace {

using script::Value;
using testing::value;

// A text counts only when it is a number to its last character, and a boolean is no number.
TEST(ChestIdTest, NumbersAndTextsHoldingOne) {
  struct Row {
    Value param;
    double id;
  };
  // The last row shows that negative ids pass through unchanged; -1 is the only value used for "no
  // id".
  const Row rows[] = {{Value(7), 7},      {Value("12"), 12},  {Value(""), -1},   {Value(), -1},
                      {Value("12a"), -1}, {Value("abc"), -1}, {Value(true), -1}, {Value("-3"), -3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.param.to_text());
    EXPECT_EQ(chest_id_of(row.param), row.id);
  }
}

// Chest 7 costs 25, while chest 8 has a text for its price, so both a usable and an unusable cost
// can be asked for.
class ChestTest : public testing::ShopTest {
 protected:
  void SetUp() override {
    config.host.npc.allow_start_new_npc = false;
    config.host.shop.gift.chest_costs =
        std::map<std::string, Value>{{"7", Value(25)}, {"8", Value("x")}};
  }
};

// The id is given as the text "7" here and reaches the host as the number 7.
TEST_F(ChestTest, ThePriceCaptionKeepsTheIconMark) {
  start();
  open("ui_treasure_chest.lua", R"({"chest_id": "7"})");
  EXPECT_EQ(caption("price_text"), "25 {mb_icon}  Crack open");
  EXPECT_EQ(lines("chests.get_cost"), std::vector<std::string>{"chests.get_cost 7 -> 25"});
}

// Tries both sides of the price: 25 gold pays 25 at once, while 24 leaves the outcome to the money
// dialog.
TEST_F(ChestTest, BuyingOpensAtOnceOrAsksForMoney) {
  struct Row {
    const char* name;
    double gold;
    const char* answer;  // the money dialog's answer, "" for none
    std::vector<std::string> chest_calls;
  };
  const Row rows[] = {
      {"balance equals the price", 25, "", {"chests.run_chest_open_command 7"}},
      {"one short, cancelled", 24, "cancel", {"chests.run_chest_cancel_command 7"}},
      {"one short, bought",
       24,
       "success",
       {"chests.reset_actived_sell_animation 7", "chests.run_chest_open_command 7"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from an empty configuration. SetUp() is called again by hand because the
    // reset also drops the chest prices.
    config = {};
    SetUp();
    config.host.rewards["gold"] = row.gold;
    start();
    open("ui_treasure_chest.lua", R"({"chest_id": 7})");
    // Drops the calls made while opening, such as the price request, so only what the press causes
    // is compared.
    journal().clear();
    host().ui().press("buy");
    sim().tick();
    EXPECT_FALSE(is_open("ui_treasure_chest"));
    // The money dialog must appear just for the rows that have an answer to give it.
    EXPECT_EQ(lines("dialogs.show_not_enougth_money_dialog").size(), *row.answer ? 1u : 0u);
    if (*row.answer) {
      EXPECT_EQ(lines("dialogs.show_not_enougth_money_dialog")[0],
                "dialogs.show_not_enougth_money_dialog false 25 true");
      // By now the chest dialog is gone, so this also shows that the callbacks work without it.
      host().ui().dispatch([&] { host().gift().answer_money_dialog(row.answer); });
    }
    std::vector<std::string> calls;
    // Runs and resets are gathered by separate searches and the resets are put in front, so the
    // list tells which calls were made and not their order in the journal.
    for (const std::string& l : lines("chests.run")) calls.push_back(l);
    for (const std::string& l : lines("chests.reset")) calls.insert(calls.begin(), l);
    EXPECT_EQ(calls, row.chest_calls);
  }
}

// With no chest_id at all, -1 goes to the host both for the price and for the cancel.
TEST_F(ChestTest, CloseGivesTheChestUpAndBadIdsAskForMinusOne) {
  start();
  open("ui_treasure_chest.lua");
  EXPECT_EQ(lines("chests.get_cost"), std::vector<std::string>{"chests.get_cost -1 -> nil"});
  journal().clear();
  // Closing through the host has to reach the same handler as the dialog's own close button.
  host().ui().close("ui_treasure_chest");
  sim().tick();
  EXPECT_EQ(lines("chests.run"), std::vector<std::string>{"chests.run_chest_cancel_command -1"});
  EXPECT_FALSE(is_open("ui_treasure_chest"));
  // A price that is no number buys nothing.
  open("ui_treasure_chest.lua", R"({"chest_id": 8})");
  journal().clear();
  // Chest 8 has no numeric price, so buying neither opens nor cancels it and asks for no money,
  // yet the dialog still ends.
  host().ui().press("buy");
  sim().tick();
  EXPECT_TRUE(lines("chests.run").empty());
  EXPECT_TRUE(lines("dialogs.show_not_enougth_money_dialog").empty());
  EXPECT_FALSE(is_open("ui_treasure_chest"));
}

// The fixture also serves the teaser and first chest tests below, which need no chest prices.
class RatingTest : public testing::ShopTest {
 protected:
  void SetUp() override { config.host.npc.allow_start_new_npc = false; }
};

// The rows put placeholders into the title and into the name in turn, to show that just one %s is
// replaced and the rest is shown literally.
TEST_F(RatingTest, TheTitleNamesTheGameSafely) {
  struct Row {
    const char* name;
    std::optional<std::string> title;
    std::optional<std::string> game;
    const char* shown;
  };
  const Row rows[] = {
      {"defaults", {}, {}, "Rate \"Moravale\"!"},
      {"translated", "Bewerte \"%s\"!", "Moravale DE", "Bewerte \"Moravale DE\"!"},
      {"a second placeholder stays", "%s %s %d %n", {}, "Moravale %s %d %n"},
      {"a name holding a placeholder", {}, "100%s %d", "Rate \"100%s %d\"!"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    if (row.title) config.host.strings["*MoraAppRateTitle"] = *row.title;
    if (row.game) config.host.strings["*MoraGameName"] = *row.game;
    start();
    journal().clear();
    open("ui_app_rating_dlg.lua");
    EXPECT_EQ(caption("title"), row.shown);
    // No row translates this label, so the key itself is expected.
    EXPECT_EQ(caption("rate_button_label"), "*MoraAppRateRateBtn");
    // Opening alone must report once to the statistics, with false.
    EXPECT_EQ(lines("statistics.send_statistics_rate_app_open_dialog"),
              std::vector<std::string>{"statistics.send_statistics_rate_app_open_dialog false"});
  }
}

// Each button has its own callback parameter, and pressing twice must still run it once.
TEST_F(RatingTest, EachButtonRunsItsCallbackOnceBeforeTheDialogGoes) {
  struct Row {
    const char* button;
    const char* callback;
  };
  const Row rows[] = {{"rate_button", "rate_pressed"},
                      {"no_thanks_button", "cancel_pressed"},
                      {"later_button", "later_pressed"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.button);
    config = {};
    SetUp();
    start();
    int calls = 0;
    bool open_during_call = false;
    open("ui_app_rating_dlg.lua");
    auto d = host().ui().find_dialog("ui_app_rating_dlg");
    // A function cannot be written in the JSON that open() takes, so the callback is set on the
    // open dialog. That works because the dialog looks it up at the press.
    d->scripting_object().set(row.callback, Value(script::Function([&](script::Args) {
                                ++calls;
                                // Taken inside the callback, as the dialog is gone by the time the
                                // checks below run.
                                open_during_call = is_open("ui_app_rating_dlg");
                                return Value();
                              })));
    // Two fast presses in one host call.
    host().ui().dispatch([&] {
      // Sharing one dispatch puts the second press before the tick that follows, so the dialog's
      // own flag has to stop it.
      host().ui().press(row.button);
      host().ui().press(row.button);
    });
    sim().tick();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(open_during_call);
    EXPECT_FALSE(is_open("ui_app_rating_dlg"));
  }
  // Without the callback the dialog closes all the same.
  open("ui_app_rating_dlg.lua");
  host().ui().press("later_button");
  sim().tick();
  EXPECT_FALSE(is_open("ui_app_rating_dlg"));
}

// The teaser is opened through the host's service here, which supplies the type, the title and the
// level as parameters.
TEST_F(RatingTest, TheTeaserTellsTheLevel) {
  start();
  journal().clear();
  host().ui().dispatch(
      [&] { host().sim_boatman().show_content_announcing_dialog("boatman", "The boatman", 12); });
  EXPECT_EQ(caption("description_label"), "Will open at level: 12!");
  EXPECT_EQ(
      lines("set content_announcing_image.texture_name"),
      std::vector<std::string>{"set content_announcing_image.texture_name = boatman_announcing"});
  EXPECT_EQ(lines("set ui_content_announcing_dlg.caption"),
            std::vector<std::string>{"set ui_content_announcing_dlg.caption = The boatman"});
}

TEST_F(RatingTest, TheFirstChestStandsBesideItsPortrait) {
  // The layout declares a box of 300 by 200 and a button but no "person_image".
  config.host.layouts["ui_first_meteor"] =
      sim::LayoutDecl{{sim::WidgetDecl{"bg", std::vector<double>{0, 0, 300, 200}, {}, {}},
                       sim::WidgetDecl{"ok_btn", {}, {}, {}}}};
  start();
  journal().clear();
  open("ui_first_chest_dlg.lua");
  // A phone: the middle line at half the desktop less 25.
  ASSERT_FALSE(lines("set bg.rect").empty());
  // The last write counts, since the rectangle may be set more than once. Its size is the
  // layout's, and 284 is half of 768 less half the box's 200.
  EXPECT_EQ(lines("set bg.rect").back(), "set bg.rect = {1=487,2=284,3=300,4=200}");
  host().ui().press("ok_btn");
  sim().tick();
  EXPECT_FALSE(is_open("ui_first_chest_dlg"));
}

}  // namespace
}  // namespace moravale::shop
