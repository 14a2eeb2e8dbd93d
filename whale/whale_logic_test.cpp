/*
 * Checks the whale's table from request to visible effect in a simulated host, mostly by comparing
 * journal lines. WhaleTest supplies the default configuration, which a test changes before
 * start(); after that, ticks move the sequences on. The tests cover deferral while the model
 * loads, departures held by a crossing, the removal of the object, and the conditions for opening
 * the dialog. Completion is observed through counting callbacks, and many tests tick on afterwards
 * to catch a second call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "host/script/error.h"
#include "whale/whale_logic.h"
#include "whale/whale_test_support.h"

namespace moravale::whale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

class WhaleLogicTest : public WhaleTest {
 protected:
  // A completion callback that counts its calls.
  script::Function counted(int& calls) {
    // The function keeps a reference to the caller's counter, so the counter must live as long as
    // the simulation can still call it.
    return script::Function([&calls](script::Args) {
      ++calls;
      return script::Value();
    });
  }
  // An empty state gives false here, so tests that need to tell "no whale" from "swimming" ask
  // is_train_on_station directly.
  bool at_station() { return whale().is_train_on_station() == true; }
};

TEST_F(WhaleLogicTest, ASwimInWaitsForTheModelAndRunsTheSameCallbackAtItsEnd) {
  // Five ticks leave room to look at the waiting state: nothing is queued after three, and the
  // swim must begin within the next five.
  config.host.whale.model_ready_ticks = 5;
  start();
  const std::size_t from = journal().lines().size();
  int calls = 0;
  whale().run_train_in(counted(calls));
  EXPECT_THAT(since(from, "print train:run_in"),
              ElementsAre("print train:run_in model is not ready"));
  EXPECT_THAT(since(from, "whale_object: queue"), IsEmpty());
  // Just made, it counts as at the platform until the sequence starts.
  EXPECT_TRUE(at_station());
  sim().ticks(3);
  EXPECT_THAT(since(from, "whale_object: queue"), IsEmpty());
  ASSERT_TRUE(tick_until([&] { return !since(from, "whale_object: queue").empty(); }, 5));
  // The state flips when the deferred sequence starts, not when it was requested.
  EXPECT_FALSE(at_station());
  ASSERT_TRUE(tick_until([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(at_station());
  EXPECT_THAT(
      since(from, "whale_object."),
      ElementsAre(
          "whale_object.add_model train whale_1", "whale_object.set_transform translate 8,-21,0",
          "whale_object.register_to_status_manager 20613 8 -21 10 1 train top",
          "whale_object.name = train", "whale_object.set_click_callback",
          "whale_object.set_visible true", "whale_object.train.append_animation swim loop",
          "whale_object.train.set_animation swim_out once", "whale_object.train: swim_out done",
          "whale_object.train.append_animation idle_1 loop"));
  // Extra ticks after the end show that the callback is spent.
  sim().ticks(40);
  EXPECT_EQ(calls, 1);
}

TEST_F(WhaleLogicTest, ASwimOutEndsInvisible) {
  start();
  whale().move_train_to_station();
  int calls = 0;
  const std::size_t from = journal().lines().size();
  whale().run_train_out(counted(calls));
  // The request counts as running at once, before the first tick.
  EXPECT_TRUE(whale().is_running());
  ASSERT_TRUE(tick_until([&] { return calls > 0; }));
  EXPECT_FALSE(whale().is_running());
  // "swim_in" must finish before the swim loop begins, since the track is started from its end.
  EXPECT_THAT(since(from, "whale_object.train"),
              ElementsAre("whale_object.train.set_animation swim_in once",
                          "whale_object.train: swim_in done",
                          "whale_object.train.append_animation swim loop"));
  EXPECT_THAT(since(from, "print train:run_out"), ElementsAre("print train:run_out completed"));
  ASSERT_TRUE(host().whale().object());
  EXPECT_FALSE(host().whale().object()->visible());
  // Leaving does not restore the station state; another arrival or move_train_to_station is needed
  // for that.
  EXPECT_FALSE(at_station());
}

TEST_F(WhaleLogicTest, ALaterRequestReplacesTheDeferredOne) {
  config.host.whale.model_ready_ticks = 3;
  start();
  int in = 0, out = 0;
  whale().run_train_in(counted(in));
  // There is one place for a deferred request. The departure takes it over, and the arrival's
  // callback is dropped without a call.
  whale().run_train_out(counted(out));
  ASSERT_TRUE(tick_until([&] { return out > 0; }));
  EXPECT_EQ(in, 0);
  // The tracks are told apart by their last points: 40;-21;0 ends the way out and 8;-21;0 the way
  // in.
  EXPECT_THAT(lines("whale_object: queue swim 2 points to 40;-21;0"), SizeIs(1));
  EXPECT_THAT(lines("whale_object: queue swim 2 points to 8;-21;0"), IsEmpty());
}

TEST_F(WhaleLogicTest, InAutotestModeEverySequenceEndsAtOnce) {
  config.host.whale.autotest = true;
  start();
  int in = 0, out = 0;
  whale().run_train_in(counted(in));
  // Checked before any tick, because in this mode the callback runs inside the request.
  EXPECT_EQ(in, 1);
  EXPECT_TRUE(at_station());
  whale().run_train_out(counted(out));
  EXPECT_EQ(out, 1);
  EXPECT_THAT(lines("whale_object: queue"), IsEmpty());
  EXPECT_FALSE(host().whale().object()->visible());
}

TEST_F(WhaleLogicTest, TheDepartureWaitsWhileAVisitorCrosses) {
  // Without the player's data the visitor controller stays idle: the test
  // writes the crossing itself.
  config.host.npc.user_xml = false;
  start();
  whale().move_train_to_station();
  // The crossing must be set before the request, which looks at it to decide whether to hold the
  // departure.
  whale().set_npc_crossing(true);
  int calls = 0;
  const std::size_t from = journal().lines().size();
  whale().run_train_out(counted(calls));
  EXPECT_TRUE(whale().is_running());
  // A held departure counts as running and as stopped at the same time, while the whale still
  // stands at the platform.
  EXPECT_TRUE(whale().is_stoped());
  EXPECT_THAT(since(from, "print train:run_out"),
              ElementsAre("print train:run_out waits for npc_crossing"));
  sim().ticks(10);
  EXPECT_THAT(since(from, "whale_object.train"), IsEmpty());
  EXPECT_TRUE(at_station());
  whale().set_npc_crossing(false);
  // The held departure goes on from a tick after the crossing clears, and exactly one start
  // animation shows that it is not started twice.
  sim().tick();
  EXPECT_FALSE(whale().is_stoped());
  EXPECT_THAT(since(from, "whale_object.train.set_animation swim_in"), SizeIs(1));
  ASSERT_TRUE(tick_until([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(whale().is_running());
}

TEST_F(WhaleLogicTest, AFieldResetDropsTheHeldDeparture) {
  config.host.npc.user_xml = false;
  start();
  whale().move_train_to_station();
  whale().set_npc_crossing(true);
  int calls = 0;
  whale().run_train_out(counted(calls));
  // Taken after the departure was held, so the lines of the whale's making do not disturb the
  // empty check further down.
  const std::size_t from = journal().lines().size();
  layer().game().field.reset();
  EXPECT_FALSE(whale().npc_crossing());
  EXPECT_FALSE(whale().is_stoped());
  EXPECT_FALSE(whale().is_running());
  // Empty and not false: the vehicle object itself is gone, and with it the held request.
  EXPECT_EQ(whale().is_train_on_station(), std::nullopt);
  EXPECT_THAT(since(from), ::testing::Contains("print reset_train"));
  EXPECT_THAT(since(from),
              ::testing::Contains("field.remove_interactive_object tolv3d_interactive_object"));
  sim().ticks(50);
  // The dropped departure does not report completion, so a caller cannot count on its callback
  // after a field reset.
  EXPECT_EQ(calls, 0);
  EXPECT_THAT(since(from, "whale_object"), IsEmpty());
  // The next arrival makes a new whale.
  whale().run_train_in({});
  EXPECT_THAT(since(from, "new whale_object"), SizeIs(1));
}

TEST_F(WhaleLogicTest, TheCrossingIsLoggedWhenItChanges) {
  start();
  // Four writes give two lines. The first true differs from the initial state and the first false
  // from that true; the repeats are silent.
  for (bool crossing : {true, true, false, false}) whale().set_npc_crossing(crossing);
  EXPECT_THAT(lines("print [whale] npc_crossing"),
              ElementsAre("print [whale] npc_crossing true", "print [whale] npc_crossing false"));
}

TEST_F(WhaleLogicTest, TapsOpenTheDialogOnlyAtThePlatform) {
  struct Row {
    const char* name;
    bool own_farm;
    bool platform;
    bool help_needed;
    const char* before;  // what happens before the tap
    bool opens;
  };
  // On the own farm neither a platform nor a need for help matters, but on a friend's farm both
  // are required. The reset row opens because the whale's reset_whale clears the waiting flag,
  // unlike that of the base vehicle.
  const Row rows[] = {
      {"own farm at the platform", true, true, false, "", true},
      {"own farm without a platform", true, false, false, "", true},
      {"swimming in", true, true, false, "in", false},
      {"waiting to depart", true, true, false, "sent", false},
      {"swimming out", true, true, false, "out", false},
      {"sent, then reset", true, true, false, "reset", true},
      {"friend's farm that needs help", false, true, true, "", true},
      {"friend's farm without need", false, true, false, "", false},
      {"friend's farm without a platform", false, false, false, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one fixture, so everything a previous row changed has to be wiped and filled
    // again before start().
    config = {};
    SetUp();
    if (!row.own_farm) config.host.player.owner_id = "2002";
    if (!row.platform) config.host.whale.platform.reset();
    // The platform is optional and was emptied just above for some rows, so it may be written to
    // only where the row keeps it.
    if (row.platform) config.host.whale.platform->help_is_needed = row.help_needed;
    start();
    whale().move_train_to_station();
    // Copied into a string so that the comparisons below look at the text and not at pointers.
    const std::string before = row.before;
    if (before == "in") whale().run_train_in({});
    if (before == "out") whale().run_train_out({});
    if (before == "sent" || before == "reset") whale().train_departure_waiting();
    if (before == "reset") whale().reset_whale();
    host().whale().tap();
    EXPECT_EQ(!lines("dialogs.show_platform_dialog").empty(), row.opens);
  }
}

TEST_F(WhaleLogicTest, LeavingTheFarmRoomRemovesTheWhale) {
  start();
  whale().move_train_to_station();
  host().host_config().player.room_id = 1;
  // The room is noticed on a tick, not when the host's value changes.
  sim().tick();
  EXPECT_EQ(whale().is_train_on_station(), std::nullopt);
  EXPECT_THAT(lines("field.remove_interactive_object tolv3d_interactive_object"), SizeIs(1));
  host().host_config().player.room_id = 0;
  // Coming back does not make a whale by itself; it takes a request that needs the object. The
  // count of one covers the whole test.
  sim().ticks(3);
  EXPECT_EQ(whale().is_train_on_station(), std::nullopt);
  EXPECT_THAT(lines("new whale_object"), SizeIs(1));
}

TEST_F(WhaleLogicTest, TrackFilesThatCannotBeReadAreFaultsOfTheResources) {
  struct Row {
    const char* name;
    const char* content;  // nullptr: the bundle lacks the file
    const char* error;
  };
  for (const Row& row :
       {Row{"missing", nullptr, "failed load rout xml whale_track_in.xml"},
        Row{"unreadable", "no points here", "failed load spline data whale_track_in.xml"}}) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    if (row.content) {
      config.host.npc.tracks["whale_track_in.xml"] = row.content;
    } else {
      config.host.npc.tracks.erase("whale_track_in.xml");
    }
    start();
    try {
      // The track is read while the arrival starts, so the error leaves through this call and no
      // tick is needed.
      whale().run_train_in({});
      ADD_FAILURE() << "no error";
    } catch (const script::ScriptError& e) {
      EXPECT_EQ(std::string(e.what()), row.error);
    }
  }
}

TEST_F(WhaleLogicTest, WithoutItsObjectInfoThereIsNoWhale) {
  // Must happen before start(). The requests below then find no vehicle, and each has to cope with
  // that quietly.
  config.host.object_infos.erase("whale");
  start();
  whale().run_train_in({});
  whale().train_departure_waiting();
  whale().reset_whale();
  EXPECT_EQ(whale().is_train_on_station(), std::nullopt);
  EXPECT_EQ(whale().get_train_ph_world_position("top"), std::nullopt);
  EXPECT_THAT(lines("new whale_object"), IsEmpty());
  // Three requests leave a single line, so not all of them try to make the whale.
  EXPECT_THAT(lines("print [whale] no object info of type whale"), SizeIs(1));
}

TEST_F(WhaleLogicTest, PlaceholderPositions) {
  config.host.whale.placeholders["top"] = {8, -21, 4};
  start();
  EXPECT_EQ(whale().get_train_ph_world_position("top"), std::nullopt);
  whale().move_train_to_station();
  EXPECT_EQ(whale().get_train_ph_world_position("top"), (std::array<double, 3>{8, -21, 4}));
  EXPECT_EQ(whale().get_train_ph_world_position("tail"), std::nullopt);
  // Both questions about "top" are logged, including the one asked before there was a whale to
  // answer it.
  EXPECT_THAT(lines("print placeholder\ttop"), SizeIs(2));
}

TEST_F(WhaleLogicTest, CargoBoxesAreBuiltFromTheOffer) {
  start();
  whale().move_train_to_station();
  EXPECT_THAT(lines("print train: no wagon_cargos"), IsEmpty());
  // An active offer without orders is the case that leaves no cargo to build; the default offer,
  // used until here, has two orders.
  set_offer(R"({"state": "active"})");
  whale().update_cargos(nullptr);
  EXPECT_THAT(lines("print train: no wagon_cargos"), SizeIs(1));
  // The whale carries no cargo models: nothing changes on the field.
  EXPECT_THAT(lines("whale_object.set_model_visible"), IsEmpty());
}

TEST_F(WhaleLogicTest, TheHostsSendEntryPointSendsTheLoadedWhale) {
  start();
  whale().run_send_train_command();
  EXPECT_THAT(lines("print run_send_train_command"), SizeIs(1));
  EXPECT_THAT(lines("schedule tolv_locomotive_send_train_command"), SizeIs(1));
}

}  // namespace
}  // namespace moravale::whale::testing
