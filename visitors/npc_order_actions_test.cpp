/*
 * Drives the visitor controller through a simulated host and checks what it did by the journal
 * lines, the open dialogs and the visitor's state. A test fills `config`, starts the host, waits
 * until the visitor is parked, then taps him or calls an order action directly. Commands are
 * answered only as the simulation ticks, so effects of sending are checked at once and effects of
 * the answer after tick_until. Changes to `config` count before the start; later ones go through
 * host_config().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/script/error.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// start_with_order and parked are used in that order: the first sets the order and starts the
// host, the second ticks until the visitor can be tapped. The default order used throughout asks
// for 3 wheat and gives 50 coins and 5 exp.
class NpcOrderActionsTest : public VisitorsTest {
 protected:
  // A server visitor of `type` parked and tappable; no new visitors come.
  std::shared_ptr<NpcVisual> parked(const std::string& type) {
    host().host_config().npc.allow_start_new_npc = false;
    // The presence check comes first because visitor(type) is dereferenced right after it. Running
    // out of ticks gives null, which the tests catch with ASSERT_TRUE.
    if (!tick_until([&] { return logic().has_npc(type) && visitor(type)->is_active(); }))
      return nullptr;
    return visitor(type);
  }
  // Room 0 is the farm and 1 the ranch, so a test that names no room exercises the farm commands.
  void start_with_order(const std::string& type, double room = 0) {
    config.host.npc.allow_start_new_npc = false;
    config.host.npc.orders[type] = config.host.npc.default_order;
    config.host.player.room_id = room;
    start();
  }
};

// An omitted argument leaves its key out of the record instead of storing an empty or zero value,
// which lets a test tell an absent quantity from a quantity of 0.
script::Value reward_record(std::optional<std::string> type_name, std::optional<double> quantity) {
  auto e = script::Table::make();
  if (type_name) e->set("type_name", script::Value(*type_name));
  if (quantity) e->set("min_quantity", script::Value(*quantity));
  return script::Value(e);
}

// Mixes good records with a plain string, a record without a quantity and one without a name, to
// pin down which of them become entries.
TEST(OrderRewardsTest, TheHostListIsReadOnceAndKeptForTheHost) {
  auto list = script::Table::make();
  list->push(reward_record("wheat", std::nullopt));
  list->push(script::Value("not a record"));
  list->push(reward_record("exp", 10));
  list->push(reward_record(std::nullopt, 5));
  list->push(reward_record("coins", 50));
  // Position 6 stays empty, so reading ends at 5 and this record is not seen. Of the first five
  // the string is dropped, which leaves four entries.
  list->set(7, reward_record("past a gap", 1));
  const OrderRewards rewards = OrderRewards::from(list);
  EXPECT_EQ(rewards.list, list) << "the host's own table goes back to the host";
  ASSERT_THAT(rewards.entries, SizeIs(4));
  EXPECT_EQ(rewards.entries[0].type_name, "wheat");
  // A missing quantity stays absent instead of turning into 0, so the amount search below passes
  // over wheat and goes on to the next item.
  EXPECT_EQ(rewards.entries[0].min_quantity, std::nullopt);
  EXPECT_TRUE(rewards.entries[1].is_exp());
  EXPECT_EQ(rewards.entries[2].type_name, "");
  EXPECT_EQ(rewards.entries[2].min_quantity, 5);
  // The first entry with a quantity of each kind: the nameless one counts as
  // an item.
  EXPECT_EQ(NpcLogic::get_reward_amount_from_reward_list(rewards, true), 10);
  EXPECT_EQ(NpcLogic::get_reward_amount_from_reward_list(rewards, false), 5);

  // A null list is replaced by a fresh empty table, so code that hands `list` back to the host
  // does not have to check it.
  const OrderRewards none = OrderRewards::from(nullptr);
  ASSERT_NE(none.list, nullptr);
  EXPECT_THAT(none.entries, IsEmpty());
  EXPECT_EQ(NpcLogic::get_reward_amount_from_reward_list(none, true), 0);
}

TEST_F(NpcOrderActionsTest, ATapOpensTheOrderDialogWithTheOrder) {
  start_with_order("druvo");
  auto npc = parked("druvo");
  ASSERT_TRUE(npc);
  // The tap goes through the host to on_click. The order has no running end time, so it ends in
  // show_dialog.
  EXPECT_TRUE(host().npc_world().tap("druvo_1"));
  auto dialog = host().ui().find_dialog("ui_person_order");
  ASSERT_TRUE(dialog);
  auto data = dialog->scripting_object().get("dlg_data").as_table();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->get_string("product_type_name"), "wheat");
  // The order's goods are held as a negative count; the dialog must receive the positive one.
  EXPECT_EQ(data->get_number("product_count"), 3);
  EXPECT_EQ(data->get_string("product_count_text"), "In the storerooms:");
  EXPECT_EQ(data->get_number("money_count"), 50);
  EXPECT_EQ(data->get_number("exp_count"), 5);
  EXPECT_EQ(data->get_string("caption"), "I need wheat");
  EXPECT_EQ(data->get_string("person_animation"), "chatter");
  EXPECT_TRUE(journal().contains("print show npc dialog for druvo"));
  // One voice line is played per opening. Only the common prefix is checked, because the voice
  // itself is drawn at random.
  EXPECT_THAT(lines("play_sound npc_man_"), SizeIs(1));
}

TEST_F(NpcOrderActionsTest, AFarmDealDropsTheRewardsThanksAndLeaves) {
  start_with_order("druvo");
  auto npc = parked("druvo");
  ASSERT_TRUE(npc);
  host().npc_world().tap("druvo_1");
  ASSERT_TRUE(host().ui().press("btn1"));
  // These checks run before any tick: the visitor is deactivated, the rewards are registered and
  // the command is scheduled within the button press itself.
  EXPECT_FALSE(npc->is_active());
  EXPECT_THAT(lines("country_view.register_artifacts_list"), SizeIs(1));
  EXPECT_THAT(lines("schedule tolv_to_deal_with_npc_command"), SizeIs(1));
  ASSERT_TRUE(
      tick_until([&] { return !lines("command tolv_to_deal_with_npc_command complete").empty(); }));
  // The list registered above is settled by this one drop, and the check further down that nothing
  // was cancelled makes sure it is not settled twice.
  EXPECT_THAT(lines("country_view.show_artifacts_drop"), SizeIs(1));
  EXPECT_TRUE(journal().contains("fire_quest_event :npc_order_complete 1"));
  EXPECT_TRUE(journal().contains("statistics.send_statistics_coins_obtaining order_npc 50 wheat"));
  EXPECT_TRUE(journal().contains("statistics.send_statistics_exp_obtaining order_npc order_npc 5"));
  EXPECT_THAT(lines("fire_tolv_social_action og_order:deal og_order"), SizeIs(1));
  EXPECT_TRUE(journal().contains("npc druvo_1: animation done once"));
  EXPECT_THAT(lines("country_view.cancel_artifacts_list"), IsEmpty());
  // Leaving takes time: the visitor is first kept among those moving out while he fades, so the
  // test waits until both collections have let go of him before it looks for the removal.
  ASSERT_TRUE(tick_until(
      [&] { return !logic().move_out_visual().contains("druvo") && !logic().has_npc("druvo"); }));
  EXPECT_TRUE(journal().contains("npc druvo_1: fade_out 1200 ms"));
  EXPECT_TRUE(journal().contains("field.remove_interactive_object druvo_1"));
}

// The failure takes the same way out as a success, thanks included, but the registered rewards are
// cancelled instead of dropped, and exactly once.
TEST_F(NpcOrderActionsTest, AFailedDealStillThanksLeavesAndCancelsTheRewards) {
  config.host.commands["tolv_to_deal_with_npc_command"] = {sim::CommandOutcome::Result::fail, 1};
  start_with_order("druvo");
  ASSERT_TRUE(parked("druvo"));
  host().npc_world().tap("druvo_1");
  host().ui().press("btn1");
  ASSERT_TRUE(
      tick_until([&] { return !lines("command tolv_to_deal_with_npc_command failed").empty(); }));
  EXPECT_TRUE(journal().contains("print accept_current_order error"));
  EXPECT_THAT(lines("country_view.cancel_artifacts_list"), SizeIs(1));
  EXPECT_THAT(lines("country_view.show_artifacts_drop"), IsEmpty());
  EXPECT_TRUE(journal().contains("npc druvo_1: animation done once"));
  EXPECT_TRUE(logic().move_out_visual().contains("druvo"));
}

// Without the command class the action raises before it changes anything:
// the visitor stays parked and tappable with nothing registered, and once
// the class is there the same action goes through.
TEST_F(NpcOrderActionsTest, AMissingCommandClassRaisesAndLeavesTheVisitorParked) {
  // Each row covers one command-building path in the order actions, so a path that changed state
  // ahead of its command would fail its own row.
  enum class Action { accept, decline, complete };
  struct Row {
    const char* name;
    double room;
    Action action;
    const char* command_class;
  };
  const Row rows[] = {
      {"farm deal", 0, Action::accept, "tolv_to_deal_with_npc_command"},
      {"farm decline", 0, Action::decline, "tolv_remove_npc_with_order_command"},
      {"ranch deal", 1, Action::accept, "tolv_ranch_npc_accept_command"},
      {"ranch decline", 1, Action::decline, "tolv_ranch_npc_remove_command"},
      {"ranch completion", 1, Action::complete, "tolv_ranch_npc_complete_command"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Rows must not share a host, so the configuration is emptied and the fixture set up again for
    // each one.
    config = {};
    SetUp();
    auto order = config.host.npc.default_order;
    // An end time ten seconds in the past makes the order due, the state in which a tap would lead
    // to the completion.
    if (row.action == Action::complete) order.end_time = config.host.server_time - 10;
    // Gives the completion row room for its reward. The storage check comes before the command is
    // made, so without capacity the action would stop at the overfill dialog and not raise.
    config.host.npc.barn_capacity[""] = 100;
    config.host.npc.orders["valka"] = order;
    config.host.npc.allow_start_new_npc = false;
    config.host.player.room_id = row.room;
    config.host.missing_command_classes.insert(row.command_class);
    start();
    auto npc = parked("valka");
    ASSERT_TRUE(npc);
    auto act = [&] {
      switch (row.action) {
        case Action::accept:
          logic().accept_current_order("valka");
          break;
        case Action::decline:
          logic().remove_current_order("valka");
          break;
        case Action::complete:
          logic().complete_current_order("valka");
          break;
      }
    };
    // The exception must pass through the action to its caller. FAIL is reached only if nothing
    // was thrown, and it ends the test there.
    try {
      act();
      FAIL() << "the error reaches the caller";
    } catch (const script::ScriptError& e) {
      EXPECT_EQ(e.what(), "not found command class " + std::string(row.command_class));
    }
    // Nothing may have changed by the time the error arrives: the visitor is active and clickable,
    // no reward list was touched and no command was scheduled.
    EXPECT_TRUE(npc->is_active());
    EXPECT_TRUE(host().npc_world().find_npc("valka_1")->clickable());
    EXPECT_THAT(lines("country_view."), IsEmpty());
    EXPECT_THAT(lines("schedule"), IsEmpty());
    // Changes the running host's settings, not `config`, so the second attempt meets the same
    // visitor and the same order as the first.
    host().host_config().missing_command_classes.clear();
    act();
    EXPECT_FALSE(npc->is_active());
    EXPECT_THAT(lines("schedule " + std::string(row.command_class)), SizeIs(1));
  }
}

// The default order has two rewards, so two report lines are expected. Both end with the coin
// amount, which is why the coins line reads 50 twice. Rewards are never registered on a decline,
// so the country view stays silent.
TEST_F(NpcOrderActionsTest, ADeclineReportsEachRewardAndLeavesWithoutThanks) {
  start_with_order("druvo");
  ASSERT_TRUE(parked("druvo"));
  host().npc_world().tap("druvo_1");
  host().ui().press("btn2");
  ASSERT_TRUE(tick_until(
      [&] { return !lines("command tolv_remove_npc_with_order_command complete").empty(); }));
  EXPECT_THAT(lines("statistics.send_statistics_consumables_canceled cancel_npc_content"),
              SizeIs(2));
  EXPECT_TRUE(journal().contains(
      "statistics.send_statistics_consumables_canceled cancel_npc_content coins 50 50"));
  EXPECT_FALSE(journal().contains("npc druvo_1: animation done once"));
  EXPECT_THAT(lines("country_view."), IsEmpty());
}

TEST_F(NpcOrderActionsTest, ARanchDealRegistersNothingAndHandsOverTheHorsesInState2) {
  // Horse 2 is the only one not in state 2. The order wants three, so the scan takes 1, skips 2,
  // takes 3 and 4, and stops before 5.
  for (auto [id, state] : {std::pair{1, 2}, {2, 1}, {3, 2}, {4, 2}, {5, 2}}) {
    sim::FieldObjectDecl horse;
    horse.id = id;
    horse.type_name = "horse";
    horse.state = state;
    config.host.npc.field_objects.edit().push_back(horse);
  }
  config.host.object_infos["horse"] = config.host.object_infos["wheat"];
  auto order = config.host.npc.default_order;
  order.items = {{"horse", 3}};
  config.host.npc.orders["valka"] = order;
  config.host.npc.allow_start_new_npc = false;
  config.host.player.room_id = 1;
  start();
  ASSERT_TRUE(parked("valka"));
  logic().accept_current_order("valka");
  // The ids travel as a script table counted from 1, so {1=1,2=3,3=4} reads as first horse 1, then
  // 3, then 4.
  EXPECT_THAT(lines("schedule tolv_ranch_npc_accept_command \"valka\" {1=1,2=3,3=4} 1"), SizeIs(1));
  ASSERT_TRUE(
      tick_until([&] { return !lines("command tolv_ranch_npc_accept_command complete").empty(); }));
  // On the ranch the rewards come with the completion, so even the successful answer to the deal
  // registers, drops and cancels nothing.
  EXPECT_THAT(lines("country_view."), IsEmpty());
  EXPECT_TRUE(logic().move_out_visual().contains("valka"));
}

TEST_F(NpcOrderActionsTest, ARanchCompletionChecksTheStorage) {
  struct Row {
    const char* name;
    double stored;
    bool sent;
  };
  // The reward is 50 coins and the capacity 100, so the two rows stand on either side of the
  // limit: 50 + 50 = 100 still fits, 51 + 50 = 101 does not.
  for (const Row& row :
       {Row{"exactly enough room", 50, true}, Row{"one unit too many", 51, false}}) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    auto order = config.host.npc.default_order;
    order.end_time = config.host.server_time - 10;
    config.host.npc.orders["valka"] = order;
    // Storage is looked up by the department of the reward, not of the wanted goods, so it is the
    // coins that need a department here.
    config.host.object_infos["coins"].as_table()->set("shed_department", script::Value("cash"));
    config.host.npc.barn_quantity["cash"] = row.stored;
    config.host.npc.barn_capacity["cash"] = 100;
    config.host.npc.allow_start_new_npc = false;
    config.host.player.room_id = 1;
    start();
    ASSERT_TRUE(parked("valka"));
    // A visitor whose order is already due is shown with this effect while he waits for the tap.
    EXPECT_EQ(visitor("valka")->config().fx, "ready_fx");
    // With the end time passed, on_click leads to complete_current_order and not to the order
    // dialog.
    host().npc_world().tap("valka_1");
    EXPECT_EQ(lines("schedule tolv_ranch_npc_complete_command").size(), row.sent ? 1u : 0u);
    EXPECT_EQ(lines("country_view.register_artifacts_list").size(), row.sent ? 1u : 0u);
    EXPECT_EQ(lines("dialogs.show_shed_overfill_dialog cash").size(), row.sent ? 0u : 1u);
    // A refused completion leaves the visitor active, so the player can make room and tap again. A
    // sent one deactivates him at once.
    EXPECT_EQ(visitor("valka")->is_active(), !row.sent);
  }
}

// Calls the action directly, since the default room is the farm and the method is expected to
// return there before it registers rewards or builds a command.
TEST_F(NpcOrderActionsTest, AFarmCompletionRegistersNothing) {
  start_with_order("druvo");
  ASSERT_TRUE(parked("druvo"));
  logic().complete_current_order("druvo");
  EXPECT_THAT(lines("country_view."), IsEmpty());
  EXPECT_THAT(lines("schedule"), IsEmpty());
}

TEST_F(NpcOrderActionsTest, RewardsOfAVisitorRemovedByAResetAreCancelled) {
  config.host.commands["tolv_to_deal_with_npc_command"] = {sim::CommandOutcome::Result::complete,
                                                           10};
  start_with_order("druvo");
  ASSERT_TRUE(parked("druvo"));
  logic().accept_current_order("druvo");
  // The reset falls between sending and the answer. The success callback then finds the controller
  // alive but the visitor gone, which is the case drop_rewards settles by cancelling.
  logic().on_field_reset();
  // Nothing shows it again before the answer.
  host().host_config().npc.orders.erase("druvo");
  ASSERT_TRUE(
      tick_until([&] { return !lines("command tolv_to_deal_with_npc_command complete").empty(); }));
  EXPECT_THAT(lines("country_view.cancel_artifacts_list"), SizeIs(1));
  // The callback still goes on to move_out_npc after the cancel. With no visitor to move, that
  // call only logs this line.
  EXPECT_TRUE(
      journal().contains("print Error% npc_logic:move_out_npc try delete unvisiable npc druvo"));
}

TEST_F(NpcOrderActionsTest, AnOrderWithoutRewardOrGoodsOpensNothing) {
  start_with_order("druvo");
  ASSERT_TRUE(parked("druvo"));
  // The order is edited in the running host while the visitor stands there, and the next tap sees
  // it, because show_dialog reads the order afresh each time.
  host().host_config().npc.orders["druvo"].items.clear();
  host().npc_world().tap("druvo_1");
  EXPECT_THAT(lines("statistics.send_vertica_scripting_error"), SizeIs(1));
  EXPECT_FALSE(host().ui().find_dialog("ui_person_order"));
  // With only experience left there is no item reward, so the second report is about the reward.
  // That check runs before the one for the goods, which are still missing as well.
  host().host_config().npc.orders["druvo"].rewards = {{"exp", 5}};
  host().npc_world().tap("druvo_1");
  EXPECT_THAT(lines("statistics.send_vertica_scripting_error"), SizeIs(2));
}

// Covers the quest side of the tutorial test: 10017 is one of the two quests whose activity alone
// selects the tutorial text.
TEST_F(NpcOrderActionsTest, TheRefusalTooltipShowsTheTutorialTextWhileQuest10017IsActive) {
  config.host.npc.quests["10017"] = {true, true, false};
  start_with_order("druvo");
  ASSERT_TRUE(parked("druvo"));
  host().npc_world().tap("druvo_1");
  auto dialog = host().ui().find_dialog("ui_person_order");
  ASSERT_TRUE(dialog);
  auto delegate = dialog->scripting_object().get("delegate").as_table();
  // Calls the delegate's function directly, as the dialog script would when the inactive button is
  // pressed.
  delegate->get_function("on_btn2_unactive_action")();
  EXPECT_THAT(lines("show_tooltip Action not available in tutorial mode"), SizeIs(1));
}

// A suggestion takes the first tap and the order waits behind it. Answering clears the offer, so
// the same visitor's next tap reaches the order dialog.
TEST_F(NpcOrderActionsTest, AVisitorWithASuggestionOpensTheSuggestionDialogFirst) {
  add_earning_suggestion(config.host);
  start_with_order("druvo");
  auto npc = parked("druvo");
  ASSERT_TRUE(npc);
  ASSERT_TRUE(npc->offer_object().has_value());
  host().npc_world().tap("druvo_1");
  auto dialog = host().ui().find_dialog("ui_person_suggestion");
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(host().ui().find_dialog("ui_person_order"));
  dialog->scripting_object().get("delegate").as_table()->get_function("on_btn1_action")();
  EXPECT_FALSE(npc->offer_object().has_value());
  EXPECT_THAT(lines("preferences.set_int npc_suggestion"), SizeIs(1));
  // The suggestion dialog is closed and one tick passes before the second tap, so that the order
  // dialog opens on its own.
  host().ui().close("ui_person_suggestion");
  sim().tick();
  host().npc_world().tap("druvo_1");
  EXPECT_TRUE(host().ui().find_dialog("ui_person_order"));
}

TEST_F(NpcOrderActionsTest, TheTownsmansTapAsksForTheFarmNameUpToLevelSeven) {
  enum class Opens { rename_prompt, suggestion, order, nothing };
  struct Row {
    const char* name;
    double level;
    bool rename_complete;
    bool suggestion;
    bool order;
    Opens opens;
  };
  // The rows fix the priority and the level limit. At level 7, the last one that asks, the prompt
  // wins even over a suggestion; at level 8 the tap goes on to the suggestion or the order. A
  // completed rename skips the prompt at any level, as the last row shows at 7.
  for (const Row& row :
       {Row{"level 7, rename pending", 7, false, false, false, Opens::rename_prompt},
        Row{"level 7 with a suggestion", 7, false, true, false, Opens::rename_prompt},
        Row{"level 8 with a suggestion", 8, false, true, false, Opens::suggestion},
        Row{"level 8 without an order", 8, false, false, false, Opens::nothing},
        Row{"rename complete, with an order", 7, true, false, true, Opens::order}}) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    add_townsman(config);
    config.host.player.level = row.level;
    config.host.npc.farm_rename_complete = row.rename_complete;
    config.host.npc.allow_start_new_npc = false;
    if (row.suggestion) add_earning_suggestion(config.host);
    if (row.order) config.host.npc.orders["townsman"] = config.host.npc.default_order;
    // The prompt needs a script file and a module of its own to be created. An empty module is
    // enough, because only the values placed in its environment are checked.
    config.bundle.files["ui_ask_farm_rename_dlg.lua"] = "ui_ask_farm_rename_dlg";
    // Building and starting are separate steps here, since the module has to be registered on the
    // layer before the simulation runs.
    make();
    layer().modules().register_module("ui_ask_farm_rename_dlg",
                                      [](script::ModuleLoad&) { return script::Value(); });
    sim().start();
    // The townsman is shown explicitly, as new visitors are switched off and some rows give him no
    // order that would bring him.
    logic().show_npc("townsman", false);
    auto npc = visitor("townsman");
    ASSERT_TRUE(npc);
    // Confirms that the suggestion is really attached in the row that expects the prompt to win
    // over it; otherwise that row would prove nothing.
    EXPECT_EQ(npc->offer_object().has_value(), row.suggestion);
    ASSERT_TRUE(tick_until([&] { return npc->is_active(); }));
    ASSERT_TRUE(host().npc_world().tap("townsman_1"));

    auto prompt = host().ui().find_dialog("ui_ask_farm_rename_dlg");
    EXPECT_EQ(prompt != nullptr, row.opens == Opens::rename_prompt);
    EXPECT_EQ(host().ui().find_dialog("ui_person_suggestion") != nullptr,
              row.opens == Opens::suggestion);
    EXPECT_EQ(host().ui().find_dialog("ui_person_order") != nullptr, row.opens == Opens::order);
    if (prompt) {
      EXPECT_EQ(prompt->scripting_object().get("allow_close_empty"), script::Value(false));
      EXPECT_TRUE(prompt->scripting_object().get("close_callback").as_function());
      EXPECT_TRUE(journal().contains("do_modal ui_ask_farm_rename_dlg"));
    }
    // Without an order the tap still reaches show_dialog, which finds no reward, reports it once
    // and opens nothing.
    if (row.opens == Opens::nothing) {
      EXPECT_THAT(lines("statistics.send_vertica_scripting_error npc_logic:show_dialog: not found "
                        "npc reward for "
                        "townsman"),
                  SizeIs(1));
    }
    // The townsman does not leave by himself.
    sim().ticks(100);
    EXPECT_TRUE(logic().has_npc("townsman"));
  }
}

}  // namespace
}  // namespace moravale::visitors::testing
