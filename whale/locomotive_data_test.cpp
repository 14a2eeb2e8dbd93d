/*
 * Checks record building, reward flattening, offer classification and the sends against a
 * simulated host, through returned values and through the lines the host's journal gains. The data
 * fixture parses JSON texts into host tables and feeds them to a LocomotiveData made by start(),
 * so start() has to run before offer() or a build. Sends finish only when the simulation ticks,
 * which is why those tests look at the journal both before and after a tick. A journal length
 * taken beforehand limits such a look to later lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "host/script/error.h"
#include "whale/locomotive_data.h"
#include "whale/whale_test_support.h"

namespace moravale::whale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// A bare member without enclosing braces, so that it can be spliced into a wagon object. The one
// roll lies under "fill_locomotive_slot", the key that make_rewards_simplified tries first.
constexpr std::string_view kRewards =
    R"("rewards": {"fill_locomotive_slot": [{"items": [{"coins": {"min_quantity": 20}}]}]})";

// One wagon of wheat whose slots are given.
std::string wheat_wagon(std::string_view slots) {
  // `slots` must be the text of a JSON array. The wagon's key is the text "1", so its boxes land
  // at index 0 of the result; "[]" gives a wagon without boxes.
  return R"({"1": {"item_id": 57, "quantity": 3, )" + std::string(kRewards) + R"(, "slots": )" +
         std::string(slots) + "}}";
}

// Owns the offer under test and the help map of the latest build. Tests that need a friend's farm,
// another level or a failing command change the host's set-up around start().
class LocomotiveDataTest : public WhaleTest {
 protected:
  // The base start comes first because the offer is built on layer() and keeps a reference to it.
  // Calling start() again replaces the offer, and with it the module state.
  void start() {
    WhaleTest::start();
    offer_ = std::make_unique<LocomotiveData>(layer());
  }
  // Dereferences without a check, so it is valid only after start().
  LocomotiveData& offer() { return *offer_; }
  std::optional<WagonBoxes> build(std::string_view orders_json, std::string_view help_json = {}) {
    // An empty help text makes process_orders receive a null pointer, while "{}" makes it receive
    // an empty map. The map is a member, so the pointer handed over stays valid after this
    // function returns.
    help_ =
        help_map_of(layer(), help_json.empty() ? nullptr : json(help_json).as_table(), "[test]");
    return offer().process_orders(json(orders_json).as_table(),
                                  help_json.empty() ? nullptr : &help_);
  }
  // The only record of a one-slot wheat wagon.
  BoxRecord one(std::string_view slot_json, std::string_view help_json = {}) {
    // The size check does not stop the test, so the return guards itself and falls back to a
    // default record. That record has type none as well; for rows that expect none, only the size
    // check tells a lost box from an untyped one.
    auto boxes = build(wheat_wagon("[" + std::string(slot_json) + "]"), help_json);
    EXPECT_TRUE(boxes && (*boxes)[0].size() == 1);
    return boxes && !(*boxes)[0].empty() ? *(*boxes)[0][0] : BoxRecord{};
  }

 private:
  std::unique_ptr<LocomotiveData> offer_;
  HelpMap help_;
};

// The rows show which source decides the type. Slot state 1 wins over a help record and state 2
// needs none. For state 0 the help record decides: no record gives regular, status 0 gives help
// and status 1 gives help_closed.
TEST_F(LocomotiveDataTest, SlotStatesAndHelpRecordsGiveTheBoxTypes) {
  struct Row {
    const char* name;
    const char* slot;
    const char* help;
    bool own_farm;
    BoxType type;
  };
  const Row rows[] = {
      {"empty", R"({"id": "57_1", "state": 0})", "", true, BoxType::regular},
      {"loaded by the owner", R"({"id": "57_1", "state": 1})", "", true, BoxType::closed},
      {"loaded with a help record", R"({"id": "57_1", "state": 1})",
       R"({"locomotive_slot:57_1": {"status": 1, "helper_id": "7"}})", true, BoxType::closed},
      {"loaded by a friend", R"({"id": "57_1", "state": 2, "helper_id": 3003})", "", true,
       BoxType::help_closed},
      {"help asked", R"({"id": "57_1", "state": 0})", R"({"locomotive_slot:57_1": {"status": 0}})",
       true, BoxType::help},
      {"help given", R"({"id": "57_1", "state": 0})",
       R"({"locomotive_slot:57_1": {"status": 1, "helper_id": 3003}})", true, BoxType::help_closed},
      {"an unknown state", R"({"id": "57_1", "state": 9})", "", true, BoxType::none},
      {"no state", R"({"id": "57_1"})", "", true, BoxType::none},
  };
  start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host().host_config().player.owner_id = row.own_farm ? "1001" : "2002";
    EXPECT_EQ(one(row.slot, row.help).type, row.type);
  }
}

// Fields that do not belong to a record's type stay absent even though the input held their
// values, so readers have to look at the type before they use an optional field.
TEST_F(LocomotiveDataTest, RecordsCarryTheFieldsOfTheirType) {
  start();
  const BoxRecord regular = one(R"({"id": "57_1", "state": 0})");
  EXPECT_EQ(regular.slot_id, "57_1");
  EXPECT_EQ(regular.cargo_id, 57);
  EXPECT_EQ(regular.count, 3);
  EXPECT_EQ(regular.picture.path, "wheat_icon");
  EXPECT_TRUE(regular.picture.is_local);
  ASSERT_TRUE(regular.rewards);

  // A box loaded by the owner keeps its picture but drops the slot id and the item id.
  const BoxRecord closed = one(R"({"id": "57_1", "state": 1})");
  EXPECT_EQ(closed.slot_id, std::nullopt);
  EXPECT_EQ(closed.cargo_id, std::nullopt);
  EXPECT_EQ(closed.picture.path, "wheat_icon");

  // A friend's load: the id written without decimals.
  const BoxRecord helped =
      one(R"({"id": 57.0, "state": 2, "helper_id": 3003, "neighborhood": true})");
  EXPECT_EQ(helped.slot_id, "57");
  EXPECT_EQ(helped.helper_id, "3003");
  // State 2 leaves nothing to apply. The help record with status 1 further down gives the same box
  // type but true here, and waits_for_applying_help() tells the two apart by this field.
  EXPECT_EQ(helped.need_apply_help, false);
  EXPECT_TRUE(is_set(helped.neighborhood_help_type));
  EXPECT_EQ(helped.cargo_id, std::nullopt);

  const BoxRecord given = one(R"({"id": "57_1", "state": 0})",
                              R"({"locomotive_slot:57_1": {"status": 1, "helper_id": "3003"}})");
  EXPECT_EQ(given.need_apply_help, true);
  EXPECT_EQ(given.helper_id, "3003");
}

// The level counts only on a friend's farm: the same orders and the same help record give help at
// home and help_unable on the visit, because level 3 is below the 5 that corn needs.
TEST_F(LocomotiveDataTest, AFriendBelowTheItemsLevelCannotHelp) {
  config.host.player.level = 3;
  start();
  // Corn needs level 5.
  const std::string orders =
      R"({"2": {"item_id": 58, "quantity": 2, "slots": [{"id": "58_1", "state": 0}]}})";
  const std::string help = R"({"locomotive_slot:58_1": {"status": 0}})";
  // Wagon "2" is read back at index 1. Both builds get identical input, so the visit in between is
  // the only difference.
  auto own = build(orders, help);
  EXPECT_EQ((*own)[1][0]->type, BoxType::help);
  visit_friend();
  auto friends = build(orders, help);
  EXPECT_EQ((*friends)[1][0]->type, BoxType::help_unable);
  EXPECT_EQ((*friends)[1][0]->required_level, 5);
  EXPECT_EQ((*friends)[1][0]->cargo_id, 58);
  // One line over the whole test means that the build on the own farm did not log it.
  EXPECT_THAT(lines("print NOT ENOUGHT LEVEL FOR HELP. NEED = \t5"), SizeIs(1));
}

// A help record's "neighborhood" may be a list or a single mark, and the two end in different
// fields. A list fills neighborhood_ids as texts, so the number 42 becomes "42"; a mark such as
// true goes to neighborhood and leaves the ids absent.
TEST_F(LocomotiveDataTest, NeighbourhoodsOfHelpRecords) {
  start();
  const BoxRecord listed =
      one(R"({"id": "57_1", "state": 0})",
          R"({"locomotive_slot:57_1": {"status": 0, "neighborhood": ["n1", 42]}})");
  ASSERT_TRUE(listed.neighborhood_ids);
  EXPECT_THAT(*listed.neighborhood_ids, ElementsAre("n1", "42"));
  EXPECT_TRUE(is_set(listed.neighborhood_help_type));
  EXPECT_TRUE(offer().is_platform_neighborhood_help_used());

  const BoxRecord empty = one(R"({"id": "57_1", "state": 0})",
                              R"({"locomotive_slot:57_1": {"status": 0, "neighborhood": []}})");
  ASSERT_TRUE(empty.neighborhood_ids);
  EXPECT_THAT(*empty.neighborhood_ids, IsEmpty());
  // An empty list is an edge case: the ids are present but empty and the box's own mark is not
  // set, yet the module flag still reports neighbourhood help as used.
  EXPECT_FALSE(is_set(empty.neighborhood_help_type));
  EXPECT_TRUE(offer().is_platform_neighborhood_help_used());

  const BoxRecord flagged = one(R"({"id": "57_1", "state": 0})",
                                R"({"locomotive_slot:57_1": {"status": 0, "neighborhood": true}})");
  EXPECT_EQ(flagged.neighborhood_ids, std::nullopt);
  EXPECT_TRUE(is_set(flagged.neighborhood));

  // A build without help records clears the flag that the builds before it had set.
  one(R"({"id": "57_1", "state": 0})");
  EXPECT_FALSE(offer().is_platform_neighborhood_help_used());
}

// A friend's load counts in both of its forms, as slot state 2 and as a help record with status 1.
// Here each form occurs once, which gives two helped boxes, with the helpers in slot order.
TEST_F(LocomotiveDataTest, TheModuleStateFollowsTheLatestBuild) {
  start();
  auto boxes = build(
      wheat_wagon(R"([{"id": "57_1", "state": 2, "helper_id": "8"}, {"id": "57_2", "state": 0}])"),
      R"({"locomotive_slot:57_2": {"status": 1, "helper_id": "9"}})");
  ASSERT_TRUE(boxes);
  EXPECT_EQ(offer().get_helped_box_count(), 2);
  EXPECT_THAT(offer().get_helpers(), ElementsAre("8", "9"));
  // Without orders nothing is built and the state stays.
  EXPECT_EQ(offer().process_orders(nullptr, nullptr), std::nullopt);
  EXPECT_EQ(offer().get_helped_box_count(), 2);
  // The next build starts from zero instead of adding to the earlier count of 2.
  build(wheat_wagon(R"([{"id": "57_1", "state": 0}])"));
  EXPECT_EQ(offer().get_helped_box_count(), 0);
  EXPECT_THAT(offer().get_helpers(), IsEmpty());
}

// A bad wagon or slot costs only itself; the rest of the orders is still built.
TEST_F(LocomotiveDataTest, BadOrdersAreLoggedAndLeftOut) {
  start();
  // The four wagons cover a number above kMaxWagonCount, an item without object info, a slot that
  // is no table, and a wagon that has no slots at all.
  auto boxes = build(R"({"4": {"item_id": 57, "slots": [{"id": "57_9", "state": 0}]},
                         "2": {"item_id": 999, "slots": [{"id": "999_1", "state": 0}]},
                         "3": {"item_id": 57, "quantity": 1, "slots": ["junk", {"id": "57_3", "state": 0}]},
                         "1": {"item_id": 57}})");
  ASSERT_TRUE(boxes);
  EXPECT_THAT((*boxes)[0], IsEmpty());
  EXPECT_THAT((*boxes)[1], IsEmpty());
  // The good slot was second in the input but is first in the result, because "junk" leaves no
  // gap. An index in this list is therefore not the slot's position in the order.
  ASSERT_THAT((*boxes)[2], SizeIs(1));
  EXPECT_EQ((*boxes)[2][0]->slot_id, "57_3");
  EXPECT_THAT(lines("print [process_locomotive_data]:prepare_boxes. Error wagon index = \t4"),
              SizeIs(1));
  EXPECT_THAT(lines("print [process_locomotive_data] failed to find object info for\t999"),
              SizeIs(1));
  EXPECT_THAT(lines("print [process_locomotive_data] slot record is no table"), SizeIs(1));
}

// Of the three entries one is kept, one belongs to another kind of help and one is no table. The
// kept key has lost its prefix, while the log line for the broken one shows the full key.
TEST_F(LocomotiveDataTest, HelpDataKeepsTheWhalesEntries) {
  start();
  const HelpMap help = help_map_of(layer(),
                                   json(R"({"locomotive_slot:57_1": {"status": 0},
                                                     "barn:12": {"status": 0},
                                                     "locomotive_slot:57_2": "broken"})")
                                       .as_table(),
                                   "[test]");
  ASSERT_THAT(help, SizeIs(1));
  EXPECT_EQ(help.begin()->first, "57_1");
  EXPECT_THAT(lines("print [test] help record is no table\tlocomotive_slot:57_2"), SizeIs(1));
  EXPECT_THAT(help_map_of(layer(), nullptr, "[test]"), IsEmpty());
}

// The two keys are alternatives and are not added up. With both present the coins are neither 500
// nor 10 + 12 = 22, and the finish rolls count only when the slot rolls are missing.
TEST_F(LocomotiveDataTest, SimplifiedRewards) {
  start();
  auto both = offer().make_rewards_simplified(json(R"({
      "finish_locomotive_offer": [{"items": [{"coins": {"min_quantity": 500}}]}],
      "fill_locomotive_slot": [{"items": [{"coins": {"min_quantity": 10}}, {"exp": {"min_quantity": 3}}]},
                               {"items": [{"coins": {"min_quantity": 12}}]}]})")
                                                  .as_table());
  ASSERT_TRUE(both);
  // Read from the slot rolls only; a later entry replaces an earlier one.
  EXPECT_EQ(both->get("coins"), 12);
  EXPECT_EQ(both->get("exp"), 3);
  auto finish = offer().make_rewards_simplified(
      json(R"({"finish_locomotive_offer": [{"items": [{"gold": {"min_quantity": 2}}]}]})")
          .as_table());
  ASSERT_TRUE(finish);
  EXPECT_EQ(finish->get("gold"), 2);
  EXPECT_EQ(offer().make_rewards_simplified(json(R"({"other": []})").as_table()), std::nullopt);
  EXPECT_EQ(offer().make_rewards_simplified(nullptr), std::nullopt);
  // The unknown key and the null table each log the error, hence two lines.
  EXPECT_THAT(
      lines("print make_rewards_simplified: ERROR :can't find action field in loco rewards!"),
      SizeIs(2));
}

// Both events carry the same total, here 10 + 0.5 * 10 = 15.
TEST_F(LocomotiveDataTest, CoinEventsAddCoinsByLevel) {
  start();
  const std::size_t from = journal().lines().size();
  SimpleRewards rewards;
  rewards.set("coins", 10);
  rewards.set("coins_by_level", 0.5);  // 5 coins at 10 coins per unit
  offer().fire_coins_quest(&rewards);
  EXPECT_THAT(since(from, "fire_quest_event"),
              ElementsAre("fire_quest_event :locomotive_get_coins 15",
                          "fire_quest_event train:locomotive_get_coins 15"));
  SimpleRewards none;
  none.set("exp", 3);
  offer().fire_coins_quest(&none);
  offer().fire_coins_quest(nullptr);
  // Still the two events of the first call: rewards without coins fire nothing, and neither does a
  // null pointer.
  EXPECT_THAT(since(from, "fire_quest_event"), SizeIs(2));
}

// A box does not have to be loaded to move the offer on: help that was merely asked for already
// makes it partially complete. Without boxes or without orders there is no result, which differs
// from not_complete.
TEST_F(LocomotiveDataTest, OfferClassification) {
  struct Row {
    const char* name;
    const char* slots;
    const char* help;
    std::optional<CompleteResult> result;
  };
  const Row rows[] = {
      {"all open", R"([{"id": "57_1", "state": 0}, {"id": "57_2", "state": 0}])", "{}",
       CompleteResult::not_complete},
      {"all loaded", R"([{"id": "57_1", "state": 1}, {"id": "57_2", "state": 2, "helper_id": 4}])",
       "{}", CompleteResult::full_complete},
      {"one of two", R"([{"id": "57_1", "state": 1}, {"id": "57_2", "state": 0}])", "{}",
       CompleteResult::partially_complete},
      {"help given but not applied", R"([{"id": "57_1", "state": 1}, {"id": "57_2", "state": 0}])",
       R"({"locomotive_slot:57_2": {"status": 1, "helper_id": 4}})",
       CompleteResult::partially_complete},
      {"help asked only", R"([{"id": "57_1", "state": 0}])",
       R"({"locomotive_slot:57_1": {"status": 0}})", CompleteResult::partially_complete},
      {"no boxes", R"([])", "{}", std::nullopt},
  };
  start();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // is_offer_completed reads the host's records itself, so a row has to write both. The "{}"
    // help of a row replaces what an earlier row left behind.
    set_offer(R"({"state": "active", "orders": )" + wheat_wagon(row.slots) + "}");
    set_help(row.help);
    EXPECT_EQ(offer().is_offer_completed(), row.result);
  }
  set_offer("{}");
  EXPECT_EQ(offer().is_offer_completed(), std::nullopt);
}

// The result has three fixed places. A wagon missing from the orders leaves its place empty, wagon
// 5 is dropped, and an unknown item keeps its id without an image.
TEST_F(LocomotiveDataTest, OrderedItemsOfThePreview) {
  start();
  auto items = offer().process_ordered_items(json(R"({"1": {"item_id": 57, "quantity": 3},
                                                       "3": {"item_id": 999, "quantity": 1},
                                                       "5": {"item_id": 58, "quantity": 1}})")
                                                 .as_table());
  ASSERT_TRUE(items);
  ASSERT_TRUE((*items)[0]);
  EXPECT_EQ((*items)[0]->image, "wheat_icon");
  EXPECT_EQ((*items)[0]->quantity, 3);
  EXPECT_FALSE((*items)[1]);
  ASSERT_TRUE((*items)[2]);
  EXPECT_EQ((*items)[2]->item_id, 999);
  EXPECT_EQ((*items)[2]->image, std::nullopt);
  EXPECT_EQ(offer().process_ordered_items(nullptr), std::nullopt);
}

// --- Sends ------------------------------------------------------------------

class SendTest : public LocomotiveDataTest {
 protected:
  // Keeps only quest events, in journal order, so that ElementsAre also checks the order in which
  // they fired.
  std::vector<std::string> events(std::size_t from) { return since(from, "fire_quest_event"); }
};

// Scheduling the command and registering the artifacts happen at once; statistics, the social
// action and quest events wait for the tick that completes the command. The experience report goes
// out even when the amount is 0.
TEST_F(SendTest, ALoadedSendReportsOnlyOnceTheServerAccepted) {
  start();
  const std::size_t from = journal().lines().size();
  offer().run_whale_send_train_command();
  EXPECT_THAT(since(from, "schedule"),
              ElementsAre("schedule tolv_locomotive_send_train_command 0"));
  EXPECT_THAT(since(from, "dialogs.platform_register_artifacts"), SizeIs(1));
  EXPECT_THAT(events(from), IsEmpty());
  sim().tick();
  EXPECT_THAT(
      since(from, "statistics."),
      ElementsAre(
          "statistics.send_statistics_horseshoes_obtaining_from_reward_item_list order_train "
          "{1={min_quantity=1,type_name=\"random_horseshoe\"}}",
          "statistics.send_statistics_exp_obtaining order_train order_locomotive 0"));
  EXPECT_THAT(since(from, "fire_tolv_social_action"),
              ElementsAre("fire_tolv_social_action train:send train nil"));
  EXPECT_THAT(events(from), ElementsAre("fire_quest_event :locomotive_get_rating 5",
                                        "fire_quest_event train:locomotive_send_train 1",
                                        "fire_quest_event train:locomotive_send_filled_train 1",
                                        "fire_quest_event :locomotive_get_coins 100",
                                        "fire_quest_event train:locomotive_get_coins 100"));
}

// Artifacts are registered before the server has answered, so a refusal has to cancel them.
// Nothing is reported in that case.
TEST_F(SendTest, AFailedLoadedSendCancelsTheArtifactsAndSaysSo) {
  config.host.commands["tolv_locomotive_send_train_command"] = {sim::CommandOutcome::Result::fail,
                                                                1};
  start();
  const std::size_t from = journal().lines().size();
  offer().run_whale_send_train_command();
  sim().tick();
  EXPECT_THAT(since(from, "dialogs.cancel_artifacts_list"), SizeIs(1));
  EXPECT_THAT(events(from), IsEmpty());
  EXPECT_THAT(since(from, "statistics."), IsEmpty());
  ASSERT_TRUE(dialog("cant_send_train"));
  EXPECT_TRUE(journal().contains("strings.load *MoraWhaleSendErrorTitle -> Sending whale failed"));
  // A second failure finds the message still open.
  offer().run_whale_send_train_command();
  sim().tick();
  // Two failures but one created box, since the open message is found again.
  EXPECT_THAT(since(from, "create ui_message_box.lua"), SizeIs(1));
}

// Without the platform the rating event and the horseshoe statistics drop out, while the train and
// coin events stay.
TEST_F(SendTest, WithoutPlatformOrValidDataTheSendIsSmaller) {
  config.host.whale.platform.reset();
  start();
  std::size_t from = journal().lines().size();
  offer().run_whale_send_train_command();
  sim().tick();
  EXPECT_THAT(events(from), ElementsAre("fire_quest_event train:locomotive_send_train 1",
                                        "fire_quest_event train:locomotive_send_filled_train 1",
                                        "fire_quest_event :locomotive_get_coins 100",
                                        "fire_quest_event train:locomotive_get_coins 100"));
  EXPECT_THAT(since(from, "statistics.send_statistics_horseshoes"), IsEmpty());
  // One text has no rewards at all, the other has rewards under neither known key. Both stop the
  // send before a command is scheduled.
  for (const char* data : {R"({"state": "active"})", R"({"rewards": {"nothing": []}})"}) {
    SCOPED_TRACE(data);
    set_offer(data);
    from = journal().lines().size();
    offer().run_whale_send_train_command();
    EXPECT_THAT(since(from, "schedule"), IsEmpty());
    EXPECT_THAT(since(from, "print [process_locomotive_data] invalid locomotive_data"), SizeIs(1));
  }
}

TEST_F(SendTest, TheEmptySendFiresItsEventOnCompletionOnly) {
  struct Row {
    const char* name;
    sim::CommandOutcome::Result result;
    bool fires;
  };
  for (const Row& row : {Row{"accepted", sim::CommandOutcome::Result::complete, true},
                         Row{"refused", sim::CommandOutcome::Result::fail, false}}) {
    SCOPED_TRACE(row.name);
    // The fixture is set up afresh for each row, so the second does not see the first one's
    // journal or dialogs. The command's outcome is put in after the reset, which would otherwise
    // wipe it, and before start().
    config = {};
    SetUp();
    config.host.commands["tolv_locomotive_send_train_command"] = {row.result, 1};
    start();
    const std::size_t from = journal().lines().size();
    offer().run_empty_locomotive_send_train_command();
    EXPECT_THAT(since(from, "print DEBUG send empty train"), SizeIs(1));
    EXPECT_THAT(events(from), IsEmpty());
    sim().tick();
    EXPECT_EQ(events(from),
              row.fires ? std::vector<std::string>{"fire_quest_event train:locomotive_send_train 1"}
                        : std::vector<std::string>{});
    // A refused empty send opens the same message as a refused loaded one.
    EXPECT_EQ(dialog("cant_send_train") != nullptr, !row.fires);
    EXPECT_THAT(since(from, "fire_tolv_social_action"), IsEmpty());
  }
}

// The error comes out of the send call itself, before any tick.
TEST_F(SendTest, AMissingCommandClassIsAFaultOfTheBuild) {
  config.host.missing_command_classes.insert("tolv_locomotive_send_train_command");
  start();
  EXPECT_THROW(offer().run_empty_locomotive_send_train_command(), script::ScriptError);
}

}  // namespace
}  // namespace moravale::whale::testing
