/*
 * Runs the order dialog on the simulated host and checks what it shows and whom it tells. `open`
 * supplies the parameters and a delegate whose callbacks write their own names into `calls`; the
 * tests then compare `calls`, the host's journal and the dialogs that are open. Where a test
 * changes `config`, it does so before `start()`. A purchase ends some ticks after it is scheduled,
 * so the tests that follow one to its end tick until the outcome shows.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "host/script/env.h"
#include "host/script/table.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// The order dialog opened directly with a recording delegate.
class PersonOrderDialogTest : public VisitorsTest {
 protected:
  // The default of 3 is covered by the 10 items the simulated barn holds, so accepting it needs no
  // purchase. The result comes from looking the open dialog up after `do_modal`, so it is null
  // both when creation fails and when the dialog is not open afterwards.
  std::shared_ptr<sim::SimDialog> open(double count = 3) {
    auto& fw = host().framework();
    auto dialog =
        host().cclasses().create_scriptable_dialog(fw.windows().desktop(), "ui_person_order.lua");
    if (!dialog) return nullptr;
    dialog->set("tag", script::Value("ui_person_order"));
    auto data = script::Table::make();
    data->set("person_model", script::Value("druvo_1"));
    data->set("product_type_name", script::Value("wheat"));
    data->set("product_count", script::Value(count));
    data->set("product_count_text", script::Value("In the storerooms:"));
    data->set("money_count", script::Value(50));
    data->set("exp_count", script::Value(5));
    data->set("caption", script::Value("I need wheat"));
    auto delegate = script::Table::make();
    // The unactive variants are recorded too, so an answer sent to the wrong variant shows up in
    // `calls` under its own name.
    for (const char* name :
         {"on_btn1_action", "on_btn2_action", "on_btn3_action", "on_btn1_unactive_action",
          "on_btn2_unactive_action", "on_btn3_unactive_action"}) {
      std::string n = name;
      delegate->set(name, script::Value(script::Function([this, n](script::Args) {
                      calls.push_back(n);
                      return script::Value();
                    })));
    }
    // Both parameters have to be in place before `do_modal`, because the dialog fills itself from
    // them while opening.
    dialog->scripting_object().set("dlg_data", script::Value(data));
    dialog->scripting_object().set("delegate", script::Value(delegate));
    dialog->do_modal();
    return host().ui().find_dialog("ui_person_order");
  }
  // Callback names in the order they fired. `open` does not clear the list, so a test that opens
  // several dialogs and counts calls has to clear it itself.
  std::vector<std::string> calls;
};

TEST_F(PersonOrderDialogTest, FillsTheOrder) {
  start();
  ASSERT_TRUE(open());
  EXPECT_TRUE(journal().contains("set product_count_text.caption = 3x"));
  EXPECT_TRUE(journal().contains("set in_barn_product_count_text.caption = 10"));
  EXPECT_TRUE(journal().contains("set coins_count_text.caption = 50"));
  EXPECT_TRUE(journal().contains("set caption.caption = I need wheat"));
  EXPECT_THAT(lines("create_widget kel_proxy_model_widget under ui_person_order"),
              ::testing::Not(IsEmpty()));
}

// The dialog may still be found just after the accept. If so, the decline handler is called
// directly, and the list must keep its single entry.
TEST_F(PersonOrderDialogTest, AcceptAndDeclineActOncePerOpening) {
  start();
  ASSERT_TRUE(open());
  host().ui().press("btn1");
  EXPECT_EQ(calls, std::vector<std::string>{"on_btn1_action"});
  auto dialog = host().ui().find_dialog("ui_person_order");
  if (dialog) dialog->scripting_object().call("on_btn2_action");
  EXPECT_EQ(calls, std::vector<std::string>{"on_btn1_action"});
}

// 13 wanted less 10 in the barn leaves 3 missing: the offer asks 6 gold, and the command names id
// 57 three times.
TEST_F(PersonOrderDialogTest, TooFewGoodsOfferThePurchaseAndAFailedPurchaseShowsTheOrderAgain) {
  config.host.npc.gold = 100;
  config.host.commands["tolv_create_items_command"] = {sim::CommandOutcome::Result::fail, 1};
  start();
  auto dialog = open(13);
  ASSERT_TRUE(dialog);
  host().ui().press("btn1");
  EXPECT_TRUE(journal().contains("set ui_person_order.visible = false"));
  auto offer = host().ui().find_dialog("buy_for_gold");
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->scripting_object().get("btn1_big_text").as_string(), "6");
  offer->scripting_object().get("btn1_callback").as_function()();
  EXPECT_THAT(lines("schedule tolv_create_items_command \"57,57,57\" 0"), SizeIs(1));
  // The failure is reported by a later tick; the order is shown again and the message box created
  // only after it.
  ASSERT_TRUE(
      tick_until([&] { return !lines("command tolv_create_items_command failed").empty(); }));
  EXPECT_TRUE(journal().contains("set ui_person_order.visible = true"));
  EXPECT_THAT(lines("create ui_message_box.lua"), SizeIs(1));
  EXPECT_THAT(calls, IsEmpty());
}

// The purchase names the product once per missing item: a shortfall that is
// no whole number from 1 to 1000 is refused and the order stays as it is.
TEST_F(PersonOrderDialogTest, APurchaseIsOfferedOnlyForAWholeShortfallWithinTheLimit) {
  struct Row {
    const char* name;
    // A double, so that a row can ask for 10.5 or for infinity. 1010 leaves exactly 1000 missing,
    // the last amount offered; 1011 leaves 1001 and is refused.
    double wanted;
    bool offered;
  };
  // 10 in the barn.
  const Row rows[] = {
      {"three missing", 13, true},
      {"a thousand missing", 1010, true},
      {"half an item missing", 10.5, false},
      {"more than a thousand missing", 1011, false},
      {"no end to what is missing", std::numeric_limits<double>::infinity(), false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // gtest runs `SetUp` once per test, so each row repeats it by hand on a cleared `config` to
    // start without the previous row's settings.
    config = {};
    SetUp();
    start();
    ASSERT_TRUE(open(row.wanted));
    host().ui().press("btn1");
    EXPECT_EQ(host().ui().find_dialog("buy_for_gold") != nullptr, row.offered);
    EXPECT_EQ(lines("print [ui_person_order] purchase refused: ").size(), row.offered ? 0u : 1u);
    EXPECT_EQ(journal().contains("set ui_person_order.visible = false"), row.offered);
    EXPECT_THAT(calls, IsEmpty()) << "nothing is accepted without the goods";
  }
}

// No outcome is configured for the command, so it succeeds. The accept must then reach the
// delegate without a second press.
TEST_F(PersonOrderDialogTest, ACompletedPurchaseCarriesOutTheAccept) {
  config.host.npc.gold = 100;
  start();
  ASSERT_TRUE(open(12));
  host().ui().press("btn1");
  host().ui().find_dialog("buy_for_gold")->scripting_object().get("btn1_callback").as_function()();
  ASSERT_TRUE(tick_until([&] { return !calls.empty(); }));
  EXPECT_EQ(calls, std::vector<std::string>{"on_btn1_action"});
  EXPECT_THAT(lines("statistics.send_statisticts_buy_for_gold"), SizeIs(1));
}

// Two items are missing. At the rate of the offer above, 6 gold for three, they cost 4, and the
// player has 1, so nothing may be scheduled.
TEST_F(PersonOrderDialogTest, NotEnoughGoldEndsTheOrderForTheHostDialog) {
  config.host.npc.gold = 1;
  start();
  ASSERT_TRUE(open(12));
  host().ui().press("btn1");
  host().ui().find_dialog("buy_for_gold")->scripting_object().get("btn1_callback").as_function()();
  EXPECT_THAT(lines("dialogs.show_not_enought_gold_dialog"), SizeIs(1));
  EXPECT_THAT(lines("schedule tolv_create_items_command"), IsEmpty());
}

TEST_F(PersonOrderDialogTest, TheLastOfACropAsksFirst) {
  struct Row {
    const char* name;
    double barn;
    double growing;
    bool asks;
  };
  for (const Row& row : {Row{"whole stock", 3, 0, true}, Row{"one more in the barn", 4, 0, false},
                         Row{"a seed growing", 3, 1, false}}) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    // "57" is the id the purchase command uses for wheat, so these settings concern the ordered
    // product. The question comes only when 3 - 3 leaves nothing in the barn and no seed is
    // growing.
    config.host.npc.crops.insert("57");
    config.host.npc.barn_items["57"] = row.barn;
    config.host.npc.seeds_growing["57"] = row.growing;
    // The second and third rows each record an accept; without clearing, the third would count 2.
    calls.clear();
    start();
    ASSERT_TRUE(open(3));
    host().ui().press("btn1");
    EXPECT_EQ(host().ui().find_dialog("ui_yes_no_dlg") != nullptr, row.asks);
    EXPECT_EQ(calls.size(), row.asks ? 0u : 1u);
  }
}

TEST_F(PersonOrderDialogTest, ATapOutsideEndsTheDialogExceptDuringTheTutorialQuest) {
  config.host.npc.quests["10017"] = {true, true, false};
  start();
  ASSERT_TRUE(open());
  host().ui().find_dialog("ui_person_order")->scripting_object().call("on_window_button_action");
  // One tick gives a delayed close the chance to happen before the dialog is looked up.
  sim().tick();
  EXPECT_TRUE(host().ui().find_dialog("ui_person_order"));
  host().ui().press("btn1");
  EXPECT_THAT(lines("fire_quest_event tutorial:end_npc_dialog 1"), SizeIs(1));
}

}  // namespace
}  // namespace moravale::visitors::testing
