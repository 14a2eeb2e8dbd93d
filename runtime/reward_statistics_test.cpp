// Reward analytics on the simulated host: the event that fits each reward.
#include "runtime/reward_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/layer.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using script::Value;

// Builds an object info in the shape the code under test reads: a table whose `quest_tags` is a
// list of strings.
Value tagged(std::initializer_list<const char*> tags) {
  auto list = script::Table::make();
  for (const char* t : tags) list->push(Value(t));
  auto info = script::Table::make();
  info->set("quest_tags", Value(list));
  return Value(info);
}

Value reward(const char* type_name, double quantity) {
  auto t = script::Table::make();
  t->set("type_name", Value(type_name));
  t->set("min_quantity", Value(quantity));
  return Value(t);
}

// Runs each reward through the script global, not the C++ class, so the conversion of the
// arguments is covered too. An empty event list means that nothing may be sent.
TEST(RewardStatisticsTest, SendsTheEventThatFitsTheReward) {
  struct Row {
    const char* name;
    Value reward;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {"coins", reward("coins", 10), {"statistics.send_statistics_coins_obtaining L 10 coins"}},
      {"premium currency",
       reward("gold", 3),
       {"statistics.send_statistics_gold_obtaining L donate 3"}},
      {"horseshoes",
       reward("lucky_horseshoe", 2),
       {"statistics.send_statistics_horseshoes_obtaining L lucky_horseshoe \"\" 2"}},
      {"horseshoe and tool tags: only horseshoes",
       reward("hybrid", 1),
       {"statistics.send_statistics_horseshoes_obtaining L hybrid \"\" 1"}},
      {"a tool", reward("axe", 4), {"statistics.send_statistics_consumables_gain L axe 4"}},
      {"an upgrade material",
       reward("nails", 5),
       {"statistics.send_statistics_consumables_gain L nails 5"}},
      {"another tag", reward("wheat", 6), {}},
      {"no quest tags", reward("plain", 1), {}},
      {"an unknown type", reward("unicorn", 1), {}},
      {"no reward", Value(), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sim::SimConfig config;
    // The infos cover each way the tag lookup can end. "plain" has an info without `quest_tags`,
    // "wheat" has a tag that no event fits, and "unicorn" is left out so that its lookup finds
    // nothing. "hybrid" lists "tool" before "horseshoe", which shows that the order of the checks
    // decides and not the order of the tags.
    config.host.object_infos = {{"lucky_horseshoe", tagged({"horseshoe"})},
                                {"hybrid", tagged({"tool", "horseshoe"})},
                                {"axe", tagged({"tool"})},
                                {"nails", tagged({"upgrade"})},
                                {"wheat", tagged({"crop"})},
                                {"plain", Value(script::Table::make())}};
    sim::SimLayer sim(config);
    sim.start();
    // Drops what start-up wrote, so that only this call's lines are compared.
    sim.journal().clear();
    sim.layer().globals().call_with("send_reward_statistics", row.reward, "L");
    EXPECT_EQ(sim.journal().with_prefix("statistics."), row.events);
    // A nil reward returns before the log line; every other row logs once, even when it sends no
    // event.
    EXPECT_EQ(sim.journal().with_prefix("print reward.type_name").size(),
              row.reward.is_nil() ? 0u : 1u);
  }
}

TEST(RewardStatisticsTest, LogsTheTypeName) {
  sim::SimLayer sim;
  sim.start();
  sim.journal().clear();
  sim.layer().globals().call_with("send_reward_statistics", reward("coins", 1), "level_up");
  // The space belongs to the first printed argument, and the tab is the separator between
  // arguments, as in Lua's own `print`.
  EXPECT_EQ(sim.journal().with_prefix("print"),
            std::vector<std::string>{"print reward.type_name = \tcoins"});
}

TEST(RewardStatisticsTest, TheModuleLoadsTheTableHelpersFirst) {
  sim::SimLayer sim;
  sim.start();
  const auto& lines = sim.journal().lines();
  const auto statistics = std::find(lines.begin(), lines.end(), "load_stream statistics.lua");
  ASSERT_NE(statistics, lines.end());
  // The helpers' line is expected two places after the module's own, with one other journal line
  // between them.
  EXPECT_EQ(*(statistics + 2), "load_stream kstl.lua");
  EXPECT_TRUE(static_cast<bool>(sim.layer().globals().get("send_reward_statistics").as_function()));
}

}  // namespace
}  // namespace moravale::runtime
