#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "host/script/table.h"
#include "visitors/suggestion_manager.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

script::TableRef record() { return script::Table::make(); }

script::TableRef list(std::initializer_list<const char*> names) {
  auto t = script::Table::make();
  for (const char* n : names) t->push(script::Value(n));
  return t;
}

script::TableRef require(double level, double coins) {
  auto first = record();
  first->set("level", script::Value(level));
  first->set("coins", script::Value(coins));
  auto create = record();
  create->push(script::Value(first));
  auto r = record();
  r->set("create", script::Value(create));
  return r;
}

class SuggestionManagerTest : public VisitorsTest {
 protected:
  // A production building `name` whose site costs `coins` at `level`.
  void add_factory(const std::string& name, double level, double coins) {
    auto info = record();
    info->set("type_name", script::Value(name));
    info->set("inventory_item_types", script::Value(list({"crafting_factory"})));
    info->set("crafting_group", script::Value(name + "_group"));
    config.host.object_infos[name] = script::Value(info);
    auto site = record();
    site->set("require", script::Value(require(level, coins)));
    config.host.object_infos[name + "_buildsite"] = script::Value(site);
  }
  MoraNpcSuggestionManager& manager() {
    auto ref = layer().globals().get("mora_npc_suggestion_manager").as_object();
    return *std::dynamic_pointer_cast<MoraNpcSuggestionManager>(ref->lock());
  }
};

TEST_F(SuggestionManagerTest, TheCheapestLowestAffordableBuildingComesFirst) {
  add_factory("bakery", 3, 50);
  add_factory("dairy", 2, 500);
  add_factory("mill", 3, 10);
  config.host.npc.coins = 100;
  start();
  // Equal levels: the first found wins; an unaffordable lower level does not block.
  EXPECT_EQ(manager().get_suggestion(), "bakery");
}

TEST_F(SuggestionManagerTest, TooFewCoinsGiveAnEarningSuggestionAndNothingToBuildGivesNone) {
  add_factory("dairy", 2, 500);
  config.host.npc.coins = 10;
  start();
  auto s = manager().get_suggestion();
  ASSERT_TRUE(s);
  EXPECT_TRUE(*s == "market" || *s == "orders_board");
  config = {};
  SetUp();
  start();
  EXPECT_EQ(manager().get_suggestion(), std::nullopt);
}

TEST_F(SuggestionManagerTest, ASuggestionIsOfferedOnceAndATakenEarningComesBackAfterADay) {
  add_factory("dairy", 2, 500);
  start();
  manager().set_object_suggested(std::string("market"));
  EXPECT_TRUE(manager().is_object_suggested("market"));
  manager().set_suggestion_used("orders_board");
  EXPECT_EQ(manager().get_suggestion(), std::nullopt);
  const double taken = host().native().get_server_time_sec();
  // 86400 s later the taken kind is not yet available; one second more it is.
  host().host_config().server_time += 86400;
  EXPECT_EQ(host().native().get_server_time_sec() - taken, 86400);
  EXPECT_EQ(manager().get_suggestion(), std::nullopt);
  host().host_config().server_time += 1;
  EXPECT_EQ(manager().get_suggestion(), "orders_board");
}

TEST_F(SuggestionManagerTest, TakingABuildSuggestionStoresOne) {
  add_factory("bakery", 1, 0);
  start();
  manager().set_suggestion_used("bakery");
  EXPECT_EQ(host().preferences()["npc_suggestion"]["bakery.1001"], script::Value(1));
  EXPECT_EQ(manager().get_suggestion(), std::nullopt);
}

}  // namespace
}  // namespace moravale::visitors::testing
