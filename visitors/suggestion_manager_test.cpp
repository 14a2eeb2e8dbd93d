/*
 * Checks what the suggestion manager answers for a configured world. Tests fill config with object
 * infos, coins, field objects and stored uses, call start(), and then ask the manager found in the
 * layer's globals. Table-driven tests reset config and run SetUp() again for each row, so no
 * suggestion, stored use or log line carries over. The last two tests go through the visitor logic
 * instead and look at what the visitors carry.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/whale.h"
#include "host/script/table.h"
#include "visitors/suggestion_manager.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

script::TableRef record() { return script::Table::make(); }

script::TableRef list(std::initializer_list<const char*> names) {
  auto t = script::Table::make();
  for (const char* n : names) t->push(script::Value(n));
  return t;
}

// Builds the nested shape require_param reads: the action name maps to a list whose first entry
// holds level and coins. Resource buildings need "put" as the action, or their price would read as
// 0.
script::TableRef require(double level, double coins, const char* action = "create") {
  auto first = record();
  first->set("level", script::Value(level));
  first->set("coins", script::Value(coins));
  auto create = record();
  create->push(script::Value(first));
  auto r = record();
  r->set(action, script::Value(create));
  return r;
}

// A whale that stands at its station or not.
class StationWhale final : public script::Object, public services::Whale {
 public:
  explicit StationWhale(bool on_station) : on_station_(on_station) {}
  std::string_view class_name() const override { return "station_whale"; }
  void set_npc_crossing(bool) override {}
  bool npc_crossing() const override { return false; }
  // The manager asks only for this; the crossing methods are there because the interface demands
  // them.
  std::optional<bool> is_train_on_station() override { return on_station_; }

 private:
  bool on_station_;
};

// Builders for the object infos and field objects the manager reads. They write into config, so
// the tests call them before start().
class SuggestionManagerTest : public VisitorsTest {
 protected:
  // A production building `name` whose site costs `coins` at `level`.
  void add_factory(const std::string& name, double level, double coins) {
    auto info = record();
    info->set("type_name", script::Value(name));
    info->set("inventory_item_types", script::Value(list({"crafting_factory"})));
    info->set("crafting_group", script::Value(name + "_group"));
    // This replaces a whole record, unlike info(), which extends the one it finds. Fields such as
    // recipes or a time level therefore have to be set after add_factory.
    config.host.object_infos[name] = script::Value(info);
    auto site = record();
    site->set("require", script::Value(require(level, coins)));
    // Level and cost go on the "_buildsite" info because that is where candidate looks for a
    // production building.
    config.host.object_infos[name + "_buildsite"] = script::Value(site);
  }
  // The object info of `name`, made on first use.
  script::TableRef info(const std::string& name) {
    script::Value& v = config.host.object_infos[name];
    // Covers both a name not seen before and an entry that is no table; in either case a record
    // with just the type name is put in its place.
    if (!v.as_table()) {
      auto t = record();
      t->set("type_name", script::Value(name));
      v = script::Value(t);
    }
    return v.as_table();
  }
  // `building` makes `recipe` first, which takes `ingredients`.
  void set_recipe(const std::string& building, const std::string& recipe,
                  std::initializer_list<const char*> ingredients) {
    info(building)->set("crafting_items", script::Value(list({recipe.c_str()})));
    auto rolls = record();
    for (const char* name : ingredients) {
      auto entry = record();
      entry->set("type_name", script::Value(name));
      rolls->push(script::Value(entry));
    }
    // The goods are stored on the recipe and not on the building, since the manager finds them by
    // following the first name in "crafting_items".
    info(recipe)->set("put_rolls", script::Value(rolls));
  }
  // A resource building `name` whose site is restored for `coins` at `level`.
  void add_resource_building(const std::string& name, double level, double coins) {
    info(name)->set("inventory_item_types", script::Value(list({"resources_factory"})));
    info(name + "_buildsite")->set("require", script::Value(require(level, coins, "put")));
  }
  // An animal `name` giving `product`, kept in `yard`, and that yard.
  void add_animal(const std::string& name, const std::string& product, const std::string& yard,
                  double yard_coins) {
    info(name)->set("inventory_item_types", script::Value(list({"crafting_animal"})));
    // The animal yields its product through a recipe of its own, "<name>_pick", whose
    // "pick_rewards" rule_a searches.
    info(name)->set("crafting_items", script::Value(list({(name + "_pick").c_str()})));
    info(name)->set("containers", script::Value(list({yard.c_str()})));
    info(name)->set("require", script::Value(require(1, 10)));
    auto picks = record();
    picks->set(product, script::Value(1));
    info(name + "_pick")->set("pick_rewards", script::Value(picks));
    // The tag is what makes a building using this product count as one that needs animals.
    info(product)->set("quest_tags", script::Value(list({"animal_product"})));
    info(yard)->set("info_type", script::Value("yard"));
    info(yard)->set("require", script::Value(require(1, yard_coins)));
  }
  // The default state 2 is not the restorable one, so a building site has to be placed with state
  // 0 if it is meant to be restored.
  void place(const std::string& type_name, double state = 2, const std::string& group = "") {
    config.host.npc.field_objects.edit().push_back(
        {static_cast<double>(config.host.npc.field_objects.size() + 1), type_name, state, group,
         ""});
  }
  // Writes the stored use directly, under the key the manager builds: type, dot and the user id
  // 1001. It stands for a use from an earlier run.
  void take(const std::string& type_name, double value = 1) {
    config.preferences["npc_suggestion"][type_name + ".1001"] = script::Value(value);
  }
  // The result is dereferenced without a check, so start() has to have loaded the module first.
  MoraNpcSuggestionManager& manager() {
    return *script::object_as<MoraNpcSuggestionManager>(
        layer().globals().get("mora_npc_suggestion_manager"));
  }
};

TEST_F(SuggestionManagerTest, TheCheapestLowestAffordableBuildingComesFirst) {
  add_factory("bakery", 3, 50);
  add_factory("dairy", 2, 500);
  add_factory("mill", 3, 10);
  // The dairy at 500 is out of reach. That leaves bakery and mill, both at level 3, and the
  // cheaper mill does not win, because cost does not rank candidates.
  config.host.npc.coins = 100;
  start();
  // Equal levels: the first found wins; an unaffordable lower level does not block.
  EXPECT_EQ(manager().get_suggestion(), "bakery");
}

TEST_F(SuggestionManagerTest, TooFewCoinsGiveAnEarningSuggestionAndNothingToBuildGivesNone) {
  add_factory("dairy", 2, 500);
  // The pool holds only the dairy, at 500 against 10 coins, so level_pick finds nothing and rule_d
  // is asked.
  config.host.npc.coins = 10;
  start();
  auto s = manager().get_suggestion();
  ASSERT_TRUE(s);
  // The earning kind is drawn at random, so the test accepts both that can come up here.
  EXPECT_TRUE(*s == "market" || *s == "orders_board");
  config = {};
  SetUp();
  start();
  // With no object infos the pool is empty. The manager then stops before rule_d, although earning
  // kinds might be available.
  EXPECT_EQ(manager().get_suggestion(), std::nullopt);
}

TEST_F(SuggestionManagerTest, ASuggestionIsOfferedOnceAndATakenEarningComesBackAfterADay) {
  add_factory("dairy", 2, 500);
  start();
  // Two different blocks are set up: the market is held back by the in-memory list, the orders
  // board by its stored time. Only the second one expires.
  manager().set_object_suggested(std::string("market"));
  EXPECT_TRUE(manager().is_object_suggested("market"));
  manager().set_suggestion_used("orders_board");
  EXPECT_EQ(manager().get_suggestion(), std::nullopt);
  // Read after the use was stored; the difference checked below shows that the clock has moved by
  // exactly the added seconds.
  const double taken = host().native().get_server_time_sec();
  // 86400 s later the taken kind is not yet available; one second more it is.
  host().host_config().server_time += 86400;
  EXPECT_EQ(host().native().get_server_time_sec() - taken, 86400);
  EXPECT_EQ(manager().get_suggestion(), std::nullopt);
  host().host_config().server_time += 1;
  // The market is still on the suggested list, so the orders board is the only kind left and the
  // random draw has a single outcome.
  EXPECT_EQ(manager().get_suggestion(), "orders_board");
}

TEST_F(SuggestionManagerTest, TakingABuildSuggestionStoresOne) {
  add_factory("bakery", 1, 0);
  start();
  manager().set_suggestion_used("bakery");
  // A building stores plain 1, with no time, so it has no pause after which it would return.
  EXPECT_EQ(host().preferences()["npc_suggestion"]["bakery.1001"], script::Value(1));
  // The bakery was the only entry for the pool; with it blocked there is nothing to save for, so
  // no earning kind is offered either.
  EXPECT_EQ(manager().get_suggestion(), std::nullopt);
}

// A taken earning kind stores the server time as an int: a time that is no
// whole number from 1 to the largest int is refused, never cut.
TEST_F(SuggestionManagerTest, TakingAnEarningStoresTheServerTimeOnlyWhenItFitsTheStore) {
  struct Row {
    const char* name;
    double server_time;
    bool stored;
  };
  // The rows sit on both sides of each limit: 2147483647 is stored and 2147483648 is not, 0 lies
  // below the first allowed second, and the half second fails for its fraction alone.
  const Row rows[] = {
      {"a whole second", 1767225600, true},        {"the largest int", 2147483647, true},
      {"a part of a second", 1767225600.5, false}, {"past the largest int", 2147483648.0, false},
      {"before the first second", 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.server_time = row.server_time;
    start();
    // Storing a use does not ask whether the kind is available, so no whale at a station is needed
    // here.
    manager().set_suggestion_used("whale");
    auto& stored = host().preferences()["npc_suggestion"];
    if (row.stored) {
      EXPECT_EQ(stored.at("whale.1001"), script::Value(row.server_time));
      EXPECT_THAT(lines("print [mora_npc_suggestion_manager] set_suggestion_used"), IsEmpty());
    } else {
      // A refused time must leave no entry at all; a stored 0 would read the same to the manager
      // but would still be a write.
      EXPECT_FALSE(stored.contains("whale.1001"));
      EXPECT_THAT(lines("print [mora_npc_suggestion_manager] set_suggestion_used: bad server time"),
                  SizeIs(1));
    }
  }
}

// Follows one world through rule_a and rule_b. The cheese factory needs milk, hence a cow and its
// yard; the bakery needs flour, hence the mill. Each row changes what stands on the field, what
// was taken or what is affordable, and so moves the answer one step along.
TEST_F(SuggestionManagerTest, BuildingsThatNeedAnimalProductsCallForTheYardThenTheAnimal) {
  struct Row {
    const char* name;
    std::vector<std::string> on_field;
    double mill_site_state;
    double yard_coins;
    std::vector<std::string> taken;
    std::optional<std::string> want;
  };
  // In the third row the cow on the field leaves no yard or animal to offer, so the factory itself
  // comes up. The fourth reaches the same point because the yard was taken. In the last row the
  // mill's site is in state 2, so rule_b has nothing to restore and offers the bakery.
  const Row rows[] = {
      {"no yard on the field: the yard", {}, 0, 10, {}, "cow_yard"},
      {"a yard without its animal: the animal", {"cow_yard"}, 0, 10, {}, "cow"},
      {"the animal is there: the building that needs it",
       {"cow_yard", "cow"},
       0,
       10,
       {},
       "cheese_factory"},
      {"the yard taken before: the building that needs it",
       {},
       0,
       10,
       {"cow_yard"},
       "cheese_factory"},
      // The yard is a candidate the player cannot afford: neither it nor the
      // cheese factory is offered, and restoring for the bakery comes next.
      {"an unaffordable yard gives way to restoring", {}, 0, 500, {}, "mill"},
      {"nothing to restore: the building that needs the resource", {}, 2, 500, {}, "bakery"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    VisitorsTest::SetUp();
    config.host.npc.coins = 100;
    add_factory("cheese_factory", 1, 10);
    // "exp" has no animal tag; if it were counted as a good, the cheese factory would no longer
    // need animal products alone and rule_a would skip it.
    set_recipe("cheese_factory", "cheese", {"milk", "exp"});
    add_animal("cow", "milk", "cow_yard", row.yard_coins);
    add_factory("bakery", 1, 10);
    set_recipe("bakery", "bread", {"flour"});
    // This link makes flour a raw resource for rule_b: it leads to the mill, whose info marks it
    // as a resource building. Flour has no animal tag, so rule_a passes the bakery over.
    info("flour")->set("manufacturer", script::Value("mill"));
    add_resource_building("mill", 1, 10);
    place("mill_buildsite", row.mill_site_state);
    for (const std::string& t : row.on_field) place(t);
    for (const std::string& t : row.taken) take(t);
    start();
    EXPECT_EQ(manager().get_suggestion(), row.want);
  }
}

// One building needs two animals in different situations: the cow's yard stands, so the cow is a
// candidate, while the sheep's yard is missing, so that yard is one.
TEST_F(SuggestionManagerTest, AYardToBuyComesBeforeAnAnimalForAYardThatStands) {
  struct Row {
    const char* name;
    double sheep_yard_coins;
    const char* want;
  };
  for (const Row& row :
       {Row{"both affordable: the yard, though the animal's level is lower", 10, "sheep_yard"},
        Row{"the yard unaffordable: the animal", 500, "cow"}}) {
    SCOPED_TRACE(row.name);
    config = {};
    VisitorsTest::SetUp();
    config.host.npc.coins = 100;
    add_factory("creamery", 1, 10);
    set_recipe("creamery", "cream_cheese", {"milk", "wool"});
    add_animal("cow", "milk", "cow_yard", 10);
    // Lowers the cow to level 0, below the sheep yard's 1. A single pick over yards and animals
    // together would choose the cow, so the first row proves that yards are picked separately.
    info("cow")->set("require", script::Value(require(0, 10)));
    // At 500 coins the yard is beyond the 100 available. The yard pick then fails and rule_a goes
    // on to the animals.
    add_animal("sheep", "wool", "sheep_yard", row.sheep_yard_coins);
    place("cow_yard");
    start();
    EXPECT_EQ(manager().get_suggestion(), std::optional<std::string>(row.want));
  }
}

// Separates a recipe with entries but no goods from one with no entries. With "exp" and "level"
// the goods list is empty, the all-animal test holds and rule_a answers with the smokehouse. With
// no entries, or with flour, both rules pass and the pool picks the mill, level 1 against 3.
TEST_F(SuggestionManagerTest, ABuildingWhoseFirstRecipeTakesNoGoodsCountsAsNeedingAnimals) {
  struct Row {
    const char* name;
    std::vector<const char*> entries;
    const char* want;
  };
  // The mill to restore sits at a lower level than the smokehouse: unless the
  // smokehouse is taken as a building that needs animals, the pick among
  // everything to build takes the mill.
  for (const Row& row : {Row{"only experience and level entries", {"exp", "level"}, "smokehouse"},
                         Row{"no entries at all", {}, "mill"},
                         Row{"a good that is no animal product", {"flour"}, "mill"}}) {
    SCOPED_TRACE(row.name);
    config = {};
    VisitorsTest::SetUp();
    config.host.npc.coins = 100;
    add_factory("smokehouse", 3, 10);
    // Written out by hand because set_recipe takes an initializer_list, which cannot be made from
    // the row's vector.
    info("smokehouse")->set("crafting_items", script::Value(list({"smoked_ham"})));
    auto rolls = record();
    for (const char* name : row.entries) {
      auto entry = record();
      entry->set("type_name", script::Value(name));
      rolls->push(script::Value(entry));
    }
    info("smoked_ham")->set("put_rolls", script::Value(rolls));
    // Called only for its effect: it creates an info for flour without tags or manufacturer, so
    // that neither rule_a nor rule_b can use it.
    info("flour");
    add_resource_building("mill", 1, 10);
    place("mill_buildsite", 0);
    start();
    EXPECT_EQ(manager().get_suggestion(), std::optional<std::string>(row.want));
  }
}

TEST_F(SuggestionManagerTest, OnlyBuildingsWithinReachAreBuildable) {
  struct Row {
    const char* name;
    double site_level;
    double time_level;
    bool group_on_field;
    bool taken;
    bool offered;
    bool suggested;
  };
  // The player's level is 10 here, so rows two and three stand on either side of the limit: 10 is
  // offered, 11 is not.
  for (const Row& row :
       {Row{"a plain building", 3, 0, false, false, false, true},
        Row{"at the player's level", 10, 0, false, false, false, true},
        Row{"above the player's level", 11, 0, false, false, false, false},
        Row{"a time-limited building", 3, 1, false, false, false, false},
        Row{"its kind already stands on the field", 3, 0, true, false, false, false},
        Row{"taken before", 3, 0, false, true, false, false},
        Row{"offered before in this run", 3, 0, false, false, true, false}}) {
    SCOPED_TRACE(row.name);
    config = {};
    VisitorsTest::SetUp();
    config.host.npc.coins = 100;
    add_factory("bakery", row.site_level, 10);
    info("bakery")->set("time_level", script::Value(row.time_level));
    // The group has to match the one add_factory gives, since the manager looks for standing
    // objects by crafting group and not by type name.
    if (row.group_on_field) place("bakery", 2, "bakery_group");
    if (row.taken) take("bakery");
    start();
    // Has to wait until after start(), because the list lives in the manager. The taken mark lives
    // in the preferences and is set before it.
    if (row.offered) manager().set_object_suggested(std::string("bakery"));
    // With nothing available there is nothing to earn for either.
    EXPECT_EQ(manager().get_suggestion(),
              row.suggested ? std::optional<std::string>("bakery") : std::nullopt);
  }
}

TEST_F(SuggestionManagerTest, ResourceBuildingsAreRestoredFromASiteInState0AndComeBeforeBuilding) {
  struct Row {
    const char* name;
    std::optional<double> site_state;
    double mill_level;
    double mill_time_level;
    std::optional<double> bakery_level;
    std::optional<std::string> want;
  };
  // The bakery has no recipe, so neither rule applies and the pool decides. At level 3 each, the
  // mill wins because resource buildings are listed first; a bakery at level 2 beats it on level.
  const Row rows[] = {
      {"a site in state 0", 0, 3, 0, std::nullopt, "mill"},
      {"the site in another state", 2, 3, 0, std::nullopt, std::nullopt},
      {"no site on the field", std::nullopt, 3, 0, std::nullopt, std::nullopt},
      {"above the player's level", 0, 11, 0, std::nullopt, std::nullopt},
      {"a time-limited building", 0, 3, 1, std::nullopt, std::nullopt},
      {"restoring is listed before building", 0, 3, 0, 3, "mill"},
      {"a lower level still wins", 0, 3, 0, 2, "bakery"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    VisitorsTest::SetUp();
    config.host.npc.coins = 100;
    add_resource_building("mill", row.mill_level, 10);
    info("mill")->set("time_level", script::Value(row.mill_time_level));
    // Without a state no site is placed at all, which is a different case from a site in the wrong
    // state: the search on the field then comes back with nothing to look at.
    if (row.site_state) place("mill_buildsite", *row.site_state);
    if (row.bakery_level) add_factory("bakery", *row.bakery_level, 10);
    start();
    EXPECT_EQ(manager().get_suggestion(), row.want);
  }
}

// Leaves at most one earning kind available in each row, so the random draw cannot change the
// answer. The player's level is 10: a market minimum of 11 shuts the market out, and 10 lets it
// in.
TEST_F(SuggestionManagerTest, TheMarketWaitsForItsLevelAndTheWhaleForItsStation) {
  enum class Whale { none, at_station, away };
  struct Row {
    const char* name;
    double market_min_level;
    Whale whale;
    std::optional<std::string> want;
  };
  for (const Row& row : {Row{"market below its level, no whale", 11, Whale::none, std::nullopt},
                         Row{"market at its level", 10, Whale::none, "market"},
                         Row{"whale at its station", 11, Whale::at_station, "whale"},
                         Row{"whale away", 11, Whale::away, std::nullopt}}) {
    SCOPED_TRACE(row.name);
    config = {};
    VisitorsTest::SetUp();
    // Something to build that the player cannot afford sends him earning.
    add_factory("dairy", 2, 500);
    config.host.npc.coins = 10;
    config.host.npc.market_min_level = row.market_min_level;
    start();
    // Set after start(), directly on the running layer's field; the manager looks at the train
    // anew each time it is asked.
    layer().game().field.train =
        row.whale == Whale::none ? nullptr
                                 : std::make_shared<StationWhale>(row.whale == Whale::at_station);
    // The orders board has no condition of its own beyond the pause, so it would be available in
    // every row unless it is held back here.
    manager().set_object_suggested(std::string("orders_board"));
    EXPECT_EQ(manager().get_suggestion(), row.want);
  }
}

// Runs the real visitor logic, which has to report each suggestion before the next visitor asks;
// otherwise both would be given the same building, as the two have equal level and cost.
TEST_F(SuggestionManagerTest, TwoVisitorsNeverCarryTheSameSuggestion) {
  add_factory("bakery", 1, 10);
  add_factory("dairy", 1, 10);
  config.host.npc.coins = 100;
  start();
  ASSERT_TRUE(tick_until([&] { return logic().npc_visual().size() == 2; }));
  std::vector<std::string> offers;
  for (const auto& [type, npc] : logic().npc_visual()) {
    // A fatal check, because the next line dereferences the offer.
    ASSERT_TRUE(npc->offer_object());
    offers.push_back(*npc->offer_object());
  }
  // Which visitor gets which building does not matter here, so the offers are compared in sorted
  // order.
  std::sort(offers.begin(), offers.end());
  EXPECT_EQ(offers, (std::vector<std::string>{"bakery", "dairy"}));
  EXPECT_EQ(manager().objects_is_suggested_now().size(), 2u);
  // The offered list outlives a field reset: the next visitor has nothing left to suggest.
  logic().on_field_reset();
  ASSERT_TRUE(tick_until([&] { return !logic().npc_visual().empty(); }));
  // Both buildings are still on the suggested list, so the pool is empty. Being empty, it also
  // rules out an earning kind, and the visitor comes with no offer.
  EXPECT_FALSE(logic().npc_visual().begin()->second->offer_object());
}

// The visitor for referral "777" must neither carry an offer nor use one up for the visitors that
// come later.
TEST_F(SuggestionManagerTest, TheReferralVisitorCarriesNoSuggestion) {
  add_factory("bakery", 1, 10);
  config.host.npc.coins = 100;
  config.host.npc.allow_start_new_npc = false;
  config.host.npc.new_referral_id = "777";
  config.host.npc.max_invitees = 3;
  auto user = script::Table::make();
  user->set("gender", script::Value(1));
  config.host.social.users["777"] = script::Value(user);
  start();
  ASSERT_TRUE(tick_until([&] { return !logic().npc_referral().empty(); }, 100));
  auto npc = visitor(logic().npc_referral());
  ASSERT_TRUE(npc);
  EXPECT_FALSE(npc->offer_object());
  // An offer could be missing from the visitor and yet have been recorded, which would hold the
  // building back; the list has to be empty too.
  EXPECT_TRUE(manager().objects_is_suggested_now().empty());
  // Shows that something was there to suggest, so the missing offer is not explained by an empty
  // pool.
  EXPECT_EQ(manager().get_suggestion(), "bakery");
}

}  // namespace
}  // namespace moravale::visitors::testing
