/*
 * Drives the advisor through a simulated host and a fake task list, and checks him by the host's
 * log lines, his field object and the calls the fake records. A test fills `config` first, starts
 * through `start_ready` or `start_with_layouts`, then changes the list and lets ticks pass, since
 * he takes up a new list on a working tick. Table tests rebuild `config` and the fake for each
 * row, so that calls recorded in one row do not count in the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "quests/guide_test_support.h"
#include "quests/npc_advisor.h"
#include "sim/quests/quests_guide_host.h"
#include "ui/ui_utils.h"

namespace moravale::quests::testing {
namespace {

using services::GarrowState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class NpcAdvisorTest : public QuestsGuideTest {
 protected:
  // The advisor's class on the host and quest 102001 ready.
  void start_ready() {
    config.host.quests_guide.advisor_class = true;
    sim::TutorialQuestDecl gate;
    gate.active = true;
    config.host.tutorial.quests[kRequireAdvisorQuestId] = gate;
    start_with_layouts();
  }
  std::shared_ptr<NpcAdvisor> advisor() { return layer().global_object<NpcAdvisor>("npc_advisor"); }
  std::shared_ptr<sim::SimAdvisorObject> object() { return host().sim_quests_guide().advisor(); }
  // Replaces the whole list with one entry, so the task given here is the first. The advisor shows
  // it after the next `work()`.
  void first_task(GarrowState state, std::string npc, double id = 7) {
    quests->list = {services::TaskListItem{id, -1, 1, std::move(npc), state}};
  }
  // One working tick of the advisor (every fifth call of the hub).
  void work() { sim().ticks(5); }
  void tap() {
    host().ui().dispatch([&] { object()->click(); });
  }
  // The quotient is cut to whole ticks: were a tick 16 ms, 1100 ms would give 68 ticks, or 1088
  // ms. A wait meant to pass a limit therefore needs some margin.
  void run_ms(double ms) { sim().ticks(static_cast<int>(ms / config.host.tick_ms)); }
};

TEST_F(NpcAdvisorTest, ComesOnlyOnTheOwnFarmOnceQuest102001IsReady) {
  struct Row {
    const char* name;
    bool marketing;
    const char* owner;
    bool quest;
    bool requires_met;
    bool comes;
  };
  // The first row meets the conditions and each later one breaks a single condition, so a failing
  // row points at the condition concerned.
  const Row rows[] = {
      {"ready", false, "1001", true, true, true},
      {"marketing build", true, "1001", true, true, false},
      {"friend's farm", false, "2002", true, true, false},
      {"no quest 102001", false, "1001", false, true, false},
      {"its prerequisites not met", false, "1001", true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    quests = std::make_shared<FakeTaskQuests>();
    config.host.quests_guide.advisor_class = true;
    config.application.marketing_build = row.marketing;
    config.host.player.owner_id = row.owner;
    if (row.quest) {
      sim::TutorialQuestDecl q;
      q.active = true;
      q.requires_met = row.requires_met;
      config.host.tutorial.quests[kRequireAdvisorQuestId] = q;
    }
    start_with_layouts();
    // A marketing build has no advisor global at all; in the other refused rows the advisor exists
    // and stays without a field object.
    EXPECT_EQ(advisor() == nullptr, row.marketing);
    sim().ticks(4);
    EXPECT_FALSE(object());
    sim().ticks(1);
    EXPECT_EQ(object() != nullptr, row.comes);
  }
}

TEST_F(NpcAdvisorTest, MirrorsTheFirstTaskAndItsTapStartsTheStatesFlow) {
  struct Row {
    GarrowState state;
    const char* npc;
    const char* fx;
    const char* skin;
    const char* call;
  };
  // Each row gives the effect, its skin and the one call the fake must record for a tap. The
  // "tasks" call carries the quest id for his own task in progress, but not for another
  // character's or for no task.
  const Row rows[] = {
      {GarrowState::garrow_quest_completed, "garrow", "ready_fx", "", "complete 7"},
      {GarrowState::garrow_can_take_quest, "garrow", "ready_assistance_fx", "", "take 7"},
      {GarrowState::npc_quest_completed, "pemble", "ready_fx", "", "complete 7"},
      // Pemble is not on the field: the task is taken at once, without a flight.
      {GarrowState::npc_can_take_quest, "pemble", "npc_fx", "npc_tasks_pemble_icon", "take 7"},
      {GarrowState::garrow_quest_in_progress, "garrow", "npc_fx", "wheat_bubble", "tasks 7 true"},
      {GarrowState::npc_quest_in_progress, "pemble", "", "", "tasks"},
      {GarrowState::none, "garrow", "", "", "tasks"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.state));
    config = {};
    quests = std::make_shared<FakeTaskQuests>();
    start_ready();
    quests->next_image = "wheat_bubble";
    first_task(row.state, row.npc);
    work();
    ASSERT_TRUE(object());
    EXPECT_EQ(advisor()->cur_state(), static_cast<int>(row.state));
    EXPECT_EQ(object()->fx(), row.fx);
    EXPECT_EQ(object()->skin(), row.skin);
    // The same state with the same task does not enter again.
    const auto effects = lines("advisor_object.").size();
    work();
    // An unchanged count means the second working tick made no further logged call on his object,
    // so the effect is not restarted.
    EXPECT_EQ(lines("advisor_object.").size(), effects);
    tap();
    EXPECT_THAT(quests->calls, ElementsAre(row.call));
  }
}

TEST_F(NpcAdvisorTest, ANewTaskInTheSameStateEntersAgainAndAnEmptyListIsStateSeven) {
  start_ready();
  first_task(GarrowState::garrow_quest_completed, "garrow", 7);
  work();
  // Only the id differs, 7 then 8, yet the effect is shown a second time: an equal state alone
  // does not stop him from entering it again.
  first_task(GarrowState::garrow_quest_completed, "garrow", 8);
  work();
  EXPECT_THAT(lines("advisor_object.show_fx"),
              ElementsAre("advisor_object.show_fx ready_fx", "advisor_object.show_fx ready_fx"));
  EXPECT_EQ(advisor()->cur_quest_id(), 8);
  quests->list.clear();
  work();
  EXPECT_EQ(advisor()->cur_state(), 7);
  EXPECT_FALSE(advisor()->cur_quest_id());
  EXPECT_THAT(lines("advisor_object.hide_fx"), ElementsAre("advisor_object.hide_fx"));
}

TEST_F(NpcAdvisorTest, TappedTwiceBeforeHisNextWorkingTickHeStartsOnce) {
  start_ready();
  first_task(GarrowState::garrow_can_take_quest, "garrow");
  work();
  tap();
  tap();
  EXPECT_THAT(quests->calls, ElementsAre("take 7"));
  // The working tick clears the mark left by the first tap. The list is unchanged, so the next tap
  // takes 7 once more.
  work();
  tap();
  EXPECT_THAT(quests->calls, ElementsAre("take 7", "take 7"));
}

TEST_F(NpcAdvisorTest, TheWalkingGateHoldsHisAnimationsUntilATaskHasStarted) {
  start_ready();
  first_task(GarrowState::garrow_quest_completed, "garrow");
  host().sim_quests_guide().touch();
  // 70 s is past both the 22 s action interval and the one-minute idle limit, so the silence
  // checked below comes from the closed gate.
  run_ms(70000);
  EXPECT_THAT(lines("advisor_object.main.set_animation"), IsEmpty());
  EXPECT_TRUE(object()->walk_pause());
  EXPECT_EQ(advisor()->afk_animation_played_times(), 0);

  quests->started = true;
  // Restarts the idle minute. Without it the 70 s already passed would count, and "idle_2" would
  // join the animations checked below.
  host().sim_quests_guide().touch();
  work();
  EXPECT_TRUE(advisor()->can_walk());
  const int asks = quests->started_asks;
  // His action animation at once (more than 22 s have passed), then after
  // each further 22 s.
  run_ms(23000);
  // The count stays as it was: once the gate has opened, the fake is not asked again.
  EXPECT_EQ(quests->started_asks, asks);
  // One animation comes as the gate opens and one 22 s later; a third would be due at 44 s, beyond
  // the 23 s run. This state names "attention", so nothing is drawn at random.
  EXPECT_THAT(lines("advisor_object.main.set_animation"),
              ElementsAre("advisor_object.main.set_animation attention",
                          "advisor_object.main.set_animation attention"));
  // The walk goes on once the last one has ended.
  run_ms(1100);
  EXPECT_FALSE(object()->walk_pause());
}

TEST_F(NpcAdvisorTest, AfterAMinuteUntouchedHeKnocksWhenNothingElseIsUp) {
  struct Row {
    const char* name;
    bool tutorial_mode;
    bool modal;
    bool portrait;
  };
  const Row rows[] = {
      {"nothing up", false, false, true},
      {"tutorial mode", true, false, false},
      {"a modal dialog", false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    quests = std::make_shared<FakeTaskQuests>();
    config.host.tutorial_mode = row.tutorial_mode;
    start_ready();
    quests->started = true;
    first_task(GarrowState::none, "garrow");
    if (row.modal) host().ui().dispatch([&] { layer().ui_utils()->show_message_box("Hi"); });
    run_ms(60500);
    EXPECT_EQ(advisor()->afk_animation_played_times(), 1);
    EXPECT_THAT(lines("advisor_object.main.set_animation idle_2"), ElementsAre(::testing::_));
    // The count and "idle_2" come in all three rows; tutorial mode and a modal dialog hold back
    // the portrait alone.
    EXPECT_EQ(host().ui().find_on_screen("afk_view_container") != nullptr, row.portrait);
    // One more knock after each further minute.
    run_ms(60000);
    EXPECT_EQ(advisor()->afk_animation_played_times(), 2);
    // A touch ends the idle spell.
    host().sim_quests_guide().touch();
    work();
    EXPECT_EQ(advisor()->afk_animation_played_times(), 0);
  }
}

TEST_F(NpcAdvisorTest, TheKnockingPortraitIsTwiceAsLargeAndGoesWhenItsAnimationEnds) {
  start_ready();
  quests->started = true;
  first_task(GarrowState::none, "garrow");
  run_ms(60500);
  auto container = host().ui().find_on_screen("afk_view_container");
  ASSERT_TRUE(container);
  auto person = container->find_existing("person_image");
  ASSERT_TRUE(person);
  EXPECT_EQ(person->get("start_animation").to_text(), "knock");
  // Twice the size of the factory's own portrait, centred across the screen.
  auto plain_parent = host().ui().desktop()->create_child(host::Rect{0, 0, 0, 0});
  auto plain = layer().game().create_npc_widget("garrow_1", plain_parent, {});
  ASSERT_TRUE(plain);
  EXPECT_DOUBLE_EQ(person->get("model_zoom").as_number().value_or(0),
                   2 * plain->get("model_zoom").as_number().value_or(0));
  const host::Rect r = person->rect().value();
  EXPECT_DOUBLE_EQ(r.w, 2 * plain->rect().value().w);
  // The screen is taken as 1024 wide: a portrait 400 wide would start at (1024 - 400) / 2 = 312.
  EXPECT_DOUBLE_EQ(r.x, (1024 - r.w) / 2);
  const script::Function done = person->get("start_animation_callback").as_function();
  ASSERT_TRUE(done);
  // Plays the part of the ending "knock" animation; running the callback takes down the container
  // with the portrait in it.
  host().ui().dispatch([&] { done(); });
  EXPECT_FALSE(host().ui().find_on_screen("afk_view_container"));
}

TEST_F(NpcAdvisorTest, AFieldResetRemovesHimAndHeReturnsEnteringHisStateAgain) {
  start_ready();
  first_task(GarrowState::garrow_can_take_quest, "garrow");
  work();
  host().ui().dispatch([&] { layer().game().field.reset(); });
  EXPECT_FALSE(advisor()->object());
  EXPECT_THAT(lines("print reset_advisor"), ElementsAre("print reset_advisor"));
  EXPECT_THAT(lines("field.remove_interactive_object"),
              ElementsAre("field.remove_interactive_object mora_advisor_interactive_object"));
  // His task is still the same, but the reset dropped his state, so the new object gets the effect
  // again instead of staying bare.
  work();
  ASSERT_TRUE(advisor()->object());
  EXPECT_THAT(lines("advisor_object.show_fx"),
              ElementsAre("advisor_object.show_fx ready_assistance_fx",
                          "advisor_object.show_fx ready_assistance_fx"));
  EXPECT_EQ(advisor()->cur_quest_id(), 7);
}

TEST_F(NpcAdvisorTest, AGoalCompleteOfHisCurrentQuestRefreshesTheBubbleIcon) {
  start_ready();
  quests->next_image = "wheat_bubble";
  first_task(GarrowState::garrow_quest_in_progress, "garrow");
  work();
  quests->next_image = "milk_bubble";
  auto notify = [&](double quest) {
    host().ui().dispatch([&] {
      layer().game().on_notification_received(script::Value("quests_provider_id"),
                                              script::Value("quests_goal_complete"),
                                              script::Value(quest));
    });
  };
  // No working tick runs between the notifications and the checks, so the new icon comes from the
  // notification itself.
  notify(8);
  EXPECT_EQ(object()->skin(), "wheat_bubble");
  notify(7);
  EXPECT_EQ(object()->skin(), "milk_bubble");
}

}  // namespace
}  // namespace moravale::quests::testing
