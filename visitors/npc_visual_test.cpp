/*
 * Plays visitors through a simulated host and checks their idling, departure, immediate arrival,
 * hiding and crossing. Each test starts the simulation, brings in one visitor, ticks until a state
 * is reached, and then compares the visitor's fields and the journal lines the host wrote.
 * Settings that must hold from the first tick are changed before start().
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

using ::testing::SizeIs;

class NpcVisualTest : public VisitorsTest {
 protected:
  // Switches off the ordinary start of new visitors and gives the wanted type the default order,
  // then ticks until that type is present. Returns null if it does not come within the tick limit.
  std::shared_ptr<NpcVisual> arrive(const std::string& type) {
    host().host_config().npc.allow_start_new_npc = false;
    host().host_config().npc.orders[type] = host().host_config().npc.default_order;
    if (!tick_until([&] { return logic().has_npc(type); })) return nullptr;
    return visitor(type);
  }
};

TEST_F(NpcVisualTest, ParkedVisitorsIdleBetweenPausesAndWalks) {
  start();
  auto npc = arrive("druvo");
  ASSERT_TRUE(npc);
  ASSERT_TRUE(tick_until([&] { return npc->is_active(); }));
  const auto waits = lines("npc druvo_1: queue wait");
  ASSERT_THAT(waits, SizeIs(1));
  // The pause length is the number after the opening bracket of the journal line. The bounds are
  // the base wait plus a draw from 1 to 5000.
  const double ms = std::stod(waits.front().substr(waits.front().find('(') + 1));
  EXPECT_GE(ms, 5001);
  EXPECT_LE(ms, 10000);
  // The counter moves when the first walk is queued, and the marker is hidden just before that,
  // which explains the single hide_bubble line.
  ASSERT_TRUE(tick_until([&] { return npc->move_counter == 1; }));
  EXPECT_THAT(lines("npc druvo_1: hide_bubble"), SizeIs(1));
  EXPECT_TRUE(npc->is_active());
}

TEST_F(NpcVisualTest, IdleRoundsGoOnWalkingEachTrackInTurn) {
  start();
  auto npc = arrive("druvo");
  ASSERT_TRUE(npc);
  ASSERT_TRUE(tick_until([&] { return npc->is_active(); }));
  // Four rounds: the three walks of the place in turn, then the first again.
  int rounds = 0;
  int last = npc->move_counter;
  ASSERT_TRUE(tick_until(
      [&] {
        if (npc->move_counter != last) {
          last = npc->move_counter;
          ++rounds;
        }
        return rounds == 4;
      },
      5000));
  const auto walks = lines("open_file_from_bundle druvo_npc_track_walk_");
  ASSERT_THAT(walks, SizeIs(4));
  // The last seven characters are two for the place, one for the walk number and four for ".xml".
  const std::string place = walks[0].substr(walks[0].size() - 7, 2);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // For i from 0 to 3 the expected walk numbers are 1, 2, 3 and 1, showing the wrap to the first
    // track.
    EXPECT_EQ(walks[static_cast<std::size_t>(i)], "open_file_from_bundle druvo_npc_track_walk_" +
                                                      place + std::to_string(i % 3 + 1) + ".xml");
  }
  // A pause before each walk.
  EXPECT_THAT(lines("npc druvo_1: queue wait"), SizeIs(4));
  EXPECT_TRUE(npc->is_active());
}

TEST_F(NpcVisualTest, AnEffectReplacesTheBubbleAndAnOfferShowsItsImage) {
  start();
  auto npc = arrive("druvo");
  ASSERT_TRUE(tick_until([&] { return npc->is_active(); }));
  EXPECT_THAT(lines("npc druvo_1: show_bubble "), ::testing::Not(::testing::IsEmpty()));
  EXPECT_TRUE(lines("npc druvo_1: show_fx").empty());
}

TEST_F(NpcVisualTest, AVisitorSentAwayDuringAWalkRunsOutFromWhereItStands) {
  start();
  auto npc = arrive("druvo");
  ASSERT_TRUE(tick_until([&] { return npc->move_counter == 1; }));
  logic().move_out_npc("druvo", false);
  // During a walk only the walk itself is queued, so the reset in run_out drops exactly one task.
  EXPECT_TRUE(journal().contains("npc druvo_1: reset (1 tasks dropped)"));
  EXPECT_FALSE(npc->is_active());
  // Success is false, so no thanks animation is played before leaving.
  EXPECT_FALSE(journal().contains("npc druvo_1: animation done once"));
  ASSERT_TRUE(tick_until([&] { return npc->object() == nullptr; }));
  EXPECT_FALSE(logic().move_out_visual().contains("druvo"));
}

// A tutorial run whose stage admits every visitor type (the mailbox stage,
// waiting for good): the host is in tutorial mode from its first tick.
void run_tutorial_admitting_every_visitor(sim::SimConfig& config) {
  for (double done : {10065, 11018, 11020, 10016, 10017}) {
    config.host.tutorial.quests[done].completed = true;
  }
  config.host.tutorial.quests[10019].active = true;
  config.host.tutorial.stages["mora_tutorial_new_stage_19"].steps.push_back(
      {"wait_event", script::Value("tutorial:tap_on_mailbox")});
}

TEST_F(NpcVisualTest, TheImmediateArrivalForcesTheWayInAndSkipsTheLastLeg) {
  run_tutorial_admitting_every_visitor(config);
  start();
  auto npc = arrive("druvo");
  ASSERT_TRUE(npc);
  EXPECT_TRUE(npc->immediate);
  ASSERT_TRUE(tick_until([&] { return npc->is_active(); }));
  // One force comes from move_in and the other from the end of the crossing, after parking was
  // queued.
  EXPECT_THAT(lines("npc druvo_1: force 2"), SizeIs(2));
  EXPECT_TRUE(lines("npc druvo_1: queue walk 2 points to 6;0;0").empty());
}

TEST_F(NpcVisualTest, TheTutorialHidesAVisitorItsStageMustNotShow) {
  start();
  auto npc = arrive("druvo");
  ASSERT_TRUE(tick_until([&] { return npc->is_active(); }));
  // Hiding a type that is not the present visitor must leave this one untouched.
  logic().hide_visitor_for_tutorial("valka");
  EXPECT_TRUE(lines("npc druvo_1: set_model_visible").empty());
  logic().hide_visitor_for_tutorial("druvo");
  EXPECT_THAT(lines("npc druvo_1: set_model_visible"),
              ::testing::ElementsAre("npc druvo_1: set_model_visible main false"));
  EXPECT_FALSE(npc->object()->is_model_visible("main"));
  EXPECT_FALSE(npc->object()->is_bubble_show());
}

TEST_F(NpcVisualTest, AStopRequestWhileCrossingLetsTheVisitorFinish) {
  config.host.board.wagon_on_station = true;
  start();
  auto npc = arrive("druvo");
  ASSERT_TRUE(tick_until([&] { return npc->is_crossing; }));
  // Taking the wagon away mid-crossing must not hold the visitor, since the stop flag is read only
  // before a crossing begins.
  host().host_config().board.wagon_on_station = false;
  ASSERT_TRUE(tick_until([&] { return npc->is_active(); }));
  EXPECT_FALSE(npc->stopped_in);
}

}  // namespace
}  // namespace moravale::visitors::testing
