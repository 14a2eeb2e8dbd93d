#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/script/error.h"
#include "visitors/npc_base.h"
#include "visitors/npc_configs.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

class NpcBaseTest : public VisitorsTest {
 protected:
  std::shared_ptr<NpcBase> make(std::string prefix = "") {
    auto npc = NpcBase::create(layer(), {"druvo_1", "druvo", "male", std::move(prefix), {}});
    layer().host().field_native().add_interactive_object(npc->object());
    return npc;
  }
  static Step walk(std::string file) { return Step{{"move", true}, Track{std::move(file)}, false, {}, {}}; }
};

TEST_F(NpcBaseTest, CreationHidesTheBubbleAndLogs) {
  start();
  auto npc = NpcBase::create(layer(), {"druvo_1", "druvo", "male", "", {}});
  EXPECT_TRUE(journal().contains("print created npc with model druvo_1"));
  EXPECT_EQ(npc->model(), "druvo_1");
  EXPECT_EQ(npc->move_counter, 0);
  EXPECT_THROW(NpcBase::create(layer(), {"", "druvo", {}, "", {}}), script::ScriptError);
  host().host_config().npc.uncreatable_npc_models.insert("x_1");
  try {
    NpcBase::create(layer(), {"x_1", "x", {}, "", {}});
    FAIL();
  } catch (const script::ScriptError& e) {
    EXPECT_STREQ(e.what(), "failed create tolv_npc_interactive_object");
  }
}

TEST_F(NpcBaseTest, AnEmptySequenceCompletesAtOnce) {
  start();
  auto npc = make();
  int done = 0;
  npc->do_animation_sequency({}, [&] { ++done; }, false);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(journal().contains("npc druvo_1: start"));
}

TEST_F(NpcBaseTest, StepsWithoutATrackLoopOnOrWaitForTheAnimation) {
  start();
  auto npc = make();
  int done = 0;
  npc->do_animation_sequency({Step{{"idle_1", true}, {}, false, {}, {}}}, [&] { ++done; }, false);
  EXPECT_EQ(done, 1);
  host().host_config().npc.animation_ms["wave"] = 500;
  npc->do_animation_sequency({Step{{"wave", false}, {}, false, {}, {}}}, [&] { ++done; }, false);
  EXPECT_EQ(done, 1);
  sim().ticks(9);
  EXPECT_EQ(done, 1);
  sim().ticks(2);
  EXPECT_EQ(done, 2);
}

TEST_F(NpcBaseTest, TracksLoadUnderThePrefixAndOnlyTheLastStepFades) {
  start();
  auto npc = make("druvo_");
  bool done = false;
  Step first = walk("npc_track_in_1_2.xml");
  first.fade_out_time = 300;
  npc->do_animation_sequency({first, walk("npc_track_in_2_2.xml")}, [&] { done = true; }, true);
  ASSERT_TRUE(tick_until([&] { return done; }));
  EXPECT_THAT(lines("npc druvo_1: fade_out"), SizeIs(1));
  EXPECT_TRUE(journal().contains("npc druvo_1: fade_out 1200 ms"));
  EXPECT_THAT(lines("npc druvo_1: queue walk"), SizeIs(2));
}

TEST_F(NpcBaseTest, AMissingTrackFailsNamingTheFile) {
  start();
  auto npc = make();
  try {
    npc->add_spline(Track{"npc_track_in_1_2.xml"}, false, std::nullopt);
    FAIL();
  } catch (const script::ScriptError& e) {
    EXPECT_STREQ(e.what(), "failed load rout xml npc_track_in_1_2.xml");
  }
  host().bundle().add("broken.xml", "<spline></spline>");
  EXPECT_THROW(npc->add_spline(Track{"broken.xml"}, false, std::nullopt), script::ScriptError);
  // In a sequence the failure is logged and the character keeps still.
  npc->do_animation_sequency({walk("nowhere.xml")}, [] {}, false);
  EXPECT_TRUE(journal().contains("print failed load rout xml nowhere.xml"));
}

TEST_F(NpcBaseTest, AReversedTrackFromTheCurrentPositionStartsWhereTheCharacterStands) {
  start();
  auto npc = make("druvo_");
  npc->add_spline(Track{"npc_track_in_3_2.xml"}, true, "druvo_");
  EXPECT_EQ(npc->get_world_position()[0], 6);
  npc->add_spline(Track{"npc_track_in_1_2.xml", true, true}, false, "druvo_");
  // Points 0 and 2 reversed behind the ground position 6: 6 -> 2 -> 0.
  EXPECT_TRUE(journal().contains("npc druvo_1: queue walk 3 points to 0;0;0 (3000 ms)"));
  EXPECT_EQ(one_point_spline({1.5, -2, 0}), "<spline><point pos='1.5;-2;0' /></spline>");
}

TEST_F(NpcBaseTest, DestroyRemovesOnce) {
  start();
  auto npc = make();
  npc->destroy();
  npc->destroy();
  EXPECT_THAT(lines("field.remove_interactive_object druvo_1"), SizeIs(1));
  EXPECT_EQ(npc->current_action_progress(), 0);
  npc->set_animation("main", "idle_1", true);
  EXPECT_TRUE(journal().contains("print npc:set_animation model not found"));
}

TEST(NpcConfigsTest, BothRoomsAdmitTheSameTypesAndPlacesUseTheirOwnTracks) {
  const NpcConfigs& c = game_npc_configs();
  ASSERT_EQ(c.supported_npc_room_0.size(), 3u);
  EXPECT_TRUE(std::equal(c.supported_npc_room_0.begin(), c.supported_npc_room_0.end(),
                         c.supported_npc_room_1.begin(), c.supported_npc_room_1.end()));
  EXPECT_TRUE(c.supported_npc_room_2.empty());
  ASSERT_EQ(c.sequences.size(), 2u);
  ASSERT_EQ(c.final_positions.size(), 2u);
  EXPECT_EQ(c.sequences[0].move_in.spline, "npc_track_in_1_2.xml");
  EXPECT_EQ(c.sequences[1].move_in.spline, "npc_track_in_1.xml");
  EXPECT_EQ(c.final_positions[0].park_in.spline, "npc_track_parking_2.xml");
  EXPECT_EQ(c.accept, "done");
  EXPECT_EQ(c.dialog_animation, "chatter");
}

}  // namespace
}  // namespace moravale::visitors::testing
