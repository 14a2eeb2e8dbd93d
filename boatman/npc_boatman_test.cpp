/*
 * Checks the boatman against a simulated host by comparing the lines the host logs with the
 * expected ones, often in their exact order. A test changes config before start(), moves the
 * simulation on, then sets the record, the info or the player and calls process() so that the new
 * values reach the state. start_standing() begins with him at his berth, past the walk-in. mark()
 * and since() narrow a check to what was logged after a point, while lines() looks at the whole
 * run. RewardTest starts each of its tests with a reward waiting.
 */
#include "boatman/npc_boatman.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "boatman/boatman_test_support.h"
#include "core/layer.h"
#include "host/script/error.h"

namespace moravale::boatman::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using NpcBoatmanTest = BoatmanTest;

// Five ticks make one pass of the boatman. The first pass sees the network go from -1 to 1 and
// stops there, so creation waits for tick 10.
TEST_F(NpcBoatmanTest, TheFirstProcessedTickOnlyRecordsTheNetworkAndTheNextCreatesTheBerth) {
  start();
  sim().ticks(5);
  EXPECT_THAT(lines("mora_boatman_interactive_object.new"), IsEmpty());
  EXPECT_EQ(boatman().current_network(), 1);
  sim().ticks(4);
  EXPECT_THAT(lines("mora_boatman_interactive_object.new"), IsEmpty());
  sim().ticks(1);
  EXPECT_THAT(lines("mora_boatman_interactive_object.new"),
              ElementsAre("mora_boatman_interactive_object.new boatman_1 boatman"));
  // The order follows the code: create_model() names, places and dresses the object and sets the
  // tap callback; act() adds the loaded callback in the same pass, because the host allows the
  // start.
  EXPECT_THAT(
      lines("boatman_object."),
      ElementsAre("boatman_object.name = boatman", "boatman_object.object_info_type_name = wolf",
                  "boatman_object.scripting = npc_boatman",
                  "boatman_object.set_transform translate 44,66,0",
                  "boatman_object.add_timer_bubble_model",
                  "boatman_object.add_model ready_click_fx ready_fx",
                  "boatman_object.set_model_visible ready_click_fx false",
                  "boatman_object.main.set_animation without_wolf loop",
                  "boatman_object.set_click_callback", "boatman_object.set_loaded_callback"));
}

TEST_F(NpcBoatmanTest, HeStaysAwayUntilTheHostAllowsHimAndThenWalksInOnce) {
  config.host.boatman.allow_start = false;
  start();
  // Forty ticks are eight passes: the first records the network, the second creates the object,
  // and from then on each is refused by the host.
  sim().ticks(40);
  EXPECT_THAT(lines("boatman_object.set_loaded_callback"), IsEmpty());
  EXPECT_EQ(boatman().cur_state(), 0);
  host().host_config().boatman.allow_start = true;
  ASSERT_TRUE(tick_until([&] { return boatman().is_stay(); }));
  // Later passes go by the same object without setting the callback again.
  EXPECT_THAT(lines("boatman_object.set_loaded_callback"), SizeIs(1));
  EXPECT_THAT(lines("boatman_object.main.set_animation walk_in"), SizeIs(1));
  sim().ticks(5);
  // Not hired, nothing found, no rest: the hire mark.
  EXPECT_EQ(boatman().cur_state(), fisher_state_no_hire);
  EXPECT_EQ(sim_boatman().object()->fx(), "ready_assistance_fx");
  // The walk's start reports him out and its end reports him in.
  EXPECT_THAT(lines("tolv_boatman.is_out"),
              ElementsAre("tolv_boatman.is_out = true", "tolv_boatman.is_out = false"));
}

struct StateRow {
  const char* name;
  const char* record;
  const char* info;
  int state;
};

TEST_F(NpcBoatmanTest, TheFirstMatchingRuleDecidesTheState) {
  // In the third row -1 is not equal to 0, being hired rules out no-hire, and -1 is not above 0,
  // so the last rule gives product ready although the id is 0. In the fifth the rest of 30
  // decides; in the sixth 71 does.
  const StateRow rows[] = {
      {"reward waits, whatever else", R"({"reward_ready": true, "time_to_free_search": 50})",
       R"({"search_product_id": 71})", fisher_state_reward_ready},
      {"hired, free, nothing searched", R"({"is_hire": true, "time_to_free_search": 0})",
       R"({"search_product_id": 0})", fisher_state_ready_to_go},
      {"hired with a rest below 0 is no ready state",
       R"({"is_hire": true, "time_to_free_search": -1})", R"({"search_product_id": 0})",
       fisher_state_product_ready},
      {"not hired, nothing found", R"({"is_hire": false, "time_to_free_search": 0})",
       R"({"search_product_id": -1})", fisher_state_no_hire},
      {"resting", R"({"is_hire": true, "time_to_free_search": 30})", R"({"search_product_id": 0})",
       fisher_state_rest},
      {"a product found", R"({"is_hire": true, "time_to_free_search": 0})",
       R"({"search_product_id": 71})", fisher_state_product_ready},
      {"a rest time that is no number counts as none",
       R"({"is_hire": true, "time_to_free_search": "soon"})", R"({"search_product_id": 0})",
       fisher_state_ready_to_go},
  };
  start_standing();
  for (const StateRow& row : rows) {
    SCOPED_TRACE(row.name);
    // set_record() changes just the named fields, so the reward of the first row has to be
    // switched off or it would win in every later row.
    set_record(R"({"reward_ready": false})");
    set_record(row.record);
    set_info(row.info);
    process();
    EXPECT_EQ(boatman().cur_state(), row.state);
  }
  // One row holds a bad number, and it is logged when it turns bad and not on every pass.
  EXPECT_THAT(lines("print [npc_boatman] time_to_free_search is not a number"), SizeIs(1));
}

TEST_F(NpcBoatmanTest, EntryEffectsRunOnlyWhenTheStateChanges) {
  start_standing();
  const std::size_t from = mark();
  sim().ticks(50);
  EXPECT_THAT(since(from, "boatman_object."), IsEmpty());
  set_record(R"({"time_to_free_search": 20, "is_hire": true})");
  process();
  // Marks go before he lies down, and the sleep loop is queued behind the single sleep_in.
  EXPECT_THAT(since(from, "boatman_object."),
              ElementsAre("boatman_object.hide_bubble", "boatman_object.hide_fx",
                          "boatman_object.main.set_animation sleep_in once",
                          "boatman_object.main.append_animation sleep loop"));
  // Waking: the attention bubble only once "sleep_out" has ended.
  const std::size_t woken = mark();
  // He is still hired from the record above, so no rest now means ready to go.
  set_record(R"({"time_to_free_search": 0})");
  process();
  EXPECT_THAT(since(woken, "boatman_object.show_fx"), IsEmpty());
  ASSERT_TRUE(tick_until([&] { return !since(woken, "boatman_object.show_fx").empty(); }));
  EXPECT_THAT(since(woken, "boatman_object.show_fx"),
              ElementsAre("boatman_object.show_fx question_fx"));
  EXPECT_THAT(since(woken, "country_view.update_top_gui"), SizeIs(1));
}

TEST_F(NpcBoatmanTest, WithoutARecordTheStateIsNoneAndTapsDoNothing) {
  start_standing();
  // An empty value takes the record away: the state falls to none, and a tap returns in
  // on_clicked() before the quest event.
  sim_boatman().update_record(script::Value());
  process();
  EXPECT_EQ(boatman().cur_state(), 0);
  const std::size_t from = mark();
  tap();
  EXPECT_THAT(since(from, "fire_quest_event"), IsEmpty());
  EXPECT_THAT(since(from, "create "), IsEmpty());
}

// --- Taps -----------------------------------------------------------------------------

TEST_F(NpcBoatmanTest, TapsBeforeTheDelegateGiveHints) {
  struct Row {
    const char* name;
    double level;
    bool available;
    const char* record;
    const char* info;
    const char* expect;
  };
  // The expected texts show a required level of 5: level 3 gets the announcement and level 10 a
  // tooltip. In the last row the text for an away boatman is chosen first, but the level lock
  // replaces it.
  const Row rows[] = {
      {"locked berth, level too low", 3, false, "{}", "{}",
       "dialogs.show_content_announcing_dialog boat \"A boat\" 5"},
      {"locked berth", 10, false, "{}", "{}", "show_tooltip Open previous terrytories at 340,260"},
      {"away with a reward", 10, true, R"({"reward_ready": true})", "{}",
       "show_tooltip Boatman sailed item ... at 340,260"},
      {"away searching", 10, true, R"({"reward_ready": false})", R"({"search_product_id": 71})",
       "show_tooltip Boatman sailed in search of ... at 340,260"},
      {"away on the way", 10, true, R"({"reward_ready": false})", R"({"search_product_id": 0})",
       "show_tooltip Boatman on the way, will soon be ... at 340,260"},
      {"away, level too low", 3, true, R"({"reward_ready": false})", "{}",
       "dialogs.show_content_announcing_dialog boat \"A boat\" 5"},
  };
  // Refusing the start keeps him from getting a delegate, so taps stay in the hint branch. The ten
  // ticks below are the two passes needed to have an object to tap.
  config.host.boatman.allow_start = false;
  start();
  sim().ticks(10);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    host().host_config().player.level = row.level;
    host().host_config().boatman.available = row.available;
    set_record(row.record);
    set_info(row.info);
    const std::size_t from = mark();
    ASSERT_TRUE(tap());
    EXPECT_THAT(since(from, "fire_quest_event"), IsEmpty());
    std::vector<std::string> hints = since(from, "show_tooltip");
    for (const auto& l : since(from, "dialogs.show_content")) hints.push_back(l);
    EXPECT_THAT(hints, ElementsAre(row.expect));
  }
}

TEST_F(NpcBoatmanTest, OnAnotherFarmATapDoesNothing) {
  start_standing();
  // The owner now differs from the user, which ends on_clicked() at its first check.
  host().host_config().player.owner_id = "2002";
  const std::size_t from = mark();
  tap();
  EXPECT_THAT(since(from, "fire_quest_event"), IsEmpty());
  EXPECT_THAT(since(from, "create "), IsEmpty());
}

TEST_F(NpcBoatmanTest, ADelegateTapBelowTheLevelShowsTheFieldTooltip) {
  config.host.strings["*TolvRequiredLevel"] = "Needs level 12";
  start_standing();
  // No process() follows: the delegate's tap reads the level from the record and not from the
  // state.
  set_record(R"({"level": 12})");
  const std::size_t from = mark();
  tap();
  EXPECT_THAT(since(from, "fire_quest_event"), ElementsAre("fire_quest_event boatman:clicked 1"));
  EXPECT_THAT(since(from, "country_view.show_field_tooltip"),
              ElementsAre("country_view.show_field_tooltip \"Needs level 12\" at 44,66 "
                          "colour 0,0,0,255"));
  EXPECT_THAT(since(from, "create "), IsEmpty());
}

TEST_F(NpcBoatmanTest, EachStateOpensItsDialog) {
  struct Row {
    const char* name;
    const char* record;
    const char* info;
    const char* dialog;
  };
  const Row rows[] = {
      {"ready to go", R"({"is_hire": true, "time_to_free_search": 0})",
       R"({"search_product_id": 0})", "ui_boatman_search_dialog"},
      {"not hired", R"({"is_hire": false, "time_to_free_search": 0})",
       R"({"search_product_id": 0})", "ui_boatman_hire_dialog"},
      {"product ready", R"({"is_hire": true, "time_to_free_search": 0})",
       R"({"search_product_id": 71})", "ui_boatman_npc_dialog"},
      {"resting", R"({"is_hire": true, "time_to_free_search": 60})", R"({"search_product_id": 0})",
       "ui_boatman_rest_dialog"},
  };
  start_standing();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    set_record(row.record);
    set_info(row.info);
    // The dialog is chosen by the stored state, so the state must be brought up to date before the
    // tap.
    process();
    const std::size_t from = mark();
    // The second tap fires its event but finds the dialog on the desktop and creates no other.
    tap();
    tap();
    EXPECT_THAT(since(from, "fire_quest_event boatman:clicked"), SizeIs(2));
    EXPECT_THAT(since(from, "create "),
                ElementsAre("create " + std::string(row.dialog) + ".lua on desktop"));
    ASSERT_TRUE(dialog(row.dialog));
    host().ui().dispatch([&] { dialog(row.dialog)->end_dialog(); });
    sim().tick();
  }
}

TEST_F(NpcBoatmanTest, TheRestingBoatmanSnoresOneOfTwoSounds) {
  start_standing();
  set_record(R"({"is_hire": true, "time_to_free_search": 60})");
  process();
  tap();
  const auto sounds = lines("boatman_object.play_sound");
  ASSERT_THAT(sounds, SizeIs(1));
  // The number is drawn at random from 1 to 2, so either line passes.
  EXPECT_TRUE(sounds[0] == "boatman_object.play_sound boat_sleep_1" ||
              sounds[0] == "boatman_object.play_sound boat_sleep_2");
}

TEST_F(NpcBoatmanTest, InTutorialModeOnlyAForcedCallOpensTheSearchDialog) {
  config.host.tutorial_mode = true;
  start_standing();
  set_record(R"({"is_hire": true})");
  process();
  ASSERT_EQ(boatman().cur_state(), fisher_state_ready_to_go);
  tap();
  EXPECT_THAT(lines("fire_quest_event boatman:clicked"), SizeIs(1));
  EXPECT_FALSE(dialog("ui_boatman_search_dialog"));
  host().ui().dispatch([&] { boatman().show_search_dialog(true); });
  EXPECT_TRUE(dialog("ui_boatman_search_dialog"));
}

// --- Reward collection ------------------------------------------------------------------

class RewardTest : public BoatmanTest {
 protected:
  void SetUp() override {
    BoatmanTest::SetUp();
    start_standing();
    // One entry for each path of the statistics loop: milk is reported, exp is excluded by name,
    // bread by its quantity of 0, and the last one has no type_name and is logged.
    set_record(R"({"reward_ready": true, "product_obtained_rewards": [
                   {"type_name": "milk", "min_quantity": 10}, {"type_name": "exp", "min_quantity": 5},
                   {"type_name": "bread", "min_quantity": 0}, {"min_quantity": 2}]})");
    process();
    ASSERT_EQ(boatman().cur_state(), fisher_state_reward_ready);
  }
};

TEST_F(RewardTest, OneCollectionIsInFlightHoweverTheSecondTapArrives) {
  struct Row {
    const char* name;
    std::function<void()> second;
  };
  const Row rows[] = {
      {"the same tap through on_object_clicked",
       [this] {
         host().ui().dispatch(
             [&] { layer().game().field.on_object_clicked(json(R"({"type": "boatman"})")); });
       }},
      {"a second click", [this] { tap(); }},
      {"a purchase's on_item_bought",
       [this] { host().ui().dispatch([&] { boatman().on_item_bought(); }); }},
  };
  // Each row collects anew, since the simulated record still has its reward ready after a success.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t from = mark();
    // The command is scheduled and unanswered when the second tap comes, so collecting_reward_ is
    // still set.
    tap();
    row.second();
    // Both taps fire the event, because the guard sits behind it; registering and sending happen
    // once.
    EXPECT_THAT(since(from, "fire_quest_event boatman:clicked"), SizeIs(2));
    EXPECT_THAT(since(from, "country_view.register_artifacts_list"), SizeIs(1));
    EXPECT_THAT(since(from, "schedule tolv_boatman_product_obtained_command"),
                ElementsAre("schedule tolv_boatman_product_obtained_command 0"));
    EXPECT_THAT(since(from, "print [npc_boatman] product reward already being collected"),
                SizeIs(1));
    sim().tick();
    EXPECT_FALSE(boatman().collecting_reward());
    // Milk counts; experience, a zero quantity and an entry without a type do not.
    EXPECT_THAT(since(from, "statistics.send_statistics_consumables_gain"),
                ElementsAre("statistics.send_statistics_consumables_gain boatman milk 10"));
    EXPECT_THAT(since(from, "print [npc_boatman] reward entry without"), SizeIs(1));
    EXPECT_THAT(since(from, "country_view.show_artifacts_drop"), SizeIs(1));
  }
}

TEST_F(RewardTest, AFailedCollectionCancelsItsListAndTheNextTapTriesAgain) {
  host().host_config().commands["tolv_boatman_product_obtained_command"].result =
      sim::CommandOutcome::Result::fail;
  tap();
  sim().tick();
  // The error callback clears the flag as the success one does; without that the second tap below
  // would be turned away.
  EXPECT_FALSE(boatman().collecting_reward());
  EXPECT_THAT(lines("country_view.cancel_artifacts_list"), SizeIs(1));
  EXPECT_THAT(lines("statistics.send_statistics_consumables_gain"), IsEmpty());
  tap();
  EXPECT_THAT(lines("schedule tolv_boatman_product_obtained_command"), SizeIs(2));
}

TEST_F(RewardTest, WithoutRoomATapOnlyFiresItsEvent) {
  // Fails the check that comes after the event and before the list is registered.
  set_record(R"({"check_empty_slot_for_reward": false})");
  const std::size_t from = mark();
  tap();
  EXPECT_THAT(since(from, "fire_quest_event"), ElementsAre("fire_quest_event boatman:clicked 1"));
  EXPECT_THAT(since(from, "country_view."), IsEmpty());
  EXPECT_THAT(since(from, "schedule"), IsEmpty());
  EXPECT_THAT(since(from, "create "), IsEmpty());
}

TEST_F(RewardTest, RewardsWithoutAnObjectAreCancelledInsteadOfFlown) {
  // Ten ticks leave time for the player to change rooms and the object to be removed before the
  // answer comes.
  host().host_config().commands["tolv_boatman_product_obtained_command"].ticks = 10;
  tap();
  host().host_config().player.room_id = 1;
  process();
  EXPECT_FALSE(boatman().object());
  sim().ticks(5);
  EXPECT_THAT(lines("country_view.show_artifacts_drop"), IsEmpty());
  // The success callback still runs, and drop_rewards() finds no object and cancels the list.
  EXPECT_THAT(lines("country_view.cancel_artifacts_list"), SizeIs(1));
}

// --- Walks and removal --------------------------------------------------------------------

TEST_F(NpcBoatmanTest, ASuccessfulSearchWalksHimAwayAndBackWithTheSearchOffUntilAProduct) {
  start_standing();
  set_record(R"({"is_hire": true})");
  process();
  host().ui().dispatch([&] {
    boatman().move_out();
    boatman().on_search_success();
  });
  EXPECT_TRUE(boatman().is_moving_out());
  EXPECT_FALSE(boatman().is_stay());
  ASSERT_TRUE(tick_until([&] { return boatman().is_stay(); }));
  // The first walk_in is the arrival in start_standing(); the other two are the way out and back.
  EXPECT_THAT(lines("boatman_object.main.set_animation walk_"),
              ElementsAre("boatman_object.main.set_animation walk_in once",
                          "boatman_object.main.set_animation walk_away once",
                          "boatman_object.main.set_animation walk_in once"));
  process();
  // Back as ready to go, but without the attention bubble or the dialog.
  EXPECT_EQ(boatman().cur_state(), fisher_state_ready_to_go);
  // The one question mark dates from before the walk; the blocked flag keeps
  // show_attention_bubble() from adding a second.
  EXPECT_THAT(lines("boatman_object.show_fx question_fx"), SizeIs(1));
  tap();
  EXPECT_FALSE(dialog("ui_boatman_search_dialog"));
  // Product 71 leads to show_product_bubble(), which lifts the block and takes the bubble from the
  // product's image path.
  set_info(R"({"search_product_id": 71})");
  process();
  EXPECT_EQ(sim_boatman().object()->bubble(), "milk_icon");
  EXPECT_TRUE(boatman().can_show_search_bubble());
}

TEST_F(NpcBoatmanTest, InAutomatedPlayEveryWalkEndsAtOnce) {
  config.host.whale.autotest = true;
  start_standing();
  // Nothing is logged because set_animation() runs the end callback in place of the animation.
  EXPECT_THAT(lines("boatman_object.main.set_animation walk_in"), IsEmpty());
  host().ui().dispatch([&] { boatman().move_out(); });
  // Checked without a tick in between: way out and back both end inside move_out().
  EXPECT_TRUE(boatman().is_stay());
  EXPECT_FALSE(boatman().is_moving_out());
}

TEST_F(NpcBoatmanTest, TheRanchOrANewNetworkRemovesHimAndTheFarmPlacesHimAgain) {
  struct Row {
    const char* name;
    std::function<void(sim::HostConfig&)> change;
    std::function<void(sim::HostConfig&)> undo;
  };
  // The network row has nothing to undo: the pass that removes him also stores network 2, so the
  // next one finds no change and places him.
  const Row rows[] = {
      {"the ranch", [](sim::HostConfig& c) { c.player.room_id = 1; },
       [](sim::HostConfig& c) { c.player.room_id = 0; }},
      {"another network", [](sim::HostConfig& c) { c.social.current_network = 2; },
       [](sim::HostConfig&) {}},
  };
  start_standing();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t from = mark();
    row.change(host().host_config());
    process();
    EXPECT_FALSE(boatman().object());
    // destroy() writes state 0 directly, which is why no mark is hidden in the lines below.
    EXPECT_EQ(boatman().cur_state(), 0);
    EXPECT_FALSE(boatman().is_stay());
    EXPECT_THAT(since(from, "field.remove_interactive_object"), SizeIs(1));
    EXPECT_THAT(since(from, "boatman_object.hide"), IsEmpty());
    row.undo(host().host_config());
    ASSERT_TRUE(tick_until([&] { return boatman().object() != nullptr; }));
    EXPECT_THAT(since(from, "mora_boatman_interactive_object.new"), SizeIs(1));
  }
}

TEST_F(NpcBoatmanTest, ARemovedObjectsLateAnimationEndNeverTouchesItsSuccessor) {
  config.host.npc.animation_ms["walk_in"] = 2000;
  start();
  ASSERT_TRUE(tick_until([&] { return boatman().is_moving_in(); }));
  const auto first = sim_boatman().object();
  host().ui().dispatch([&] { boatman().on_field_reset(); });
  EXPECT_THAT(lines("boatman_object.remove_sound_source"), SizeIs(1));
  ASSERT_TRUE(tick_until([&] { return sim_boatman().object() != first; }));
  const std::size_t from = mark();
  // The first object's walk ends now; the new one stays on its empty berth.
  ASSERT_TRUE(
      tick_until([&] { return !since(from, "boatman_object.main: walk_in done").empty(); }));
  EXPECT_FALSE(boatman().is_stay());
  // Idle would be the first thing on_moved_in() sets; while_current() stops the old callback
  // because its object is no longer the boatman's.
  EXPECT_THAT(since(from, "boatman_object.main.set_animation idle"), IsEmpty());
}

TEST_F(NpcBoatmanTest, AMissingCommandClassIsAnError) {
  config.host.missing_command_classes = {"tolv_boatman_hire_command"};
  start_standing();
  try {
    // Called directly and not through dispatch(), so the exception reaches this try block. The
    // class name is built from the short command name.
    boatman().hire_command(3, {});
    FAIL() << "no error";
  } catch (const script::ScriptError& e) {
    EXPECT_STREQ(e.what(), "not found command class tolv_boatman_hire_command");
  }
}

TEST_F(NpcBoatmanTest, CommandsCarryTheirNumbersAndTheRoom) {
  start_standing();
  host().ui().dispatch([&] {
    boatman().hire_command(7, {});
    boatman().buy_command(3, {});
    boatman().product_obtained_command({});
  });
  // The last number is room 0; before it stand the days and the group, and collecting has neither.
  // Empty callbacks are allowed and simply not attached.
  EXPECT_THAT(lines("schedule tolv_boatman"),
              ElementsAre("schedule tolv_boatman_hire_command 7 0",
                          "schedule tolv_boatman_buy_product_command 3 0",
                          "schedule tolv_boatman_product_obtained_command 0"));
}

TEST_F(NpcBoatmanTest, TheHostReachesHisPositionsThroughTheObject) {
  start_standing();
  EXPECT_EQ(boatman().get_world_position(), (std::array<double, 3>{44, 66, 0}));
  EXPECT_TRUE(boatman().get_camera_position());
  ASSERT_TRUE(boatman().object_screen_rect());
  EXPECT_EQ(boatman().object_screen_rect()->w, 80);
  // After the reset the getters return nothing instead of the position of a removed object.
  host().ui().dispatch([&] { boatman().reset_boatman(); });
  EXPECT_FALSE(boatman().get_world_position());
  EXPECT_FALSE(boatman().object_screen_rect());
}

}  // namespace
}  // namespace moravale::boatman::testing
