/*
 * Checks camera flights from the request to the resting camera on the simulated host. The tests
 * advance the host tick by tick and read the recorded camera paths, the journal, the faders still
 * shown and a count of finish callbacks. Together they cover the key frames of each kind, the
 * order of event and movement, waiting, interruption, cancelling and the end of the layer.
 */
#include "runtime/camera_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/compose.h"
#include "core/layer.h"
#include "sim/sim_host.h"
#include "sim/tutorial_fader.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using Frames = std::vector<std::pair<int, sim::CameraValues>>;

// 50 ms ticks and 30 frames per second: a fast flight (30 frames) plays
// for 20 ticks.
constexpr int kFastFlightTicks = 20;

// Starts from a fixed camera, so the expected key frames can be written as plain numbers.
class CameraUtilsTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    config.host.camera.pos = {2, 4, 1};
    config.host.camera.zoom = 1.2;
    config.host.camera.theta = 0.7;
    config.host.camera.phi = 0.3;
    config.host.camera.min_zoom = 0.5;
    config.host.camera.max_zoom = 1.5;
  }
  // Also called once per row in the table tests, which therefore start the layer anew and do not
  // see the previous row's journal.
  void begin() {
    start();
    journal().clear();
  }
  // The module the slot holds.
  CameraUtils& camera_utils() { return dynamic_cast<CameraUtils&>(*layer().game().camera_utils); }
  // The default flight has no `count_frame` and has `fast_move` set, which selects the 30-frame
  // path.
  FlightRequest fast_flight(std::string quest_id = "7") {
    return FlightRequest{{10, 20}, std::move(quest_id), std::nullopt, true, counting_callback()};
  }
  script::Function counting_callback() {
    return script::Function([this](script::Args) {
      ++finished;
      return script::Value();
    });
  }
  // Leaves out hidden and destroyed faders, so an empty result means that nothing is left to take
  // a tap.
  std::vector<std::shared_ptr<sim::SimTutorialFader>> shown_faders() {
    std::vector<std::shared_ptr<sim::SimTutorialFader>> out;
    for (auto& f : sim::faders_under(*host().ui().top_desktop())) {
      if (f->get("visible").truthy() && !f->destroyed()) out.push_back(f);
    }
    return out;
  }
  // A tap on the screen: the newest fader shown takes it; true when one
  // swallowed it.
  bool tap_swallowed() {
    auto faders = shown_faders();
    return !faders.empty() && faders.back()->tap({300, 300});
  }
  // A line that is missing gives the journal's size, which is greater than any real index, so the
  // order checks below fail rather than pass by accident.
  std::size_t index_of(const std::string& line) {
    auto all = journal().lines();
    return static_cast<std::size_t>(std::find(all.begin(), all.end(), line) - all.begin());
  }

  // Raised by each finish callback that runs; tests with rows set it back to 0 themselves.
  int finished = 0;
};

// The height, angles and empty tag match the fixture's camera, since a flight changes nothing but
// position and zoom.
sim::CameraValues at(double x, double y, double zoom) {
  return sim::CameraValues{{x, y, 1}, 0.7, 0.3, zoom, ""};
}

TEST_F(CameraUtilsTest, KeyFramesFollowTheKindOfFlight) {
  struct Row {
    const char* name;
    std::optional<int> count_frame;
    bool fast_move;
    Frames expected;
  };
  // Present camera (2, 4) at zoom 1.2; zoom bounds 0.5 and 1.5: the final
  // zoom is 1.0 and the middle zoom 0.75.
  const Row rows[] = {
      {"short, even with fast_move", 45, true, {{0, at(2, 4, 1.2)}, {45, at(10, 20, 1.0)}}},
      {"short without fast_move", 10, false, {{0, at(2, 4, 1.2)}, {10, at(10, 20, 1.0)}}},
      {"fast keeps the present zoom and angles",
       std::nullopt,
       true,
       {{0, at(2, 4, 1.2)}, {30, at(10, 20, 1.2)}}},
      {"normal zooms out, goes half way, then arrives",
       std::nullopt,
       false,
       {{0, at(2, 4, 1.2)}, {60, at(2, 4, 0.5)}, {90, at(6, 12, 0.75)}, {120, at(10, 20, 1.0)}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    begin();
    // The finish callback is left empty, as this test looks at the path alone.
    camera_utils().move_to(FlightRequest{{10, 20}, "3", row.count_frame, row.fast_move, {}});
    // One tick is enough for the thread to start and hand its path to the host.
    sim().tick();
    ASSERT_EQ(host().camera().paths().size(), 1u);
    const Frames& path = host().camera().paths().front();
    ASSERT_EQ(path.size(), row.expected.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
      // The frame number is compared too, as it sets when the camera reaches each position.
      EXPECT_EQ(path[i].first, row.expected[i].first);
      EXPECT_EQ(sim::describe_camera(path[i].second), sim::describe_camera(row.expected[i].second));
      EXPECT_EQ(path[i].second.tag, "");
    }
  }
}

TEST_F(CameraUtilsTest, FlightFiresTheQuestEventBeforeTheCameraMovesAndBlocksTapsUntilItRests) {
  begin();
  camera_utils().move_to(fast_flight("42"));
  EXPECT_TRUE(lines("print move_to").empty())
      << "the flight runs in its thread, from the next tick";
  EXPECT_TRUE(shown_faders().empty());

  sim().tick();
  EXPECT_EQ(lines("print move_to"), std::vector<std::string>{"print move_to (\t10\t20"});
  const std::size_t event = index_of("fire_quest_event camera_42:complete 1");
  const std::size_t fader = index_of("tolv_tutorial_fader.new top_desktop");
  const std::size_t play = index_of(lines("country_view.play_camera_animation_by_frames").at(0));
  // The fader is up before the event fires, so whatever reacts to the event already runs with taps
  // blocked.
  EXPECT_LT(fader, event);
  EXPECT_LT(event, play);
  ASSERT_EQ(shown_faders().size(), 1u);
  EXPECT_FALSE(shown_faders().front()->get("draw_fade").truthy()) << "nothing is dimmed";
  EXPECT_TRUE(tap_swallowed());
  EXPECT_FALSE(host().framework().scene_view().scroll_complete());

  // With the tick above this makes 19 of the 20 ticks, so the camera is still on its way and the
  // callback has not run.
  sim().ticks(kFastFlightTicks - 2);
  EXPECT_EQ(finished, 0);
  EXPECT_TRUE(tap_swallowed());

  // The thread polls every 0.1 s, which is two ticks, so a few ticks beyond the twentieth are
  // allowed for it to notice the end and release the fader.
  sim().ticks(4);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(host().framework().scene_view().scroll_complete());
  // The zoom is still 1.2: a fast flight moves the camera without changing it.
  EXPECT_EQ(sim::describe_camera(host().camera().current()), sim::describe_camera(at(10, 20, 1.2)));
  EXPECT_TRUE(shown_faders().empty()) << "taps reach the field again";
  EXPECT_FALSE(tap_swallowed());

  sim().ticks(10);
  EXPECT_EQ(finished, 1) << "the finish callback runs once";
  EXPECT_EQ(lines("fire_quest_event").size(), 1u);
}

TEST_F(CameraUtilsTest, FlightWaitsForTheModalDialogToClose) {
  begin();
  auto dialog = host().cclasses().create_scriptable_dialog(host().framework().windows().desktop(),
                                                           "ui_message_box.lua");
  ASSERT_NE(dialog, nullptr);
  dialog->do_modal();
  camera_utils().move_to(fast_flight());
  sim().ticks(5);
  // The log line comes before the wait, so it shows that the thread has started although nothing
  // else has happened.
  EXPECT_EQ(lines("print move_to").size(), 1u);
  EXPECT_TRUE(lines("fire_quest_event").empty());
  EXPECT_TRUE(lines("country_view.play_camera_animation_by_frames").empty());
  // No fader may be active yet, or it would take the taps meant for the open dialog.
  EXPECT_TRUE(shown_faders().empty());

  host().ui().dispatch([&] { dialog->delay_destroy_dialog(); });
  // The waiting thread looks again on each tick, so it goes on soon after the dialog is gone.
  sim().ticks(2);
  EXPECT_EQ(lines("fire_quest_event"),
            std::vector<std::string>{"fire_quest_event camera_7:complete 1"});
  EXPECT_EQ(lines("country_view.play_camera_animation_by_frames").size(), 1u);
  EXPECT_EQ(shown_faders().size(), 1u);
}

TEST_F(CameraUtilsTest, FieldResetOrADestroyedFaderWidgetDuringAFlightLeavesNothingDangling) {
  enum class During { field_reset, fader_widget_destroyed };
  struct Row {
    const char* name;
    During during;
  };
  const Row rows[] = {
      {"field reset", During::field_reset},
      {"fader widget destroyed by the host", During::fader_widget_destroyed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    finished = 0;
    begin();
    camera_utils().move_to(fast_flight());
    // Three ticks bring the flight into its polling loop, with the fader active and the path
    // already at the host.
    sim().ticks(3);
    if (row.during == During::field_reset) {
      layer().game().field.reset();
    } else {
      auto faders = shown_faders();
      ASSERT_EQ(faders.size(), 1u);
      // The flight still holds its activation here, so ending it must cope with a widget that no
      // longer exists.
      faders.front()->destroy();
    }
    sim().ticks(kFastFlightTicks + 2);
    // The callback went to the host together with the path, so neither event stops it from running
    // once.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(shown_faders().empty());
  }
}

// Shows what flights share and what they own: the host plays one path at a time, while each thread
// fires its own event and holds its own fader.
TEST_F(CameraUtilsTest, FlightsRequestedTogetherRunSideBySideEachWithItsOwnFader) {
  begin();
  camera_utils().move_to(fast_flight("1"));
  camera_utils().move_to(FlightRequest{{30, 40}, "2", std::nullopt, true, counting_callback()});
  sim().tick();
  EXPECT_EQ(lines("fire_quest_event"),
            (std::vector<std::string>{"fire_quest_event camera_1:complete 1",
                                      "fire_quest_event camera_2:complete 1"}));
  EXPECT_EQ(shown_faders().size(), 2u);
  EXPECT_EQ(lines("camera path replaced").size(), 1u) << "the host plays the newer path";
  sim().ticks(kFastFlightTicks + 2);
  // Both requests carry the counter, yet it reaches 1: the replaced path does not report a finish.
  EXPECT_EQ(finished, 1);
  // Both threads poll the same camera, so the end of the newer path releases both faders.
  EXPECT_TRUE(shown_faders().empty());
  EXPECT_EQ(sim::describe_camera(host().camera().current()), sim::describe_camera(at(30, 40, 1.2)));
}

TEST_F(CameraUtilsTest, WithoutCameraFramesTheFlightIsLoggedAndTapsWorkAgain) {
  // Without this class no key frame can be made, so the list of frames comes out empty and the
  // flight ends early.
  config.host.runtime.missing_classes.insert("kel::framework::camera_data_frame");
  begin();
  camera_utils().move_to(fast_flight());
  sim().ticks(2);
  EXPECT_EQ(lines("print [mora_camera_utils]"),
            std::vector<std::string>{"print [mora_camera_utils] no camera"});
  EXPECT_TRUE(lines("country_view.play_camera_animation_by_frames").empty());
  // The fader was activated before the frames were built; leaving the coroutine releases it.
  EXPECT_TRUE(shown_faders().empty());
  // The path never reached the host, and the callback would have gone with it.
  EXPECT_EQ(finished, 0);
}

// Cancels at each stage of a flight. What the host has not received yet never happens, and what it
// has received is played to the end.
TEST_F(CameraUtilsTest, CancelledFlightsReleaseTheirFadersAndTheHostStopsResumingThem) {
  enum class When { before_its_first_tick, waiting_for_a_modal_dialog, mid_flight, after_landing };
  struct Row {
    const char* name;
    When when;
    std::size_t quest_events;
    // The host plays a path it was given to its end.
    int finished;
  };
  // The first two stages come before the quest event, so nothing fires and no callback runs. In
  // mid-flight the event is out and the host has the path, so both counts are 1.
  const Row rows[] = {
      {"before its first tick", When::before_its_first_tick, 0, 0},
      {"waiting for a modal dialog", When::waiting_for_a_modal_dialog, 0, 0},
      {"mid-flight", When::mid_flight, 1, 1},
      {"after landing", When::after_landing, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    finished = 0;
    begin();
    std::shared_ptr<host::Dialog> dialog;
    if (row.when == When::waiting_for_a_modal_dialog) {
      dialog = host().cclasses().create_scriptable_dialog(host().framework().windows().desktop(),
                                                          "ui_message_box.lua");
      ASSERT_NE(dialog, nullptr);
      dialog->do_modal();
    }
    camera_utils().move_to(fast_flight());
    switch (row.when) {
      case When::before_its_first_tick:
        break;
      case When::waiting_for_a_modal_dialog:
        sim().ticks(3);
        break;
      case When::mid_flight:
        sim().ticks(5);
        ASSERT_EQ(shown_faders().size(), 1u);
        break;
      case When::after_landing:
        // After 24 ticks the thread has ended by itself, so cancelling merely drops a finished
        // handle.
        sim().ticks(kFastFlightTicks + 4);
        break;
    }
    camera_utils().cancel_flights();
    // Checked without a tick in between: dropping the handle destroys the coroutine's locals, the
    // fader among them.
    EXPECT_TRUE(shown_faders().empty()) << "released at once";
    EXPECT_FALSE(tap_swallowed());
    // Closing the dialog removes what the cancelled flight waited for, so a thread that had
    // survived would fire its event in the ticks below.
    if (dialog) host().ui().dispatch([&] { dialog->delay_destroy_dialog(); });
    // Long enough for a complete fast flight, so a path that the host still plays can finish and
    // be counted.
    sim().ticks(kFastFlightTicks + 4);
    EXPECT_EQ(host().scripting().thread_count(), 0u);
    EXPECT_EQ(lines("fire_quest_event").size(), row.quest_events);
    EXPECT_EQ(finished, row.finished);
    EXPECT_TRUE(shown_faders().empty());
  }
}

// Does without the fixture so that the layer can be destroyed while the host lives on.
TEST(CameraUtilsLayerTest, AFlightEndsWithTheLayerThatOwnsItAndReleasesItsFader) {
  sim::SimHost host;
  // Declared outside the layer's block, so the widgets can still be examined after the layer is
  // gone.
  std::vector<std::shared_ptr<sim::SimTutorialFader>> faders;
  {
    auto layer = app::make_layer(host);
    layer->init();
    layer->vedurira_zirizev();
    layer->game().camera_utils->move_to(FlightRequest{{10, 20}, "7", std::nullopt, true, {}});
    // Lets the flight's thread run for the first time, which puts up its fader.
    host.begin_tick();
    faders = sim::faders_under(*host.ui().top_desktop());
    ASSERT_EQ(faders.size(), 1u);
    EXPECT_TRUE(faders.front()->get("visible").truthy());
  }
  // Nobody called cancel_flights(): destroying the layer destroys the component, its thread
  // handles and with them the fader's activation.
  EXPECT_FALSE(faders.front()->get("visible").truthy());
  EXPECT_EQ(host.scripting().thread_count(), 1u) << "forgotten on the host's next pass";
}

}  // namespace
}  // namespace moravale::runtime
