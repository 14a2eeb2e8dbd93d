/*
 * Runs QuestCompletion against a simulated host and checks its effects through the host's journal
 * of calls. The config has to be filled before begin(), which starts the host and builds the
 * object; sim ticks then let scheduled answers and flights happen. The tests go from reading the
 * rewards, through the command's accepted, refused and late answers, to the direct drop. The `run`
 * field plays the processor's run counter, so raising it ends the run.
 */
#include "tutorial/quest_complete.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "testing/sim_layer_test.h"

namespace moravale::tutorial {
namespace {

using script::Table;
using script::TableRef;
using script::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Takes script values rather than text and a number, so a row can leave the type nil or give a
// quantity that is text.
TableRef item(Value type, Value quantity) {
  auto t = Table::make();
  t->set("type_name", std::move(type));
  t->set("min_quantity", std::move(quantity));
  return t;
}

class QuestCompletionTest : public moravale::testing::SimLayerTest {
 protected:
  // nullopt declares the quest without touching its rewards, while an empty vector sets a
  // "complete" action with no rolls; the empty-map test needs both cases.
  void quest(double id, std::optional<std::vector<std::vector<TableRef>>> complete) {
    config.host.tutorial.quests[id];
    if (complete) config.host.tutorial_npc.quest_rewards[id].complete = std::move(complete);
  }
  void begin() {
    start();
    // The object keeps a reference to `run`, so a later ++run is visible to it without another
    // call.
    completion = std::make_shared<QuestCompletion>(layer(), run);
  }
  void complete(double id) {
    host().ui().dispatch([&] { completion->run_command_quest_complete(id, {300, 200}); });
  }
  std::size_t count(std::string_view prefix) { return lines(prefix).size(); }

  std::uint64_t run = 1;
  std::shared_ptr<QuestCompletion> completion;
};

TEST_F(QuestCompletionTest, TheRollGivesEachItemsQuantityInOrder) {
  struct Row {
    const char* name;
    std::vector<TableRef> items;
    RewardMap expected;
  };
  const std::vector<Row> rows = {
      {"coins and exp, also a zero",
       {item(Value("coins"), Value(20)), item(Value("exp"), Value(0))},
       {{"coins", 20}, {"exp", 0}}},
      {"the later of the same type wins",
       {item(Value("coins"), Value(20)), item(Value("coins"), Value(5))},
       {{"coins", 5}}},
      {"a quantity not a number is skipped",
       {item(Value("gold"), Value("many")), item(Value("exp"), Value(3))},
       {{"exp", 3}}},
      {"an item without a type is skipped", {item(Value(), Value(4))}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share quest id 11018, so the config of the row before must be cleared.
    config = {};
    quest(11018, std::vector<std::vector<TableRef>>{row.items});
    begin();
    EXPECT_EQ(completion->complete_rewards(11018), row.expected);
  }
}

TEST_F(QuestCompletionTest, NoQuestNoRewardsRecordOrNoRollsGiveAnEmptyMap) {
  quest(1, std::nullopt);
  quest(2, std::vector<std::vector<TableRef>>{});
  begin();
  EXPECT_THAT(completion->complete_rewards(1), IsEmpty());
  EXPECT_THAT(completion->complete_rewards(2), IsEmpty());
  // Quest 99 was never declared, so the lookup itself finds nothing.
  EXPECT_THAT(completion->complete_rewards(99), IsEmpty());
  EXPECT_THAT(completion->get_roll_rewards(nullptr), IsEmpty());
}

TEST_F(QuestCompletionTest, AnAcceptedCommandDropsTheRewardsRegisteredOnce) {
  quest(11018, std::vector<std::vector<TableRef>>{{item(Value("coins"), Value(20))}});
  begin();
  complete(11018);
  EXPECT_THAT(lines("schedule tolv_quest_complete_command"),
              ElementsAre("schedule tolv_quest_complete_command 11018"));
  // The list is registered when the command is sent, before any tick.
  EXPECT_EQ(count("country_view.register_artifacts_list"), 1u);
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 0u) << "not before the answer";
  sim().ticks(2);
  EXPECT_EQ(count("country_view.register_artifacts_list"), 1u) << "no second registration";
  // The roll's 20 coins arrive as one list entry, dropped from the point 300,200 that complete()
  // passes.
  EXPECT_THAT(lines("country_view.show_artifacts_drop_on_screen"),
              ElementsAre("country_view.show_artifacts_drop_on_screen "
                          "{1={min_quantity=20,type_name=\"coins\"}} at 300,200 0"));
  EXPECT_EQ(count("fire_quest_event tutorial:show_quest_artifacts_complete 1"), 1u);
  EXPECT_EQ(count("country_view.cancel_artifacts_list"), 0u);
}

TEST_F(QuestCompletionTest, ARefusedCommandCancelsTheRegistrationAndDropsNothing) {
  quest(11018, std::vector<std::vector<TableRef>>{{item(Value("coins"), Value(20))}});
  // The command is still scheduled, but its answer comes through the error callback.
  config.host.commands["tolv_quest_complete_command"].result = sim::CommandOutcome::Result::fail;
  begin();
  complete(11018);
  sim().ticks(2);
  EXPECT_EQ(count("country_view.cancel_artifacts_list"), 1u);
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 0u);
  EXPECT_EQ(count("fire_quest_event tutorial:show_quest_artifacts_complete"), 0u);
}

TEST_F(QuestCompletionTest, AnAnswerAfterTheRunEndedDropsNothingAndFreesTheRegistration) {
  quest(11018, std::vector<std::vector<TableRef>>{{item(Value("coins"), Value(20))}});
  begin();
  complete(11018);
  // The command went out with run 1 noted; the counter stands at 2 when the acceptance arrives.
  ++run;
  sim().ticks(2);
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 0u);
  EXPECT_EQ(count("country_view.cancel_artifacts_list"), 1u);
  EXPECT_TRUE(
      journal().contains("print [tolv_tutorial_utils] quest complete answer after the run ended"));
}

TEST_F(QuestCompletionTest, WithoutRewardsTheCommandGoesAndNothingIsDropped) {
  // A quest without rolls can still be completed: sending the command does not depend on rewards.
  quest(11018, std::vector<std::vector<TableRef>>{});
  begin();
  complete(11018);
  sim().ticks(2);
  EXPECT_THAT(lines("schedule tolv_quest_complete_command"), SizeIs(1));
  EXPECT_EQ(count("country_view.register_artifacts_list"), 0u);
  EXPECT_EQ(count("country_view.show_artifacts_drop_on_screen"), 0u);
  EXPECT_EQ(count("fire_quest_event tutorial:show_quest_artifacts_complete"), 0u);
}

TEST_F(QuestCompletionTest, AnUnknownQuestOrNoCommandSendsNothing) {
  quest(11018, std::nullopt);
  // The quest exists but the host makes no command for it; quest 42 below stops earlier, at the
  // lookup.
  config.host.tutorial_npc.no_complete_command.insert(11018);
  begin();
  complete(11018);
  complete(42);
  sim().ticks(2);
  EXPECT_THAT(lines("schedule tolv_quest_complete_command"), IsEmpty());
}

TEST_F(QuestCompletionTest, ShowQuestArtifactsFiresTheEventBeforeTheCompletionAndNothingWhenEmpty) {
  begin();
  // The completion sees the event already fired.
  bool fired_first = false;
  auto rewards = completion->to_reward_list({{"coins", 5}});
  host().ui().dispatch([&] {
    completion->show_quest_artifacts({1, 2}, rewards, [&] {
      // Reads the journal from inside the completion, since a check after the ticks could not tell
      // which came first.
      fired_first = journal().contains("fire_quest_event tutorial:show_quest_artifacts_complete 1");
    });
  });
  // Both run when the flight lands.
  sim().ticks(3);
  EXPECT_TRUE(fired_first);
  bool called = false;
  host().ui().dispatch([&] {
    completion->show_quest_artifacts({1, 2}, completion->to_reward_list({}),
                                     [&] { called = true; });
    // A null list takes the same way out as the empty list above.
    completion->show_quest_artifacts({1, 2}, nullptr, [&] { called = true; });
  });
  EXPECT_FALSE(called);
  // The one registration is from the first call; the two empty calls added none.
  EXPECT_EQ(count("country_view.register_artifacts_list"), 1u);
}

}  // namespace
}  // namespace moravale::tutorial
