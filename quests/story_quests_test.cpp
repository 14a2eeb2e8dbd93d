/*
 * Checks story order quests on two levels: rules that are plain functions are called with tables
 * of values, and the module itself is driven on a simulated host. Fixture tests fill `config` with
 * quests first, then call `start()`, make the module calls that change its state inside the host's
 * ui dispatch, and tick the simulation where work is deferred. Results come from the module's
 * getters or from journal lines, so the wording and the order of logged lines are under test too.
 * The fixtures build on one another: the base leaves the mechanic off, the next turns it on, and
 * the last adds a character with an intro to speak.
 */
#include "quests/story_quests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "core/services/character.h"
#include "testing/sim_layer_test.h"

namespace moravale::quests {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The level travels in the `level` field, while `preset_require` puts its number into `value`; a
// requirement filled through the wrong field would not be read back.
host::StoryQuestRequire level_require(double level) {
  host::StoryQuestRequire r;
  r.type = "user";
  r.klass = "level";
  r.level = level;
  return r;
}

host::StoryQuestRequire preset_require(double preset) {
  host::StoryQuestRequire r;
  r.type = "board_order";
  r.klass = "preset_id";
  r.value = preset;
  return r;
}

// All three arguments are doubles, so a swapped level and preset still compile: `order_quest(501,
// 1, 7)` is quest 501 with level 1 and board preset 7. Tests set `active`, `completed` and
// `is_state_npc` on the result themselves. The description becomes "Quest 501", which the storing
// test expects back as the order text.
host::StoryQuestRecord order_quest(double id, double level, double preset) {
  host::StoryQuestRecord q;
  q.id = id;
  q.target_npc = "pemble";
  q.board_npc = "pemble";
  q.description = "Quest " + script::number_to_text(id);
  q.requirements = {level_require(level), preset_require(preset)};
  return q;
}

// --- Pure rules ------------------------------------------------------------------------

TEST(StoryCellIndex, StoryOrdersFillTheLastCellsAndOthersMoveDown) {
  // The rows fit a board of nine cells, 0 to 8. A story order has a rank from 1 and lands on 9 -
  // count + rank - 1, so the first of three gets 9 - 3 + 0 = 6 whatever its slot is. Rank 0 stands
  // for an ordinary order, which moves down by the story orders before it: slot 5 with two before
  // gives 3.
  struct Row {
    const char* name;
    int slot, rank, count, before, cell;
  } rows[] = {
      {"first of three story orders", 2, 1, 3, 0, 6},
      {"second of three", 4, 2, 3, 0, 7},
      {"third of three", 7, 3, 3, 0, 8},
      {"ordinary slot 5 after two story slots", 5, 0, 2, 2, 3},
      {"ordinary slot with none before", 3, 0, 2, 0, 3},
      {"no story orders at all", 8, 0, 0, 0, 8},
      {"a single story order takes the last cell", 0, 1, 1, 0, 8},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(story_cell_index(r.slot, r.rank, r.count, r.before), r.cell);
  }
}

TEST(StoryLogList, SortsByStateThenLevelAndEndsWithTheNextLockedLevel) {
  auto entry = [](double id, StoryLogState state, double level) {
    StoryLogEntry e;
    e.id = id;
    e.state = state;
    e.level = level;
    return e;
  };
  using S = StoryLogState;
  // State outranks level: completed 6 (level 1) and 3 (level 3) lead, then active 5, open 2, and
  // last the locked ones. Entries 4 and 7 share level 8, the lowest locked level, so both stay.
  const std::vector<StoryLogEntry> list = order_log_list({
      entry(1, S::locked_by_level, 12),
      entry(2, S::open, 5),
      entry(3, S::completed, 3),
      entry(4, S::locked_by_level, 8),
      entry(5, S::active, 4),
      entry(6, S::completed, 1),
      entry(7, S::locked_by_level, 8),
  });
  std::vector<double> ids;
  for (const StoryLogEntry& e : list) ids.push_back(e.id);
  // 12 lies above the first locked level (8) and goes.
  EXPECT_THAT(ids, ElementsAre(6, 3, 5, 2, 4, 7));
}

// The cut at the first locked level needs a locked entry. Here the open quest of level 30 stays,
// however high its level is.
TEST(StoryLogList, WithoutALockedEntryTheListIsWhole) {
  StoryLogEntry a;
  a.id = 1;
  a.state = StoryLogState::active;
  a.level = 20;
  StoryLogEntry b;
  b.id = 2;
  b.state = StoryLogState::open;
  b.level = 30;
  EXPECT_EQ(order_log_list({b, a}).size(), 2u);
}

TEST(StoryTextFill, FillsTheFirstPlaceholderAndNeverReadsTheTextAsAFormat) {
  struct Row {
    const char* text;
    const char* value;
    const char* expected;
  } rows[] = {
      {"%s asks for help", "Pemble", "Pemble asks for help"},
      {"%s and %s", "A", "A and %s"},
      {"100%% sure, %s", "B", "100% sure, B"},
      {"no placeholder", "C", "no placeholder"},
      {"%n%d%x %s", "D", "%n%d%x D"},
      {"trailing %", "E", "trailing %"},
      {"%s", "%s%n", "%s%n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(fill_text_placeholder(r.text, r.value), r.expected);
  }
}

TEST(StoryQuestReadings, GiveTheFirstMatchingRequirementOrTheDefault) {
  host::StoryQuestRecord q;
  host::StoryQuestRequire room;
  room.type = "room";
  room.cluster_id = 4;
  room.complete = true;
  host::StoryQuestRequire room2 = room;
  room2.cluster_id = 6;
  room2.complete = false;
  // The order matters here: level 7 stands before level 9 and must win. Room 4 also comes first
  // but is already complete, so the needed location is the open room 6.
  q.requirements = {room, level_require(7), preset_require(3), level_require(9), room2};
  EXPECT_EQ(required_level(&q), 7);
  EXPECT_EQ(board_preset(&q), 3);
  EXPECT_EQ(needed_location(&q), 6);
  // A null quest and a quest without a matching requirement both read as -1, so callers need no
  // null check of their own.
  EXPECT_EQ(required_level(nullptr), -1);
  EXPECT_EQ(board_preset(nullptr), -1);
  EXPECT_EQ(needed_location(nullptr), -1);
  host::StoryQuestRecord none;
  EXPECT_EQ(required_level(&none), -1);
}

TEST(StoryQuestReadings, AGoalIsDoneWithoutQuestWithoutGoalOrWithOneGoalCompleted) {
  host::StoryQuestRecord q;
  host::StoryQuestGoal a;
  a.object_klass = "dialog_5";
  // Both goals carry the class dialog_5, which lets the last check show that one completed goal
  // among several of the same class is enough.
  host::StoryQuestGoal b = a;
  EXPECT_TRUE(is_goal_done(nullptr, "dialog_5"));
  EXPECT_TRUE(is_goal_done(&q, "dialog_5"));
  q.goals = {a, b};
  EXPECT_FALSE(is_goal_done(&q, "dialog_5"));
  // No goal has the class camera_5, and an absent goal counts as done. The camera check on quest
  // 501 further down rests on the same rule.
  EXPECT_TRUE(is_goal_done(&q, "camera_5"));
  q.goals[1].completed = true;
  EXPECT_TRUE(is_goal_done(&q, "dialog_5"));
}

TEST(StoryQuestReadings, RewardsAreTheCompleteRollsItemsAboveZero) {
  host::StoryQuestRecord q;
  EXPECT_FALSE(quest_rewards(&q));
  // Three rules meet in this list: the "start" roll is ignored, the zero exp is dropped, and only
  // the first "complete" roll counts, so the gold of the second one is not merged in.
  q.reward_rolls = std::vector<host::StoryRewardRoll>{
      {"start", {{"gold", 9}}},
      {"complete", {{"coins", 50}, {"exp", 0}, {"map_unlock_2", 1}}},
      {"complete", {{"gold", 5}}},
  };
  const auto rewards = quest_rewards(&q);
  ASSERT_TRUE(rewards);
  EXPECT_EQ(*rewards, (std::map<std::string, double>{{"coins", 50}, {"map_unlock_2", 1}}));
  // With no "complete" roll the result is an empty optional, not an empty map, the same as for a
  // quest without rolls or a null quest.
  q.reward_rolls = std::vector<host::StoryRewardRoll>{{"start", {{"gold", 9}}}};
  EXPECT_FALSE(quest_rewards(&q));
  EXPECT_FALSE(quest_rewards(nullptr));
}

// --- The module on the simulated host ------------------------------------------------------

class StoryQuestsTest : public testing::SimLayerTest {
 protected:
  std::shared_ptr<NpcOrderQuests> quests() { return npc_order_quests_of(layer()); }
  // The lambda holds `fn` and `q` by reference, so this relies on `dispatch` running it before it
  // returns. A failed `ASSERT_TRUE` leaves only this helper; the calling test goes on after it.
  void run(const std::function<void(NpcOrderQuests&)>& fn) {
    auto q = quests();
    ASSERT_TRUE(q);
    host().ui().dispatch([&] { fn(*q); });
  }
  // Keyed by the quest's id, so a second quest with the same id replaces the first.
  void add_quest(const host::StoryQuestRecord& q) { config.host.story.quests[q.id] = q; }
  // Map indexing creates an empty record for an unknown id, so a mistyped id shows up as a quest
  // without data and not as an error.
  host::StoryQuestRecord& quest(double id) { return config.host.story.quests[id]; }
};

TEST_F(StoryQuestsTest, TheShippedSwitchStoresNothingAndAnswersThatThereIsNoStoryQuest) {
  // The quest is active and its preset 7 lies on the board, so the empty answers below come from
  // the switch and not from missing data.
  host::StoryQuestRecord q = order_quest(501, 1, 7);
  q.active = true;
  add_quest(q);
  config.host.story.presets = {7};
  start();
  auto story = quests();
  ASSERT_TRUE(story);
  EXPECT_TRUE(story->off_mechanic());
  run([](NpcOrderQuests& s) {
    s.update_quests();
    s.fill_quests();
    s.process();
  });
  EXPECT_THAT(story->quests(), IsEmpty());
  EXPECT_THAT(story->quests_list(), IsEmpty());
  // Nothing asked the host for its lists.
  EXPECT_THAT(lines("story get_active"), IsEmpty());
  // Without the mechanic each of the nine slots keeps its own cell, and no slot leads to a quest.
  for (double slot = 0; slot < 9; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(story->get_cell_idx(slot), slot);
    EXPECT_EQ(story->get_quest_id_by_slot_index(slot), -1);
  }
  // The form of "nothing" differs between the getters: -1 for most ids and for the slot, an empty
  // string for board text and character types, and an empty value for `order_text`, the icons and
  // `get_quest_id_by_preset_id`.
  EXPECT_FALSE(story->has_not_complete_npc_order_quest(3));
  EXPECT_FALSE(story->is_order_exists(3));
  EXPECT_EQ(story->is_order_pending(3), (std::pair<bool, std::string>{false, ""}));
  EXPECT_EQ(story->get_quest_id_by_order_id(3), -1);
  EXPECT_FALSE(story->order_text(501));
  EXPECT_EQ(story->get_order_on_board_npc_text(501), "");
  EXPECT_FALSE(story->get_order_on_board_npc_icon(501));
  EXPECT_FALSE(story->get_npc_icon(501));
  EXPECT_EQ(story->get_npc_type_by_quest_id(501), "");
  EXPECT_EQ(story->get_npc_type_by_preset_id(7), "");
  EXPECT_EQ(story->get_order_slot_index(501), -1);
  EXPECT_FALSE(story->get_quest_id_by_preset_id(7));
  EXPECT_EQ(story->get_expected_quest_id_by_preset_id(7), -1);
  EXPECT_FALSE(story->is_order_exists_by_preset_id(7));
  EXPECT_FALSE(story->is_quest_in_slot_might_be_completed(0));
  EXPECT_FALSE(story->is_quest_by_preset_id_might_be_completed(7));
  EXPECT_THAT(story->get_started_npc_order_quests_list(), IsEmpty());
  EXPECT_THAT(story->get_list_npc_orders_on_board(), IsEmpty());
  EXPECT_FALSE(story->is_any_show_script_dialogs_started());
}

TEST_F(StoryQuestsTest, TheQuestReadingsAreNotGatedByTheSwitch) {
  host::StoryQuestRecord q = order_quest(501, 1, 7);
  host::StoryQuestGoal wheat;
  wheat.object_type = "barn";
  wheat.object_klass = "wheat";
  wheat.count = 3;
  // Copied from the wheat goal, so type and count are the same and only the missing object info
  // sets it apart. Of the three goals just wheat becomes an item: this one has no type id to give,
  // and the dialog goal is not an item to deliver.
  host::StoryQuestGoal unknown = wheat;
  unknown.object_klass = "no_such_item";
  host::StoryQuestGoal dialog;
  dialog.object_type = "dialog";
  dialog.object_klass = "dialog_501";
  q.goals = {wheat, unknown, dialog};
  q.reward_rolls = std::vector<host::StoryRewardRoll>{{"complete", {{"coins", 40}}}};
  add_quest(q);
  auto info = script::Table::make();
  info->set("type_id", script::Value(57));
  config.host.object_infos["wheat"] = script::Value(info);
  start();
  auto story = quests();
  const std::vector<StoryOrderItem> items = story->order_items(501);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].type_id, 57);
  EXPECT_EQ(items[0].count, 3);
  // The board's form: a list of {type id, count} and a map of rewards.
  const script::TableRef list = story->get_order_on_board_requires(501);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->length(), 1);
  // Script tables count from 1: entry 1 of the list is itself a table with the type id 57 at 1 and
  // the count 3 at 2.
  EXPECT_EQ(list->get(1).as_table()->get(1).as_number(), 57);
  EXPECT_EQ(list->get(1).as_table()->get(2).as_number(), 3);
  EXPECT_EQ(story->order_rewards(501), (std::map<std::string, double>{{"coins", 40}}));
  EXPECT_EQ(story->get_order_on_board_rewards(501)->get_number("coins"), 40);
  // The goal dialog_501 is there and still open, so the dialogs count as not shown. There is no
  // camera goal, and a missing goal counts as done.
  EXPECT_FALSE(story->is_start_dialogs_showed(501));
  EXPECT_TRUE(story->is_start_camera_showed(501));
  // A quest the host lacks: no items, no rewards, goals done.
  EXPECT_THAT(story->order_items(999), IsEmpty());
  // The two board forms differ for an unknown quest: the requirements are an empty list, the
  // rewards are no table at all.
  EXPECT_EQ(story->get_order_on_board_requires(999)->length(), 0);
  EXPECT_FALSE(story->get_order_on_board_rewards(999));
  EXPECT_TRUE(story->is_start_dialogs_showed(999));
}

TEST_F(StoryQuestsTest, TapsAndQuickAccessPressesOnlyLogWithTheSwitchSet) {
  start();
  run([](NpcOrderQuests& s) {
    s.on_npc_click("pemble");
    // With the switch set the quest list stays empty, so even position 0 has no entry. The text
    // "2" is taken as the number 2 and reported like one.
    s.on_npc_orders_button_pressed(script::Value(0));
    s.on_npc_orders_button_pressed(script::Value("2"));
  });
  EXPECT_THAT(lines("print [mora_npc_order_quests]"),
              ElementsAre("print [mora_npc_order_quests] on_npc_click pemble",
                          "print [mora_npc_order_quests] on_npc_orders_button_pressed: the list "
                          "has no entry 0",
                          "print [mora_npc_order_quests] on_npc_orders_button_pressed: the list "
                          "has no entry 2"));
  // This text is short enough to match the dialog line with focus as well, so it rules out either
  // way of opening the board.
  EXPECT_THAT(lines("story show_orders"), IsEmpty());
}

TEST_F(StoryQuestsTest, CompletingAQuestFiresTheEventBeforeTheRewardsFlyAndShowsTheMapUnlock) {
  host::StoryQuestRecord q = order_quest(501, 1, 7);
  q.active = true;
  q.reward_rolls =
      std::vector<host::StoryRewardRoll>{{"complete", {{"coins", 40}, {"map_piece_3", 1}}}};
  add_quest(q);
  auto unlock = script::Table::make();
  unlock->set("item_type", script::Value("unlock"));
  config.host.object_infos["map_piece_3"] = script::Value(unlock);
  config.host.story.orders_board = std::vector<double>{100, 200, 40, 60};
  start();
  // Completion is a scheduled command, and its effects follow over several ticks. That is why the
  // journal is read in two steps: after one tick the map room must not be open yet, and after
  // three more it must be.
  run([](NpcOrderQuests& s) { s.complete_quest(501, 12); });
  sim().tick();
  // The map room waits for the end of the reward drop.
  EXPECT_THAT(lines("story show_map_room_dialog"), IsEmpty());
  sim().ticks(3);
  const std::vector<std::string> seen = journal().lines();
  // Gives the position of the first line with this prefix, or -1 if there is none.
  auto at = [&](std::string_view prefix) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i].starts_with(prefix)) return static_cast<long>(i);
    }
    return -1L;
  };
  const long scheduled = at("schedule tolv_quest_complete_command 501");
  const long event = at("fire_quest_event :board_order_complete 1");
  const long registered = at("country_view.register_artifacts_list");
  const long dropped = at("country_view.show_artifacts_drop_on_screen");
  const long landed = at("country_view artifacts landed");
  const long update = at("story active_npc_order_quests_update");
  const long map = at("story show_map_room_dialog map_piece_3");
  // A missing line would be -1 and pass as the smaller side of a comparison. With the first
  // position known to be zero or more, the rising chain below also proves that every later line
  // exists.
  ASSERT_GE(scheduled, 0);
  EXPECT_LT(scheduled, event);
  EXPECT_LT(event, registered);
  EXPECT_LT(registered, dropped);
  EXPECT_LT(dropped, update);
  EXPECT_LT(update, landed);
  EXPECT_LT(landed, map);
  EXPECT_TRUE(seen[static_cast<std::size_t>(dropped)].ends_with(" 0"))
      << seen[static_cast<std::size_t>(dropped)];
  // The flag outlasts the map dialog and stays set until `reset_need_show_map` is called.
  EXPECT_TRUE(quests()->need_show_map());
  run([](NpcOrderQuests& s) { s.reset_need_show_map(); });
  EXPECT_FALSE(quests()->need_show_map());
}

TEST_F(StoryQuestsTest, AFailedOrMissingCompletionPaysNothing) {
  host::StoryQuestRecord q = order_quest(501, 1, 7);
  q.reward_rolls = std::vector<host::StoryRewardRoll>{{"complete", {{"coins", 40}}}};
  add_quest(q);
  // The simulated command reports failure, so 501 is scheduled but neither the event nor the
  // reward drop may follow. Quest 999 is not in the config and must not even be scheduled, which
  // leaves exactly one schedule line.
  config.host.commands["tolv_quest_complete_command"].result = sim::CommandOutcome::Result::fail;
  start();
  run([](NpcOrderQuests& s) {
    s.complete_quest(501, 12);
    s.complete_quest(999, 12);
  });
  sim().tick();
  EXPECT_THAT(lines("schedule tolv_quest_complete_command"),
              ElementsAre("schedule tolv_quest_complete_command 501"));
  EXPECT_THAT(lines("fire_quest_event :board_order_complete"), IsEmpty());
  EXPECT_THAT(lines("country_view"), IsEmpty());
  EXPECT_FALSE(quests()->need_show_map());
}

// --- The mechanic with the switch cleared ------------------------------------------------------

class StoryMechanicTest : public StoryQuestsTest {
 protected:
  // Only changes `config`, so it has to run before `start()`. Tests that reset `config` in a loop
  // call `SetUp` again, or the mechanic would be off in the next round.
  void SetUp() override { config.host.story.mechanic = true; }
};

TEST_F(StoryMechanicTest, TheLogListHoldsOrderQuestsByStateUpToTheNextLockedLevel) {
  // Player level 5 splits the quests: 504 needs exactly 5 and is open, 505 and 506 share the first
  // locked level 9 and both stay, and 507 at 11 is cut.
  config.host.player.level = 5;
  host::StoryQuestRecord done = order_quest(501, 2, 1);
  done.completed = true;
  host::StoryQuestRecord active = order_quest(502, 4, 2);
  active.active = true;
  // A state quest, active and of level 1. If such quests were listed, it would sort before 502
  // among the active ones.
  host::StoryQuestRecord state = order_quest(503, 1, 2);
  state.is_state_npc = true;
  state.active = true;
  add_quest(done);
  add_quest(active);
  add_quest(state);
  add_quest(order_quest(504, 5, 3));
  add_quest(order_quest(505, 9, 4));
  add_quest(order_quest(506, 9, 5));
  add_quest(order_quest(507, 11, 6));
  start();
  ASSERT_FALSE(quests()->off_mechanic());
  run([](NpcOrderQuests& s) { s.fill_quests(); });
  std::vector<std::pair<double, StoryLogState>> list;
  for (const StoryLogEntry& e : quests()->quests_list()) list.emplace_back(e.id, e.state);
  using S = StoryLogState;
  EXPECT_THAT(list, ElementsAre(std::pair{501.0, S::completed}, std::pair{502.0, S::active},
                                std::pair{504.0, S::open}, std::pair{505.0, S::locked_by_level},
                                std::pair{506.0, S::locked_by_level}));
}

TEST_F(StoryMechanicTest, QuickAccessPressesTakeThePositionFromZero) {
  host::StoryQuestRecord active = order_quest(502, 1, 2);
  active.active = true;
  add_quest(active);
  start();
  run([](NpcOrderQuests& s) {
    // With one quest in the list, 0 is the only valid position. 1 lies past the end, "x" is no
    // number and 0.5 is not whole; these three only log, which gives the three lines counted
    // below.
    s.on_npc_orders_button_pressed(script::Value(0));
    s.on_npc_orders_button_pressed(script::Value(1));
    s.on_npc_orders_button_pressed(script::Value("x"));
    s.on_npc_orders_button_pressed(script::Value(0.5));
  });
  EXPECT_THAT(lines("story show_orders_dialog_with_focus"),
              ElementsAre("story show_orders_dialog_with_focus -1 quest_quick_access_icon"));
  EXPECT_EQ(lines("print [mora_npc_order_quests] on_npc_orders_button_pressed").size(), 3u);
}

TEST_F(StoryMechanicTest, UpdateQuestsStoresTheActiveQuestsAndDropsTheOnesNoLongerListed) {
  host::StoryQuestRecord a = order_quest(501, 1, 7);
  a.active = true;
  // Track 0 is stored as track 1, checked below through `npc_track_id`.
  a.target_track = 0;
  a.hint = "Help me";
  a.pre_script = {{"pemble", "1"}};
  a.post_script = {{"pemble", "2"}};
  host::StoryQuestRecord b = order_quest(502, 1, 8);
  b.active = true;
  b.is_state_npc = true;
  // These closing lines are set so that their absence in the stored state quest shows they were
  // dropped.
  b.post_script = {{"pemble", "3"}};
  add_quest(a);
  add_quest(b);
  config.host.story.orders_board = std::vector<double>{0, 0, 10, 10};
  start();
  run([](NpcOrderQuests& s) { s.update_quests(); });
  const auto& stored = quests()->quests();
  ASSERT_EQ(stored.size(), 2u);
  const StoredStoryQuest& sa = stored.at(501);
  EXPECT_EQ(sa.preset_id, 7);
  EXPECT_EQ(sa.npc_track_id, 1);
  EXPECT_EQ(sa.bubble_text, "Help me");
  EXPECT_EQ(sa.order_text, "Quest 501");
  EXPECT_EQ(sa.post_script.size(), 1u);
  // A state quest keeps no closing lines.
  EXPECT_THAT(stored.at(502).post_script, IsEmpty());
  // One update that stores two quests leaves two change notices for the board in the journal.
  EXPECT_EQ(lines("story orders_board.on_object_data_changed").size(), 2u);

  // From here on the host no longer lists 501 as active. The next update has to remove it and keep
  // 502, so storing is a sync with the host's list and not just adding to it.
  host().sim_story().set_quest_state(501, false, true);
  run([](NpcOrderQuests& s) { s.update_quests(); });
  EXPECT_EQ(quests()->quests().size(), 1u);
  EXPECT_TRUE(quests()->quests().contains(502));
}

TEST_F(StoryMechanicTest, NoListFromTheHostChangesNothing) {
  host::StoryQuestRecord a = order_quest(501, 1, 7);
  a.active = true;
  add_quest(a);
  // No list at all is a different case from an empty list. Quest 501 is active in the config, yet
  // the three calls must pass without storing anything.
  config.host.story.no_active_list = true;
  config.host.story.no_all_list = true;
  start();
  run([](NpcOrderQuests& s) {
    s.update_quests();
    s.fill_quests();
    s.update_needing_quests();
  });
  EXPECT_THAT(quests()->quests(), IsEmpty());
  EXPECT_THAT(quests()->quests_list(), IsEmpty());
}

TEST_F(StoryMechanicTest, AFieldResetEmptiesTheStoredQuestsAndKeepsTheMapFlag) {
  host::StoryQuestRecord a = order_quest(501, 1, 7);
  a.active = true;
  a.reward_rolls = std::vector<host::StoryRewardRoll>{{"complete", {{"map_piece_3", 1}}}};
  add_quest(a);
  auto unlock = script::Table::make();
  unlock->set("item_type", script::Value("unlock"));
  config.host.object_infos["map_piece_3"] = script::Value(unlock);
  start();
  run([](NpcOrderQuests& s) {
    s.update_quests();
    s.complete_quest(501, 3);
  });
  // The flag depends on the scheduled completion command, so a tick comes first. The `ASSERT_TRUE`
  // then makes sure that the flag was set before the reset, as the last check would mean little
  // otherwise.
  sim().tick();
  ASSERT_TRUE(quests()->need_show_map());
  // The reset clears what belongs to the field: the stored quests, the dialog character and
  // running lines. The map flag is not part of that and survives.
  host().ui().dispatch([&] { layer().game().field.reset(); });
  EXPECT_THAT(quests()->quests(), IsEmpty());
  EXPECT_FALSE(quests()->npc_dialog());
  EXPECT_FALSE(quests()->is_any_show_script_dialogs_started());
  EXPECT_TRUE(quests()->need_show_map());
}

// A state quest that places pemble and his order quest with two intro lines
// (and a nameless one between them).
class StoryCharacterTest : public StoryMechanicTest {
 protected:
  void SetUp() override {
    // The base part turns the mechanic on; without it no quest would be stored and no character
    // placed.
    StoryMechanicTest::SetUp();
    host::StoryQuestRecord state;
    state.id = 601;
    state.active = true;
    state.is_state_npc = true;
    state.target_npc = "pemble";
    state.npc_pos = host::Point{12, 30};
    add_quest(state);
    host::StoryQuestRecord order = order_quest(602, 1, 7);
    order.active = true;
    host::StoryQuestGoal intro;
    // The class is "dialog_" plus the quest's id. While this goal is open, a tap plays the intro;
    // once it is completed, a tap opens the board.
    intro.object_klass = "dialog_602";
    order.goals = {intro};
    order.pre_script = {{"pemble", "1"}, {"", "x"}, {"pemble", "2"}};
    add_quest(order);
    auto info = script::Table::make();
    // This model name is what `placed()` searches for, while taps and the hand-over use the type
    // "pemble".
    info->set("model_path", script::Value("pemble_model"));
    config.host.object_infos["pemble"] = script::Value(info);
    config.host.npc.allow_start_new_npc = false;
    // The key ends in the character's type and the track number 1, the only track this setup
    // provides.
    config.host.npc.tracks["mora_npc_oder_track_pemble_1.xml"] =
        "<spline><point pos='-8;0;0' /><point pos='0;0;0' /></spline>";
  }
  bool placed() {
    return host().npc_world().field().find_interactive_object("pemble_model") != nullptr;
  }
};

TEST_F(StoryCharacterTest, AStateQuestPlacesItsCharacterWithTheOrderQuestsBubbleAndTap) {
  start();
  run([](NpcOrderQuests& s) { s.update_quests(); });
  // `update_quests` alone does not put the character on the field; that takes a tick.
  sim().tick();
  EXPECT_THAT(lines("npc pemble_model: show_bubble"),
              ElementsAre("npc pemble_model: show_bubble npc_bubble_exclamation"));
  // A tap before the intro hides the bubble and speaks the named lines, each
  // in a system dialog that waits for a tap.
  host().ui().dispatch([&] { host().npc_world().tap("pemble"); });
  // Each named line blocks until its button is pressed, so the two lines need two presses, with
  // ticks between them for the next dialog to appear.
  for (int line = 0; line < 2; ++line) {
    sim().ticks(2);
    EXPECT_TRUE(host().ui().press("scrn_btn")) << "line " << line;
  }
  sim().ticks(3);
  // Two requests for three entries: the nameless one asks for no string.
  EXPECT_THAT(lines("get_client_string npc_order_quest_602"),
              ElementsAre("get_client_string npc_order_quest_602_pre_script_1 -> ",
                          "get_client_string npc_order_quest_602_pre_script_2 -> "));
  EXPECT_EQ(lines("fire_quest_event dialog_602:complete 1").size(), 2u);
  EXPECT_FALSE(quests()->is_any_show_script_dialogs_started());
  // After the intro the tap opens the board on the quest's slot.
  host().sim_story().complete_goal(602, "dialog_602");
  host().ui().dispatch([&] { host().npc_world().tap("pemble"); });
  EXPECT_THAT(lines("story show_orders_dialog_with_focus"),
              ElementsAre("story show_orders_dialog_with_focus -1 quest_npc"));
}

TEST_F(StoryCharacterTest, ATrackThatIsNoTrackNumberPlacesTheCharacterOnTheFirstTrack) {
  struct Row {
    const char* name;
    double track;
    const char* line;
  };
  // Neither value can serve as an int: 1e300 is out of range, where a C++ cast would be undefined,
  // and 1.5 has a fraction. Both must be reported and replaced by 1.
  for (const Row& r : {
           Row{"1e300", 1e300,
               "print [mora_npc_order_quests] track 1e+300 is no whole number from -2147483648 to "
               "2147483647, taking 1"},
           Row{"a fraction", 1.5,
               "print [mora_npc_order_quests] track 1.5 is no whole number from -2147483648 to "
               "2147483647, taking 1"},
       }) {
    SCOPED_TRACE(r.name);
    // Each round starts from an empty config. The track is changed after `SetUp`, because `SetUp`
    // writes quest 601 anew, and before `start()`.
    config = {};
    SetUp();
    quest(601).target_track = r.track;
    start();
    run([](NpcOrderQuests& s) { s.update_quests(); });
    sim().tick();
    EXPECT_THAT(lines("print [mora_npc_order_quests] track"), ElementsAre(r.line));
    EXPECT_TRUE(placed());
  }
}

TEST_F(StoryCharacterTest, NothingIsPlacedWhileTheHostOrTheTutorialHoldsTheField) {
  struct Row {
    const char* name;
    void (*set)(sim::HostConfig&);
  } rows[] = {
      {"intro movie", [](sim::HostConfig& c) { c.tutorial.intro_movie_playing = true; }},
      {"progress window", [](sim::HostConfig& c) { c.tutorial.progress_window_visible = true; }},
      {"another player's farm", [](sim::HostConfig& c) { c.player.owner_id = "2002"; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    config = {};
    SetUp();
    r.set(config.host);
    start();
    run([](NpcOrderQuests& s) { s.update_quests(); });
    sim().ticks(2);
    EXPECT_FALSE(placed());
    // Only the placing is held back: both quests, 601 and 602, are stored all the same.
    EXPECT_EQ(quests()->quests().size(), 2u);
  }
}

TEST_F(StoryCharacterTest, AFieldResetEndsTheRunningLinesAndTheCharacterIsGone) {
  start();
  run([](NpcOrderQuests& s) { s.update_quests(); });
  sim().tick();
  ASSERT_TRUE(placed());
  host().ui().dispatch([&] { host().npc_world().tap("pemble"); });
  // The reset follows the tap without a tick between them, so the intro has begun but not one of
  // its lines has been requested yet.
  host().ui().dispatch([&] { layer().game().field.reset(); });
  sim().ticks(3);
  EXPECT_FALSE(placed());
  EXPECT_THAT(lines("get_client_string npc_order_quest_602"), IsEmpty());
  EXPECT_FALSE(quests()->is_any_show_script_dialogs_started());
  EXPECT_FALSE(quests()->get_npc_from_npc_order_persons("pemble"));
  // A tap on the gone character reaches nothing.
  const std::size_t clicks = lines("print [mora_npc_order_quests] on_npc_click").size();
  host().ui().dispatch([&] { host().npc_world().tap("pemble"); });
  EXPECT_EQ(lines("print [mora_npc_order_quests] on_npc_click").size(), clicks);
}

TEST_F(StoryCharacterTest, TheHandOverGivesTheRegisteredCharacterOnce) {
  start();
  run([](NpcOrderQuests& s) { s.update_quests(); });
  sim().tick();
  auto npc = quests()->get_npc_from_npc_order_persons("pemble");
  ASSERT_TRUE(npc);
  EXPECT_EQ(npc->npc_type(), "pemble");
  // The first call takes the character out of the register, so a second call for the same type
  // finds nothing, just as for a type that was not registered.
  EXPECT_FALSE(quests()->get_npc_from_npc_order_persons("pemble"));
  EXPECT_FALSE(quests()->get_npc_from_npc_order_persons("garrow"));
}

}  // namespace
}  // namespace moravale::quests
