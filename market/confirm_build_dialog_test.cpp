// The build confirmation on the simulated host, with the bank resuming it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "host/script/table.h"
#include "market/territory_test_support.h"
#include "sim/sim_host.h"
#include "testing/sim_layer_test.h"

namespace moravale::market {
namespace {

using script::Value;

// The player has 300 coins, which cover the prices 10 and 200 but not 800. Bridge 41 stands on the
// field with put rewards, and the bank sells one pack of 1000 coins. Tests change `config` before
// start(), which brings up the host from it.
class ConfirmBuildTest : public moravale::testing::SimLayerTest {
 protected:
  void SetUp() override {
    config.host.rewards["coins"] = 300;
    config.host.object_infos["bridge"] = testing::value(
        R"({"type_name": "bridge", "produce": "bridge",
            "put_rewards": [{"type_name": "exp", "min_quantity": 15}]})");
    config.host.territory.objects.push_back(
        testing::value(R"({"id": 41, "type_name": "bridge", "state": 0, "position": [12, 7, 0]})"));
    config.host.shop.coin_items =
        testing::value(R"([{"product_id": "coins_1", "amount": 1000, "price": 0.99}])");
  }
  // Sets the parameters on the dialog's scripting object before do_modal, so that they are there
  // when the dialog initialises.
  void open(const std::string& params_json) {
    host().ui().dispatch([&] {
      auto d = host().ui().create_dialog(host().ui().desktop(), "ui_confirm_build.lua");
      testing::value(params_json).as_table()->for_each([&](const script::Key& k, const Value& v) {
        d->scripting_object().set(std::get<std::string>(k), v);
      });
      d->do_modal();
    });
  }
  // Counts over the whole test: a command is still listed after the tick that ran it, so clearing
  // the journal does not reset this.
  std::vector<std::string> puts() {
    std::vector<std::string> out;
    for (const auto& c : host().commands().scheduled())
      if (c->class_name() == "tolv_put_command") out.push_back(std::string(c->class_name()));
    return out;
  }
  std::string caption(std::string_view tag) {
    auto w = host().ui().find(tag);
    // A missing widget gives a text of its own, so a failure tells it apart from an empty caption.
    return w ? std::string(w->get("caption").as_string().value_or("")) : "<no widget>";
  }
};

TEST_F(ConfirmBuildTest, ConfirmingRegistersTheRewardsAndFliesThemOnceTheServerAgrees) {
  start();
  // The id is passed as text here and as a number in the other tests, which covers both forms the
  // dialog accepts.
  open(R"({"dlg_object_id": "41", "dlg_price_coins": 200, "dlg_price": 200,
           "dlg_title": "Bridge", "dlg_model": "bridge.png", "dlg_description": "Cross it"})");
  EXPECT_EQ(caption("button_label_with_coins"), "Build for 200  {mb_icon}");
  EXPECT_EQ(caption("description_label"), "Cross it");
  // Drops the event fired on opening, so that the lines below come from the press alone.
  journal().clear();
  ASSERT_TRUE(host().ui().press("upgrade_button"));
  // The milestone event comes first because the rewards are handled before the dialog closes.
  EXPECT_EQ(lines("fire_quest_event"),
            (std::vector<std::string>{"fire_quest_event tutorial:milstone_rewards_collected 1",
                                      "fire_quest_event tutorial:build_bridge_dlg_was_opened 1"}));
  EXPECT_EQ(lines("country_view.register_artifacts_list").size(), 1u);
  EXPECT_TRUE(lines("country_view.show_artifacts_drop_on_screen").empty())
      << "nothing flies before the server agrees";
  EXPECT_EQ(lines("schedule tolv_put_command"),
            (std::vector<std::string>{"schedule tolv_put_command 41 0"}));
  // The tick lets the command finish, which runs its complete callback.
  sim().tick();
  EXPECT_EQ(lines("country_view.show_artifacts_drop_on_screen").size(), 1u);
  EXPECT_TRUE(journal().contains("scene_view.show_build_fx {1=12,2=7,3=0}"));
  // The product comes from the object's info ("produce"), the amount from `dlg_price_coins`.
  EXPECT_EQ(
      lines("statistics.send_statistics_coins_spending"),
      (std::vector<std::string>{"statistics.send_statistics_coins_spending \"bridge\" gold_build "
                                "\"resources_building\" 200"}));
  EXPECT_FALSE(host().ui().find_dialog("ui_confirm_build"));
}

// A missing coin price counts as 0, which 300 coins cover, so the press goes straight to the put.
// The product "platform" also checks the empty statistics category.
TEST_F(ConfirmBuildTest, WithoutACoinPriceTheButtonSaysZeroAndItBuildsAtOnce) {
  config.host.object_infos["bridge"].as_table()->set("produce", Value("platform"));
  start();
  open(R"({"dlg_object_id": 41, "dlg_price": 70})");
  EXPECT_EQ(caption("button_label_with_coins"), "Build for 0  {mb_icon}");
  ASSERT_TRUE(host().ui().press("upgrade_button"));
  sim().tick();
  EXPECT_EQ(puts().size(), 1u);
  EXPECT_EQ(lines("statistics.send_statistics_coins_spending"),
            (std::vector<std::string>{
                "statistics.send_statistics_coins_spending \"platform\" gold_build \"\" 0"}));
}

TEST_F(ConfirmBuildTest, AFailedPutWithdrawsTheRewards) {
  // Makes the simulated server refuse the put, so the error callback runs instead of the complete
  // one.
  config.host.commands["tolv_put_command"].result = sim::CommandOutcome::Result::fail;
  start();
  open(R"({"dlg_object_id": 41, "dlg_price_coins": 10, "dlg_price": 10})");
  ASSERT_TRUE(host().ui().press("upgrade_button"));
  sim().tick();
  // One cancel for the one list registered at the press; a reward must not be both withdrawn and
  // shown.
  EXPECT_EQ(lines("country_view.cancel_artifacts_list").size(), 1u);
  EXPECT_TRUE(lines("country_view.show_artifacts_drop_on_screen").empty());
  EXPECT_TRUE(lines("statistics.send_statistics_coins_spending").empty());
}

// Object 999 is not on the field, so there is no info to take rewards from and no position for an
// effect. The put must go out all the same, and the missing object is only logged.
TEST_F(ConfirmBuildTest, ARoomBuildWithoutAFieldObjectStillSendsThePut) {
  start();
  open(R"({"dlg_object_id": 999, "dlg_price_coins": 10, "dlg_price": 10,
           "dlg_object_type": "room"})");
  ASSERT_TRUE(host().ui().press("upgrade_button"));
  sim().tick();
  EXPECT_EQ(puts().size(), 1u);
  EXPECT_TRUE(lines("country_view").empty());
  EXPECT_TRUE(lines("scene_view").empty());
  EXPECT_TRUE(journal().contains("print [ui_confirm_build] no field object 999"));
}

TEST_F(ConfirmBuildTest, PutCompletedShowsTheEffectUnlessTheBuildIsARoom) {
  for (const char* type : {"building", "room"}) {
    SCOPED_TRACE(type);
    // Starts each pass from a fresh config; otherwise SetUp would add bridge 41 a second time.
    config = {};
    SetUp();
    start();
    open(std::string(R"({"dlg_object_id": 41, "dlg_object_type": ")") + type + "\"}");
    journal().clear();
    host().ui().dispatch([&] {
      auto d = host().ui().find_dialog("ui_confirm_build");
      // Calls the function through the dialog's published table, as a script would.
      d->scripting_object()
          .get("ui_confirm_build_dlg")
          .as_table()
          ->get_function("on_put_completed")();
    });
    sim().tick();
    // Object 41 exists in both passes, so the type alone decides whether the effect appears.
    EXPECT_EQ(lines("scene_view.show_build_fx").size(), std::string(type) == "room" ? 0u : 1u);
    EXPECT_TRUE(journal().contains("fire_quest_event tutorial:build_bridge_dlg_was_opened 1"));
    EXPECT_FALSE(host().ui().find_dialog("ui_confirm_build"));
  }
}

// A price of 800 against 300 coins opens the bank. The pack brings the player to 1300, enough for
// the pending action to send the put.
TEST_F(ConfirmBuildTest, ShortOfCoinsTheBankPurchaseResumesTheBuildOnce) {
  start();
  open(R"({"dlg_object_id": 41, "dlg_price_coins": 800, "dlg_price": 800})");
  journal().clear();
  ASSERT_TRUE(host().ui().press("upgrade_button"));
  // The milestone event is absent because this way skips the reward step and just closes the
  // dialog.
  EXPECT_EQ(lines("fire_quest_event"),
            (std::vector<std::string>{"fire_quest_event tutorial:build_bridge_dlg_was_opened 1"}));
  EXPECT_EQ(lines("dialogs.show_buy_coins_for_gold"),
            (std::vector<std::string>{"dialogs.show_buy_coins_for_gold 800 true"}));
  // Nothing is sent or registered before the purchase.
  EXPECT_TRUE(puts().empty());
  EXPECT_TRUE(lines("country_view").empty());
  sim().tick();
  // The bank dialog is looked for after a tick, since the offer was only requested by the press.
  ASSERT_TRUE(host().ui().find_dialog("ui_money"));
  // The player buys 1000 coins in the bank: the pending action builds.
  auto cell = host().ui().find("money_cell_1");
  ASSERT_NE(cell, nullptr);
  // Starts the purchase as a tap on the cell would; the store completes it in the next dispatch.
  host().ui().dispatch(
      [&] { cell->find_child("premium_container")->get("release_action").as_function()(); });
  host().ui().dispatch([&] { host().shop().complete_store_purchase(); });
  sim().tick();
  EXPECT_EQ(puts().size(), 1u);
  EXPECT_TRUE(lines("country_view").empty()) << "no put rewards from the pending action";
  EXPECT_TRUE(lines("fire_quest_event tutorial:milstone_rewards_collected").empty());
  EXPECT_FALSE(host().ui().find_dialog("ui_money"));
  // The action stays after the purchase; running it again sends nothing.
  host().ui().dispatch([&] { host().shop().buy_money_sucess_callback()(); });
  sim().tick();
  EXPECT_EQ(puts().size(), 1u);
}

}  // namespace
}  // namespace moravale::market
