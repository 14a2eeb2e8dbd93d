/*
 * Runs the visitor controller against a simulated host and checks what it shows, sends and logs. A
 * test first edits `config`, then calls start(), and from there changes the host through
 * host().host_config(). Time moves on by ticks of 50 ms, and the results are read from the
 * controller's tables and from the host's journal through lines(). Tick counts follow from the
 * controller acting on each fifth tick: tick 5 records the room, so tick 10 is the first that can
 * show or request a visitor. Tests that loop over rows reset `config` and call SetUp() again, so
 * that no row sees the visitors, locks or journal of the one before.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/services/whale.h"
#include "host/script/error.h"
#include "host/script/table.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

class NpcLogicTest : public VisitorsTest {};

TEST_F(NpcLogicTest, BaseAndGameNamesReachOneControllerOnTheHub) {
  start();
  auto base = layer().globals().get("npc_logic").as_object();
  auto game = layer().globals().get("mora_npc_logic").as_object();
  ASSERT_TRUE(base && game);
  // Compares the pointers behind both names. Two separate controllers would each keep their own
  // visitor tables, and the tutorial could then read the wrong ones.
  EXPECT_EQ(base->lock(), game->lock());
  // The maker of visitors is the controller's alone.
  EXPECT_TRUE(layer().globals().get("create_npc_visual").is_nil());
  // The layer must deliver its callbacks to this same instance, or the tables seen through the
  // globals would not be the ones the tick fills.
  EXPECT_EQ(layer().listener_global("mora_npc_logic"), game->lock());
}

TEST_F(NpcLogicTest, ActsOnEveryFifthTickAndFirstOnlyRecordsTheRoom) {
  start();
  sim().ticks(4);
  // -1 is the value the room has before the first active tick, so four ticks have changed nothing.
  EXPECT_EQ(logic().room(), -1);
  sim().tick();
  EXPECT_EQ(logic().room(), 0);
  EXPECT_THAT(lines("schedule tolv_create_npc_with_order_command"), IsEmpty());
  // Ticks 6 to 9 fall between two active ones; the create command has to wait for tick 10.
  sim().ticks(4);
  EXPECT_THAT(lines("schedule tolv_create_npc_with_order_command"), IsEmpty());
  sim().tick();
  EXPECT_THAT(lines("schedule tolv_create_npc_with_order_command"), SizeIs(1));
}

TEST_F(NpcLogicTest, ANewVisitorWalksInParksAndIdles) {
  start();
  ASSERT_TRUE(tick_until([&] { return !logic().npc_visual().empty(); }));
  auto npc = logic().npc_visual().begin()->second;
  // The place is taken as soon as the visitor is shown, while is_active() turns true later, when
  // it has parked. Tests that need a parked visitor must therefore wait for is_active() and not
  // just for the table entry.
  EXPECT_EQ(npc->place(), 1);
  EXPECT_FALSE(npc->is_active());
  ASSERT_TRUE(tick_until([&] { return npc->is_active(); }));
  EXPECT_TRUE(npc->is_idle);
  EXPECT_TRUE(npc->object() != nullptr);
  const std::string type = npc->config().npc_type;
  EXPECT_FALSE(lines("npc " + npc->model() + ": show_bubble").empty());
  // The first leg loads the type's own track for place 1.
  EXPECT_TRUE(
      journal().contains("npc " + npc->model() + ": queue walk 2 points to 2;0;0 (1000 ms)"));
}

TEST_F(NpcLogicTest, TwoParkedVisitorsLeaveNoPlaceForAThird) {
  start();
  // Waits for both to be parked, not merely present, so that the count taken below is not
  // disturbed by an arrival still under way.
  ASSERT_TRUE(tick_until([&] {
    return logic().npc_visual().size() == 2 &&
           std::all_of(logic().npc_visual().begin(), logic().npc_visual().end(),
                       [](const auto& e) { return e.second->is_active(); });
  }));
  std::set<int> places;
  for (const auto& [t, n] : logic().npc_visual()) places.insert(n->place());
  EXPECT_EQ(places, (std::set<int>{1, 2}));
  const auto before = lines("schedule tolv_create_npc_with_order_command").size();
  // 200 ticks are 40 active ones, each a chance to ask for a third visitor if a place were wrongly
  // seen as free.
  sim().ticks(200);
  EXPECT_EQ(lines("schedule tolv_create_npc_with_order_command").size(), before);
  EXPECT_FALSE(logic().have_free_spline());
}

TEST_F(NpcLogicTest, AMissingCreateCommandClassReachesTheHostAndKeepsTheLockUntilAReset) {
  config.host.missing_command_classes.insert("tolv_create_npc_with_order_command");
  start();
  // Stops one tick short of the first create, so that the error can be caught from exactly the
  // tenth tick.
  sim().ticks(9);
  try {
    sim().tick();
    FAIL() << "the tick's error reaches the host";
  } catch (const script::ScriptError& e) {
    EXPECT_STREQ(e.what(), "not found command class tolv_create_npc_with_order_command");
  }
  EXPECT_FALSE(
      journal().contains("print not found command class tolv_create_npc_with_order_command"));
  // The lock is taken before the command is made. As the throw leaves no command whose answer
  // could release it, the lock stays.
  EXPECT_TRUE(logic().is_locked());
  // With the class back, the lock is the one thing that still holds the create command off during
  // the next four active ticks.
  host().host_config().missing_command_classes.clear();
  sim().ticks(20);
  EXPECT_THAT(lines("schedule tolv_create_npc_with_order_command"), IsEmpty())
      << "locked until a reset";
  host().ui().dispatch([&] { layer().game().field.reset(); });
  // One active tick is enough after the reset: the room is already known, so no further tick is
  // spent on recording it.
  sim().ticks(5);
  EXPECT_THAT(lines("schedule tolv_create_npc_with_order_command"), SizeIs(1));
}

TEST_F(NpcLogicTest, ACharacterThatCannotBeMadeRaisesFromTheTick) {
  // With new visitors turned off, the order held for valka is what makes the tick show someone,
  // which leads straight to the failing character.
  config.host.npc.allow_start_new_npc = false;
  config.host.npc.orders["valka"] = config.host.npc.default_order;
  config.host.npc.uncreatable_npc_models.insert("valka_1");
  start();
  sim().ticks(9);
  EXPECT_THROW(sim().tick(), script::ScriptError);
  EXPECT_TRUE(journal().contains("print show_npc: valka"));
  // The error comes before the visitor is entered, so no half-made entry remains in the table to
  // block its place.
  EXPECT_FALSE(logic().has_npc("valka"));
}

TEST_F(NpcLogicTest, AVisitorWithoutObjectInfoIsLoggedOnceAndTriedAgainAfterAMinute) {
  config.host.npc.allow_start_new_npc = false;
  config.host.npc.orders["valka"] = config.host.npc.default_order;
  // The order stays while the object info goes, so each attempt gets as far as show_npc and fails
  // there.
  config.host.object_infos.erase("valka");
  start();
  sim().ticks(10);
  EXPECT_THAT(lines("print show_npc: valka"), SizeIs(1));
  EXPECT_THAT(lines("print not found object info for npc valka"), SizeIs(1));
  EXPECT_TRUE(logic().is_locked_by_time());
  // Nothing more until the minute has passed, then one quiet try.
  sim().ticks(60000 / 50 - 20);
  EXPECT_THAT(lines("print show_npc: valka"), SizeIs(1));
  sim().ticks(40);
  EXPECT_THAT(lines("print show_npc: valka"), SizeIs(2));
  EXPECT_THAT(lines("print not found object info for npc valka"), SizeIs(1));
  EXPECT_FALSE(logic().has_npc("valka"));
}

// The minute is frame time: setting the server's clock forward or back
// neither ends it early nor stretches it.
TEST_F(NpcLogicTest, AFailedCreateUnlocksAndWaitsAMinuteOfFrameTime) {
  // The jumps are in seconds: none, an hour forward and an hour back. A lock measured by the
  // server's clock would end at once with the second and last for over an hour with the third.
  for (const double jump : {0.0, 3600.0, -3600.0}) {
    SCOPED_TRACE(jump);
    config = {};
    SetUp();
    config.host.commands["tolv_create_npc_with_order_command"] = {sim::CommandOutcome::Result::fail,
                                                                  1};
    start();
    ASSERT_TRUE(tick_until(
        [&] { return !lines("command tolv_create_npc_with_order_command failed").empty(); }));
    // A failed answer releases the ordinary lock and starts the timed one, so from here the timed
    // lock alone delays the next create command.
    EXPECT_FALSE(logic().is_locked());
    EXPECT_FALSE(lines("debug.message create_npc_command failed ").empty());
    host().host_config().server_time += jump;
    EXPECT_TRUE(logic().is_locked_by_time());
    sim().ticks(60000 / 50 - 20);
    EXPECT_THAT(lines("schedule tolv_create_npc_with_order_command"), SizeIs(1));
    sim().ticks(40);
    EXPECT_THAT(lines("schedule tolv_create_npc_with_order_command"), SizeIs(2));
  }
}

// The create command names the event the visitor belongs to, "" for none;
// only an event manager without an answer makes it without the event.
TEST_F(NpcLogicTest, TheCreateCommandCarriesTheEventName) {
  struct Row {
    const char* name;
    // Nothing here means that the host has no event manager; a declaration whose name is nothing
    // means that the manager is there but gives no answer. The two lead to different commands.
    std::optional<sim::NpcEventDecl> event;
    // What follows the type in the journalled command.
    std::string rest;
  };
  // The journalled command ends in the event name and the room. No event gives an empty name in
  // quotes and then 0, whereas a manager without an answer gives just the 0, because the argument
  // itself is left out.
  const Row rows[] = {
      {"no event manager", std::nullopt, " \"\" 0"},
      {"no event runs", sim::NpcEventDecl{"", {}, std::nullopt, false}, " \"\" 0"},
      {"an event with its visitors",
       sim::NpcEventDecl{"harvest", {}, std::vector<std::string>{"valka"}, false},
       " \"harvest\" 0"},
      {"an event whose visitor is already there: an ordinary visitor",
       sim::NpcEventDecl{"harvest", {}, std::vector<std::string>{"valka"}, true}, " \"\" 0"},
      {"the manager has no answer", sim::NpcEventDecl{std::nullopt, {}, std::nullopt, false}, " 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.npc.event = row.event;
    start();
    sim().ticks(10);
    const auto created = lines("schedule tolv_create_npc_with_order_command \"");
    ASSERT_THAT(created, SizeIs(1));
    const std::string& line = created.front();
    // The type is picked by the controller and may differ from row to row, so the line is cut
    // after its closing quote. For a command ending in "valka" "harvest" 0, the part compared is
    // the one from the space before "harvest" onwards.
    const std::size_t type_end = line.find('"', line.find('"') + 1);
    EXPECT_EQ(line.substr(type_end + 1), row.rest) << line;
  }
}

TEST_F(NpcLogicTest, NoCreateCommandInAThirdRoomAndNothingStaysLocked) {
  config.host.player.room_id = 2;
  // The event offers a visitor, so a type can be chosen and the controller gets as far as looking
  // for the room's create command.
  config.host.npc.event =
      sim::NpcEventDecl{"harvest", {}, std::vector<std::string>{"valka"}, false};
  start();
  sim().ticks(10);
  EXPECT_TRUE(journal().contains("print npc_logic:create_new_npc no create command for room 2"));
  // No command goes out, so no answer would ever release a lock; one left behind here would stop
  // all later arrivals until a reset.
  EXPECT_FALSE(logic().is_locked());
  EXPECT_THAT(lines("schedule "), IsEmpty());
}

TEST_F(NpcLogicTest, VisitorsWaitAtTheCrossingWhileTheWagonIsAway) {
  config.host.board.wagon_on_station = false;
  start();
  ASSERT_TRUE(tick_until([&] { return !logic().npc_visual().empty(); }));
  auto npc = logic().npc_visual().begin()->second;
  ASSERT_TRUE(tick_until([&] { return npc->stopped_in; }));
  // The visitor has halted before the crossing and not on it, which is what keeps the wagon's way
  // free when it returns.
  EXPECT_FALSE(npc->is_crossing);
  sim().ticks(100);
  EXPECT_TRUE(npc->stopped_in);
  host().host_config().board.wagon_on_station = true;
  ASSERT_TRUE(tick_until([&] { return npc->is_crossing; }));
  auto whale = std::dynamic_pointer_cast<services::Whale>(layer().game().field.train);
  ASSERT_TRUE(whale);
  ASSERT_TRUE(tick_until([&] { return whale->npc_crossing(); }));
  ASSERT_TRUE(tick_until([&] { return npc->is_active(); }));
  // The crossing flag is updated on active ticks, so it can lag behind the parking by up to five
  // ticks.
  sim().ticks(5);
  EXPECT_FALSE(whale->npc_crossing());
}

// A whale that only records what the visitors tell it.
class RecordingWhale final : public script::Object, public services::Whale {
 public:
  std::string_view class_name() const override { return "recording_whale"; }
  void set_npc_crossing(bool crossing) override {
    crossing_ = crossing;
    // Counts calls and not changes, so that a repeated value still shows that the controller
    // reported to this whale.
    ++calls;
  }
  bool npc_crossing() const override { return crossing_; }
  // Permanently at the station, so this whale gives no visitor a reason to wait before the
  // crossing.
  std::optional<bool> is_train_on_station() override { return true; }
  int calls = 0;

 private:
  bool crossing_ = false;
};

TEST_F(NpcLogicTest, TheCrossingIsToldToWhicheverWhaleStandsThere) {
  start();
  sim().ticks(5);
  auto first = std::make_shared<RecordingWhale>();
  auto second = std::make_shared<RecordingWhale>();
  layer().game().field.train = first;
  sim().ticks(10);
  // Ten ticks are two active ones, each reporting once. The swaps that follow show that the train
  // is looked up afresh each time: a kept pointer would go on calling the first whale, and an
  // empty field must be passed over without a call.
  EXPECT_EQ(first->calls, 2);
  // Another whale, then none.
  layer().game().field.train = second;
  sim().ticks(5);
  EXPECT_EQ(first->calls, 2);
  EXPECT_EQ(second->calls, 1);
  layer().game().field.train = nullptr;
  sim().ticks(5);
  EXPECT_EQ(second->calls, 1);
  layer().game().field.train = second;
  sim().ticks(5);
  EXPECT_EQ(second->calls, 2);
}

TEST_F(NpcLogicTest, ServerVisitorsComeBackAfterANetworkChange) {
  config.host.npc.allow_start_new_npc = false;
  config.host.npc.orders["druvo"] = config.host.npc.default_order;
  start();
  ASSERT_TRUE(tick_until([&] { return logic().has_npc("druvo"); }));
  // A visitor the server already holds is shown from its order alone, without a create command.
  EXPECT_THAT(lines("schedule"), IsEmpty());
  host().host_config().social.current_network = 7;
  // The next active tick notices the changed network and takes the visitors off. It does not show
  // them again in the same tick, so the empty table can be seen here; the order is still held,
  // which brings druvo back afterwards.
  sim().ticks(5);
  EXPECT_FALSE(logic().has_npc("druvo"));
  EXPECT_FALSE(lines("field.remove_interactive_object druvo_1").empty());
  ASSERT_TRUE(tick_until([&] { return logic().has_npc("druvo"); }));
}

TEST_F(NpcLogicTest, AnOrderTheServerGivesLaterIsShownBesideAParkedVisitor) {
  config.host.npc.allow_start_new_npc = false;
  config.host.npc.orders["druvo"] = config.host.npc.default_order;
  // No visitor of this type comes, whatever the server holds.
  config.host.npc.orders["goat"] = config.host.npc.default_order;
  start();
  ASSERT_TRUE(
      tick_until([&] { return logic().has_npc("druvo") && visitor("druvo")->is_active(); }));
  sim().ticks(50);
  EXPECT_FALSE(logic().has_npc("valka"));
  host().host_config().npc.orders["valka"] = host().host_config().npc.default_order;
  ASSERT_TRUE(tick_until([&] { return logic().has_npc("valka"); }));
  // druvo still holds place 1, so the later arrival gets the other one.
  EXPECT_EQ(visitor("valka")->place(), 2);
  EXPECT_FALSE(logic().has_npc("goat"));
}

TEST_F(NpcLogicTest, ARanchOrderUnderWayStaysOffTheFieldUntilItsTime) {
  config.host.npc.allow_start_new_npc = false;
  auto order = config.host.npc.default_order;
  order.end_time = config.host.server_time + 20;
  config.host.npc.orders["valka"] = order;
  config.host.player.room_id = 1;
  start();
  // 300 ticks are 15 seconds, five short of the order's end time.
  sim().ticks(300);
  EXPECT_FALSE(logic().has_npc("valka"));
  ASSERT_TRUE(tick_until([&] { return logic().has_npc("valka"); }));
  // Shown at the end time itself, before the effect is due.
  EXPECT_EQ(visitor("valka")->config().fx, "");
  EXPECT_GE(host().native().get_server_time_sec(), config.host.server_time + 20);
}

TEST_F(NpcLogicTest, TypeChoiceHonoursBansSexAndTheRoomList) {
  start();
  sim().ticks(5);
  // A ban may name a model, as druvo_1 does, and still hold for the type druvo.
  logic().set_npc_unavailable_list("fair", {"druvo_1", "fennick"});
  EXPECT_EQ(logic().check_npc_available("druvo"), "fair");
  // This ban has its own reason and needs no list to be set.
  EXPECT_EQ(logic().check_npc_available("lottery_man"), "lottery");
  EXPECT_EQ(logic().check_npc_available("valka"), std::nullopt);
  // With druvo and fennick banned, valka is the one candidate left, which makes the choice
  // predictable.
  EXPECT_EQ(logic().select_new_npc_type(false, std::nullopt), "valka");
  EXPECT_EQ(logic().select_new_npc_type(true, std::string("male")), std::nullopt);
  logic().remove_npc_unavailable_list("fair");
  // Removing a list that is already gone is logged and otherwise does nothing.
  logic().remove_npc_unavailable_list("fair");
  EXPECT_TRUE(
      journal().contains("print npc_logic:remove_npc_unavailable_list : error, trying to remove "
                         "non-existing list for event fair"));
  // The other two are available again, so here it is the sex filter that leads to valka.
  EXPECT_EQ(logic().select_new_npc_type(true, std::string("female")), "valka");
}

TEST_F(NpcLogicTest, EventBansAreTakenOverOncePerRun) {
  config.host.npc.event = sim::NpcEventDecl{"fair", {"valka_1"}, std::nullopt, false};
  start();
  sim().ticks(10);
  EXPECT_EQ(logic().check_npc_available("valka"), "fair");
  logic().on_field_reset();
  // The reset clears visitors and locks but keeps the bans; dropping them would let a banned type
  // arrive while its event still runs.
  EXPECT_EQ(logic().check_npc_available("valka"), "fair");
}

TEST_F(NpcLogicTest, RequiredArrivalsKeepTheirOrder) {
  start();
  logic().add_required_npc("druvo", 1);
  logic().add_required_npc("valka", 5);
  logic().add_required_npc("druvo", 9);
  // The second add of druvo makes no new entry, so a single remove below is enough to clear it.
  ASSERT_THAT(logic().npc_required(), SizeIs(2));
  EXPECT_EQ(logic().npc_required().front().name, "druvo");
  EXPECT_TRUE(logic().allow_create_required_npc("druvo"));
  EXPECT_FALSE(logic().is_requiring_npc_created());
  logic().remove_required_npc("druvo");
  logic().remove_required_npc("valka");
  // An empty list counts as all required visitors created; while any entry was left the answer was
  // false.
  EXPECT_TRUE(logic().is_requiring_npc_created());
}

TEST_F(NpcLogicTest, TheReferralVisitorBringsAFriendAtMostOncePerFiveMinutes) {
  config.host.npc.allow_start_new_npc = false;
  config.host.npc.new_referral_id = "777";
  config.host.npc.max_invitees = 3;
  auto user = script::Table::make();
  // Gender 1 is kGenderFemale. It becomes the text "female" in the friend's data and decides which
  // visitor brings the friend, here valka.
  user->set("gender", script::Value(1));
  user->set("full_name", script::Value("Ada"));
  config.host.social.users["777"] = script::Value(user);
  start();
  ASSERT_TRUE(tick_until([&] { return !logic().npc_referral().empty(); }, 100));
  EXPECT_EQ(logic().npc_referral(), "valka");
  EXPECT_EQ(logic().ref_friend().name, "Ada");
  EXPECT_EQ(logic().ref_friend().sex, "female");
}

TEST_F(NpcLogicTest, NoReferralVisitorAtLevelSeven) {
  config.host.player.level = 7;
  config.host.npc.allow_start_new_npc = false;
  config.host.npc.new_referral_id = "777";
  config.host.npc.max_invitees = 3;
  start();
  sim().ticks(200);
  EXPECT_TRUE(logic().npc_referral().empty());
  // New visitors are off and no orders are set, so an empty table shows that the referral route
  // brought nobody.
  EXPECT_TRUE(logic().npc_visual().empty());
}

TEST_F(NpcLogicTest, AFieldResetWhileACreateIsInFlightUnlocksAndTheAnswerStillShows) {
  config.host.commands["tolv_create_npc_with_order_command"] = {
      sim::CommandOutcome::Result::complete, 20};
  start();
  // The lock is held from the sending of the create command until its answer, so a locked
  // controller means that the command is still in flight.
  ASSERT_TRUE(tick_until([&] { return logic().is_locked(); }));
  logic().on_field_reset();
  EXPECT_FALSE(logic().is_locked());
  ASSERT_TRUE(tick_until([&] { return !logic().npc_visual().empty(); }));
}

// The townsman asks the player to name the farm: he carries no order and
// comes while the rename is pending and quest 10080 has started.
class TownsmanTest : public VisitorsTest {
 protected:
  void SetUp() override {
    VisitorsTest::SetUp();
    add_townsman(config);
    config.host.npc.allow_start_new_npc = false;
    config.host.npc.farm_rename_complete = false;
    config.host.npc.quests["10080"] = kStarted;
    // A visitor the server holds, shown as soon as a tick gets past the townsman.
    config.host.npc.orders["druvo"] = config.host.npc.default_order;
  }
  std::size_t townsman_shown() { return lines("print show_npc: townsman").size(); }
  // Takes null as not parked, so it can be polled before the visitor is on the field.
  static bool parked(const std::shared_ptr<NpcVisual>& npc) { return npc && npc->is_active(); }

  static constexpr sim::QuestDecl kStarted{true, true, false};
};

TEST_F(TownsmanTest, ComesOnlyWhileTheRenameIsPendingAndQuest10080HasStarted) {
  struct Row {
    const char* name;
    std::optional<sim::QuestDecl> quest;
    bool rename_complete;
    bool comes;
  };
  for (const Row& row : {Row{"quest started, rename pending", kStarted, false, true},
                         Row{"quest not started", sim::QuestDecl{}, false, false},
                         Row{"no quest 10080", std::nullopt, false, false},
                         Row{"rename complete", kStarted, true, false}}) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    // SetUp() has already put in a started quest; without this the row that has no quest would
    // still find one.
    config.host.npc.quests.erase("10080");
    if (row.quest) config.host.npc.quests["10080"] = *row.quest;
    config.host.npc.farm_rename_complete = row.rename_complete;
    start();
    // The second active tick is the first that may show anyone.
    sim().ticks(10);
    EXPECT_EQ(logic().has_npc("townsman"), row.comes);
    // Showing the townsman ends the tick: the server's visitor waits.
    EXPECT_EQ(logic().has_npc("druvo"), !row.comes);
    EXPECT_THAT(lines("schedule "), IsEmpty());
    if (row.comes) {
      const NpcVisualConfig& c = visitor("townsman")->config();
      EXPECT_EQ(c.model, "townsman_1");
      EXPECT_EQ(c.place, 1);
      EXPECT_FALSE(c.is_ref);
      EXPECT_EQ(c.icon, "");
    }
  }
}

TEST_F(TownsmanTest, OnceThereHeIsNotShownAgainAndTheTickGoesOn) {
  start();
  ASSERT_TRUE(tick_until([&] { return parked(visitor("townsman")); }));
  // Later ticks pass the parked townsman by and reach the server's visitor.
  ASSERT_TRUE(tick_until([&] { return parked(visitor("druvo")); }));
  EXPECT_EQ(visitor("druvo")->place(), 2);
  sim().ticks(200);
  // The quest is still started and the rename still pending, so it is his entry in the table that
  // prevents a second showing.
  EXPECT_EQ(townsman_shown(), 1u);
  EXPECT_TRUE(logic().has_npc("townsman"));
  EXPECT_THAT(lines("schedule "), IsEmpty());
  // A field reset takes him off; the next active tick brings him back first.
  logic().on_field_reset();
  EXPECT_FALSE(logic().has_npc("townsman"));
  sim().ticks(5);
  EXPECT_TRUE(logic().has_npc("townsman"));
  EXPECT_FALSE(logic().has_npc("druvo"));
  EXPECT_EQ(townsman_shown(), 2u);
}

TEST_F(TownsmanTest, NeedsNeitherAFreePlaceNorTheBuyerUnlocked) {
  // Without the quest he cannot come yet, which lets the two held orders fill both places first.
  config.host.npc.quests.clear();
  config.host.npc.orders["valka"] = config.host.npc.default_order;
  start();
  ASSERT_TRUE(tick_until([&] { return parked(visitor("druvo")) && parked(visitor("valka")); }));
  ASSERT_FALSE(logic().have_free_spline());
  logic().lock_buyer();
  host().host_config().npc.quests["10080"] = kStarted;
  sim().ticks(5);
  ASSERT_TRUE(logic().has_npc("townsman"));
  // Both places are held: he takes place 1.
  EXPECT_EQ(visitor("townsman")->place(), 1);
  EXPECT_THAT(lines("schedule "), IsEmpty());
}

TEST_F(TownsmanTest, WaitsWhileAVisitorWaitsForItsDeal) {
  config.host.npc.quests.clear();
  // The answer is delayed beyond the 150 ticks run below, so druvo is still waiting for it when
  // the townsman's quest starts.
  config.host.commands["tolv_to_deal_with_npc_command"] = {sim::CommandOutcome::Result::complete,
                                                           200};
  start();
  ASSERT_TRUE(tick_until([&] { return parked(visitor("druvo")); }));
  logic().accept_current_order("druvo");
  host().host_config().npc.quests["10080"] = kStarted;
  sim().ticks(150);
  EXPECT_EQ(townsman_shown(), 0u);
  // The visitor leaves with the answer; once it is gone the townsman comes.
  ASSERT_TRUE(tick_until([&] { return logic().has_npc("townsman"); }));
  // The visitor must be gone from both tables: one walking off has left the first but is still in
  // the second, and the townsman waits for that too.
  EXPECT_FALSE(logic().has_npc("druvo"));
  EXPECT_TRUE(logic().move_out_visual().empty());
}

TEST_F(TownsmanTest, TheRenameIsCheckedAfreshAtHisTurn) {
  config.host.npc.quests.clear();
  start();
  ASSERT_TRUE(tick_until([&] { return logic().has_npc("druvo"); }));
  EXPECT_FALSE(logic().farm_rename_complete());
  // While the visitor walks in the quest starts and the farm gets its name.
  host().host_config().npc.quests["10080"] = kStarted;
  host().host_config().npc.farm_rename_complete = true;
  // The host is asked on each call. An answer kept from the false reading above would bring the
  // townsman to a farm that already has its name.
  EXPECT_TRUE(logic().farm_rename_complete());
  ASSERT_TRUE(tick_until([&] { return parked(visitor("druvo")); }));
  sim().ticks(200);
  EXPECT_EQ(townsman_shown(), 0u);
}

TEST_F(TownsmanTest, OnlyThePendingRenameLetsAVisitorWithoutRewardsOn) {
  struct Row {
    const char* name;
    const char* type;
    bool rename_complete;
    std::vector<sim::NpcRewardDecl> rewards;
    bool shown;
  };
  const std::vector<sim::NpcRewardDecl> coins{{"coins", 50}, {"exp", 5}};
  // Experience is not an item, so a list holding nothing else counts as empty rewards.
  const std::vector<sim::NpcRewardDecl> exp_only{{"exp", 5}};
  for (const Row& row :
       {Row{"townsman, rename pending", "townsman", false, {}, true},
        Row{"townsman with experience only, rename pending", "townsman", false, exp_only, true},
        Row{"townsman, rename complete", "townsman", true, {}, false},
        Row{"townsman with an order, rename complete", "townsman", true, coins, true},
        Row{"another visitor with experience only, rename pending", "druvo", false, exp_only,
            false}}) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    config.host.npc.quests.clear();
    config.host.npc.orders.clear();
    config.host.npc.farm_rename_complete = row.rename_complete;
    // Rows without rewards get no order at all, so both a missing order and one with experience
    // alone are covered.
    if (!row.rewards.empty()) {
      auto order = config.host.npc.default_order;
      order.rewards = row.rewards;
      config.host.npc.orders[row.type] = order;
    }
    start();
    // Called directly, without a tick, so neither the quest nor the order of the tick's steps has
    // a say; the rewards and the rename decide.
    logic().show_npc(row.type, false);
    EXPECT_EQ(logic().has_npc(row.type), row.shown);
    EXPECT_EQ(journal().contains("print npc_logic: empty rewards"), !row.shown);
  }
}

}  // namespace
}  // namespace moravale::visitors::testing
