/*
 * Drives the base vehicle table `train` inside a simulated host and checks its effects through the
 * journal, the host's running log of calls. A test adjusts `config`, calls start(), remembers the
 * journal's length, acts on train() and compares the lines added since. The base table and the
 * whale live side by side on one layer, but the host ticks the whale and not the base table, so
 * sequences here advance through run_until. Expected lines depend on the tracks and object infos
 * that SetUp adds to those of WhaleTest.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "whale/train_logic.h"
#include "whale/whale_logic.h"
#include "whale/whale_test_support.h"

namespace moravale::whale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The base vehicle table, loaded by the host itself next to the whale.
class TrainLogicTest : public WhaleTest {
 protected:
  void SetUp() override {
    WhaleTest::SetUp();
    config.host.object_infos["train"] = json(R"({"type_name": "train"})");
    config.host.object_infos["train_box"] =
        json(R"({"type_name": "train_box", "model_path": "wagon_box"})");
    // The four tracks join end to end: x runs from -4 to 0, 0 to 2, 2 to 5 and 5 to 9. The
    // expected swim times follow from the lengths at 500 ms per unit, so 4 units give 2000 ms and
    // 3 units give 1500 ms. Moving a point changes the lines that the swim tests compare.
    auto& tracks = config.host.npc.tracks;
    tracks["train_spline_in_1.xml"] =
        "<spline><point pos='-4;-10;0' /><point pos='0;-10;0' /></spline>";
    tracks["train_spline_in.xml"] =
        "<spline><point pos='0;-10;0' /><point pos='2;-10;0' /></spline>";
    tracks["train_spline_out.xml"] =
        "<spline><point pos='2;-10;0' /><point pos='5;-10;0' /></spline>";
    tracks["train_spline_out_1.xml"] =
        "<spline><point pos='5;-10;0' /><point pos='9;-10;0' /></spline>";
  }
  Train& train() {
    // The script is loaded on first use, so start() must have run before. Later calls find the
    // global and keep the same table with its state.
    if (!layer().global_object<Train>("train")) layer().load_script("train_logic.lua");
    auto t = layer().global_object<Train>("train");
    EXPECT_NE(t, nullptr);
    return *t;
  }
  script::Function counted(int& calls) {
    // The counter is captured by reference, so it has to outlive every run of the returned
    // function, including runs from later ticks.
    return script::Function([&calls](script::Args) {
      ++calls;
      return script::Value();
    });
  }
  // Runs the base table's tick (the host has not put it on the hub) with
  // the host's, until `done` or the limit.
  bool run_until(const std::function<bool()>& done, int limit = 500) {
    // The condition is tested before each round, so nothing ticks when it already holds. A
    // condition that stays false uses up the whole limit, which the tests also use to let time
    // pass.
    for (int i = 0; i < limit && !done(); ++i) {
      sim().tick();
      train().process();
    }
    return done();
  }
  // The journal's lines from `from` on that name the train's models, its
  // sounds or its completion.
  std::vector<std::string> sequence(std::size_t from) {
    std::vector<std::string> out;
    for (const std::string& l : since(from)) {
      // This prefix has no closing dot because the model logs both
      // "whale_object.train.set_animation" and "whale_object.train: run_in done". Lines for
      // placement, registration and cargo models fall through the filter.
      if (l.starts_with("whale_object.train") || l.starts_with("sound.play_sample") ||
          l.starts_with("whale_object: queue swim") || l.starts_with("whale_object.set_visible") ||
          l == "print train:run_out completed")
        out.push_back(l);
    }
    return out;
  }
};

TEST_F(TrainLogicTest, TheBaseTableKeepsItsOwnTypeNamesAndTheWhaleSetsItsOwn) {
  start();
  EXPECT_EQ(train().train_type_name(), "train");
  EXPECT_EQ(train().train_box_type_name(), "train_box");
  EXPECT_EQ(whale().train_type_name(), "whale");
  EXPECT_EQ(whale().train_box_type_name(), "");
  // Renaming one table after both exist shows that the names are held per table and not shared
  // between the base and the whale.
  train().set_train_type_name("barge");
  EXPECT_EQ(train().train_type_name(), "barge");
  EXPECT_EQ(whale().train_type_name(), "whale");
}

TEST_F(TrainLogicTest, TheTrainIsMadeWithItsCargoModelsWhenTheBoxTypeIsKnown) {
  struct Row {
    const char* name;
    const char* box_type;  // nullptr: the default
    std::size_t cargo_models;
  };
  const Row rows[] = {
      {"default box type", nullptr, 12},
      {"the whale's empty box type", "", 0},
      {"a box type without object info", "crate", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row starts from a fresh configuration. SetUp fills it again before start(), since the
    // assignment also wipes the object infos and tracks.
    config = {};
    SetUp();
    start();
    // The box type has to be set before ensure_have_object, which is where the cargo models are
    // added.
    if (row.box_type) train().set_train_box_type_name(row.box_type);
    const std::size_t from = journal().lines().size();
    train().ensure_have_object();
    const auto made = since(from, "whale_object.");
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(made[0], "whale_object.add_model train train.v2_1");
    EXPECT_EQ(made[1], "whale_object.set_transform translate 17.6,-10.7,-0.2");
    EXPECT_EQ(made[2], "whale_object.register_to_status_manager 20613 23 -2 10 1 train top");
    // A cargo model is logged by its own name first and its model path second, as in "2_3
    // wagon_box", so no line may begin with the path.
    EXPECT_THAT(since(from, "whale_object.add_model wagon_box"), IsEmpty());
    // The trailing space keeps the prefix to whole add_model calls. The extra one is the vehicle
    // itself: 13 lines with the default box type and 1 in the other rows.
    EXPECT_THAT(since(from, "whale_object.add_model "), SizeIs(1 + row.cargo_models));
    EXPECT_THAT(since(from, "whale_object.set_model_placeholder "), SizeIs(row.cargo_models));
    EXPECT_THAT(since(from, "whale_object.set_model_visible "), SizeIs(row.cargo_models));
    if (row.cargo_models) {
      EXPECT_THAT(since(from, "whale_object.add_model 2_3"),
                  ElementsAre("whale_object.add_model 2_3 wagon_box"));
      EXPECT_THAT(since(from, "whale_object.set_model_placeholder 2_3"),
                  ElementsAre("whale_object.set_model_placeholder 2_3 train 2_3"));
      // Cargo models start out hidden; LoadedBoxesShowTheirCargoModelsOnce covers how a loaded box
      // reveals its model.
      EXPECT_THAT(since(from, "whale_object.set_model_visible 2_3"),
                  ElementsAre("whale_object.set_model_visible 2_3 false"));
    }
    EXPECT_THAT(since(from, "field.add_interactive_object"), SizeIs(1));
    // The base vehicle gets no name on the host, whereas create_whale sets one.
    EXPECT_THAT(since(from, "whale_object.name"), IsEmpty());
  }
}

TEST_F(TrainLogicTest, WithoutTheObjectInfoOfItsTypeThereIsNoTrain) {
  config.host.object_infos.erase("train");
  start();
  train().move_train_to_station();
  // An empty optional means that there is no position to report, which callers must keep apart
  // from false, the state while swimming.
  EXPECT_EQ(train().is_train_on_station(), std::nullopt);
  EXPECT_THAT(lines("new whale_object"), IsEmpty());
  EXPECT_THAT(lines("print [train] no object info of type\ttrain"), SizeIs(1));
}

// A new base vehicle has an empty station state, so a tap finds it not at the platform. The whale
// differs: its constructor calls reset_whale, which puts it at the platform from the start.
TEST_F(TrainLogicTest, AJustMadeTrainIsNeitherAtNorAwayFromThePlatformAndTakesNoTap) {
  start();
  train().ensure_have_object();
  ASSERT_NE(train().vehicle(), nullptr);
  EXPECT_EQ(train().is_train_on_station(), std::nullopt);
  host().whale().tap();
  EXPECT_THAT(lines("dialogs.show_platform_dialog"), IsEmpty());
}

TEST_F(TrainLogicTest, TheSwimInRunsBothTracksAndStopsWithItsSound) {
  start();
  int calls = 0;
  const std::size_t from = journal().lines().size();
  train().run_train_in(counted(calls));
  // The state turns false within the call itself, before any tick, so a tap during the swim is
  // already refused.
  EXPECT_EQ(train().is_train_on_station(), false);
  ASSERT_TRUE(run_until([&] { return calls > 0; }));
  EXPECT_EQ(train().is_train_on_station(), true);
  EXPECT_THAT(
      sequence(from),
      ElementsAre("whale_object.set_visible true", "whale_object.train.append_animation run loop",
                  "whale_object: queue swim 2 points to 0;-10;0 (2000 ms)",
                  "whale_object.train.set_animation run_in once",
                  "whale_object: queue swim 2 points to 2;-10;0 (1000 ms)",
                  "whale_object.train: run_in done",
                  "whale_object.train.append_animation idle loop", "sound.play_sample train_stop"));
  // Forty further rounds would expose a callback that fires again after the arrival.
  run_until([] { return false; }, 40);
  EXPECT_EQ(calls, 1);
}

TEST_F(TrainLogicTest, TheSwimOutStartsWithItsSoundAndEndsInvisibleAfterBothTracks) {
  start();
  train().move_train_to_station();
  int calls = 0;
  const std::size_t from = journal().lines().size();
  train().run_train_out(counted(calls));
  ASSERT_TRUE(run_until([&] { return calls > 0; }));
  EXPECT_THAT(
      sequence(from),
      ElementsAre("sound.play_sample train_start", "whale_object.train.set_animation run_out once",
                  "whale_object.train: run_out done",
                  "whale_object.train.append_animation run loop",
                  "whale_object: queue swim 2 points to 5;-10;0 (1500 ms)",
                  "whale_object: queue swim 2 points to 9;-10;0 (2000 ms)",
                  "whale_object.set_visible false", "print train:run_out completed"));
  EXPECT_FALSE(host().whale().object()->visible());
  EXPECT_FALSE(train().is_running());
}

TEST_F(TrainLogicTest, AtThePlatformAtOnceItIdlesIn) {
  start();
  const std::size_t from = journal().lines().size();
  train().move_train_to_station();
  EXPECT_EQ(train().is_train_on_station(), true);
  // Placing the train directly skips the run animations and loops idle_in, not the idle that ends
  // a swim.
  EXPECT_THAT(since(from, "whale_object.train"),
              ElementsAre("whale_object.train.set_animation idle_in loop"));
}

TEST_F(TrainLogicTest, TheTapIgnoresWhoseFarmIsShownAndTheResetChangesNothing) {
  struct Row {
    const char* name;
    bool friends_farm;
    bool sent;
    bool reset;
    bool opens;
  };
  // The friend's farm row opens the dialog even with no help needed, which the whale would refuse.
  // The last row stays closed because a reset leaves the waiting flag of the base vehicle set.
  const Row rows[] = {
      {"own farm", false, false, false, true},
      {"friend's farm, no help needed", true, false, false, true},
      {"waiting to depart", false, true, false, false},
      // The base vehicle object has no flags to put back.
      {"waiting to depart, then reset", false, true, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    if (row.friends_farm) config.host.player.owner_id = "2002";
    // This must follow SetUp, which assigns a new platform and would overwrite the value.
    config.host.whale.platform->help_is_needed = false;
    start();
    train().move_train_to_station();
    if (row.sent) train().train_departure_waiting();
    if (row.reset) train().reset_whale();
    host().whale().tap();
    EXPECT_EQ(!lines("dialogs.show_platform_dialog").empty(), row.opens);
    // In the last row the flag is still true after reset_whale, matching `sent` and not `reset`.
    EXPECT_EQ(train().is_departure_waiting(), row.sent);
  }
}

TEST_F(TrainLogicTest, LoadedBoxesShowTheirCargoModelsOnce) {
  // The models are named by order and slot, so slot 58_1 of order 2 is model 2_1. States 1 and 2
  // both count as loaded, and state 0 leaves 1_2 hidden.
  config.host.whale.locomotive = json(R"({"state": "active", "orders": {
      "1": {"item_id": 57, "quantity": 3, "slots": [{"id": "57_1", "state": 1}, {"id": "57_2", "state": 0}]},
      "2": {"item_id": 58, "quantity": 2, "slots": [{"id": "58_1", "state": 2, "helper_id": 7}]}}})");
  start();
  const std::size_t from = journal().lines().size();
  train().move_train_to_station();
  EXPECT_THAT(since(from, "whale_object.1_1"),
              ElementsAre("whale_object.1_1.set_animation uppear once",
                          "whale_object.1_1.append_animation idle loop"));
  EXPECT_THAT(since(from, "whale_object.2_1"),
              ElementsAre("whale_object.2_1.set_animation uppear once",
                          "whale_object.2_1.append_animation idle loop"));
  EXPECT_THAT(since(from, "whale_object.1_2"), IsEmpty());
  // The first line comes from making the train and the second from the loaded slot, both within
  // move_train_to_station.
  EXPECT_THAT(since(from, "whale_object.set_model_visible 1_1"),
              ElementsAre("whale_object.set_model_visible 1_1 false",
                          "whale_object.set_model_visible 1_1 true"));
  // Shown already: a second update plays nothing.
  const std::size_t again = journal().lines().size();
  train().update_cargos(nullptr);
  EXPECT_THAT(since(again, "whale_object.1_1."), IsEmpty());
}

TEST_F(TrainLogicTest, InAutotestModeTheTrainArrivesAndLeavesAtOnce) {
  config.host.whale.autotest = true;
  start();
  int in = 0, out = 0;
  const std::size_t from = journal().lines().size();
  train().run_train_in(counted(in));
  // No tick has run at this point, so the callback must fire inside the call.
  EXPECT_EQ(in, 1);
  EXPECT_EQ(train().is_train_on_station(), true);
  train().run_train_out(counted(out));
  EXPECT_EQ(out, 1);
  EXPECT_THAT(since(from, "whale_object: queue"), IsEmpty());
  // The arrival keeps its sound in this mode, while the departure plays none: train_start is
  // absent.
  EXPECT_THAT(since(from, "sound.play_sample"), ElementsAre("sound.play_sample train_stop"));
}

TEST_F(TrainLogicTest, ADeferredSwimInStartsOnTheBaseTablesTick) {
  // The model becomes ready a few ticks after the object is made, which forces the request through
  // the deferred path.
  config.host.whale.model_ready_ticks = 4;
  start();
  int calls = 0;
  const std::size_t from = journal().lines().size();
  train().run_train_in(counted(calls));
  EXPECT_THAT(since(from, "print train:run_in"),
              ElementsAre("print train:run_in model is not ready"));
  ASSERT_TRUE(run_until([&] { return calls > 0; }));
  // One line shows that the deferred request starts once and is not repeated by the ticks that
  // follow.
  EXPECT_THAT(since(from, "whale_object.train.append_animation run loop"), SizeIs(1));
}

TEST_F(TrainLogicTest, TheBaseSendHasNoLogLineOfItsOwn) {
  start();
  train().run_send_train_command();
  // The whale's override prints this line before it sends; the base table goes straight to the
  // schedule.
  EXPECT_THAT(lines("print run_send_train_command"), IsEmpty());
  EXPECT_THAT(lines("schedule tolv_locomotive_send_train_command"), SizeIs(1));
}

}  // namespace
}  // namespace moravale::whale::testing
