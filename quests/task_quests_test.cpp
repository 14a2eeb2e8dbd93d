/*
 * Drives the task quests against a simulated host and judges them by the list they build, the
 * journal of host calls, and the characters and dialogs the simulation shows. A test first writes
 * quest records, tracks and object infos into `config`, then calls begin() to start the layer on
 * them; changes after that go through the running host, by record() or host_config(). The list
 * stays empty until update_quests() runs, so tests call it before they read the list or tap a
 * character. Time moves only by sim().ticks(), which script threads and command answers need to
 * get further. The hand-in tests build on the same fixture with one finished quest and a tap that
 * opens its reward dialog.
 */
#include "quests/task_quests.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quests/npc_persons.h"
#include "quests/task_goals.h"
#include "sim/npc_world.h"
#include "sim/quests/quests_host.h"
#include "sim/ui.h"
#include "testing/sim_layer_test.h"

namespace moravale::quests {
namespace {

using script::Table;
using script::TableRef;
using script::Value;
using services::GarrowState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr const char* kTrack = "<spline><point pos='0;0;0' /><point pos='2;0;0' /></spline>";

// A done goal stands at 2 of 2 and an open one at 0 of 2. The "{0}" in the description is a
// placeholder that the goal's description function fills; a level goal with count 7 puts 7 there.
host::QuestGoal goal(bool completed, std::string icon = "", std::string klass = "") {
  host::QuestGoal g;
  g.completed = completed;
  g.progress = completed ? 2 : 0;
  g.count = 2;
  g.icon_path = std::move(icon);
  g.object_klass = std::move(klass);
  g.description = "Goal {0}";
  return g;
}

// The flag and the goals together decide the state a quest gets: inactive means on offer, active
// with its goals done means ready to hand in, active with an open goal means in progress. The id
// stays unset here because add() writes it.
host::NpcOrderQuest quest(std::string npc, bool active, std::vector<host::QuestGoal> goals = {}) {
  host::NpcOrderQuest q;
  q.target_npc = std::move(npc);
  q.active = active;
  q.goals = std::move(goals);
  q.name = "Task";
  q.description = "Help me";
  return q;
}

// A dialog module that only takes its parameters, so a test can act as the
// dialog: its buttons are the functions written into its environment.
script::Value recording_dialog(script::ModuleLoad&) { return Value(); }

class TaskQuestsTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // Only these three types have an object info. The tests rely on "roswyn" and "nobody" having
    // none, so adding them here would change what those tests prove.
    for (const char* type : {"pemble", "garrow", "zimba"}) {
      auto info = Table::make();
      info->set("model_path", Value(std::string(type) + "_model"));
      config.host.object_infos[type] = Value(info);
    }
    // The number in the file name is the track number: place() passes 1 and the state quests set
    // `target_track` to 1. The advisor "garrow" gets no track, as no test places him.
    for (const char* file :
         {"mora_npc_oder_track_pemble_1.xml", "mora_npc_oder_track_zimba_1.xml"}) {
      config.host.npc.tracks[file] = kTrack;
    }
  }
  // Call this after the config is filled. The two dialog modules are replaced by one that does
  // nothing, so what the quests write into a dialog's environment stays there for a test to read
  // or call.
  void begin(bool with_dialogs = true) {
    start();
    if (with_dialogs) {
      // Modules are registered without the ".lua" ending and the bundle maps the file name with
      // the ending to them. The quests open dialogs by the name with ".lua", while newest()
      // compares the name without it.
      for (const char* module : {"ui_npc_task_guide", "ui_npc_task_reward_dialog"}) {
        host().scripting().bundle_modules().register_module(module, recording_dialog);
        host().bundle().add(std::string(module) + ".lua", module);
      }
    }
    quests_ = std::dynamic_pointer_cast<NpcOrderNewQuests>(layer().game().npc_order_new_quests);
    ASSERT_NE(quests_, nullptr);
    persons_ = npc_order_persons(layer());
  }
  // The id argument overrides any id in the quest, so record key and id agree. Pass `listed` as
  // false for a daily quest, which the test then puts into the `daily` list itself; otherwise the
  // quest would stand in both lists.
  void add(double id, host::NpcOrderQuest q, bool listed = true) {
    q.id = id;
    config.host.quests.records[id] = std::move(q);
    if (listed) config.host.quests.list.push_back(id);
  }
  // Changes a quest in the running host. The sorted list does not follow by itself: a change to
  // `completed`, for example, shows only after the next update_quests().
  host::NpcOrderQuest& record(double id) { return host().task_quests().change(id); }
  NpcOrderNewQuests& quests() { return *quests_; }
  NpcOrderPersons& persons() { return *persons_; }
  std::vector<double> ids() {
    std::vector<double> out;
    for (const auto& item : quests().sorted_quests()) out.push_back(item.id);
    return out;
  }
  // Places the character of `type`, as a state quest of an earlier update would.
  void place(const char* type) {
    ASSERT_NE(persons().show_npc(type, "", 1), nullptr);
    sim().ticks(40);
  }
  sim::SimNpcObject* npc(const char* type) { return host().npc_world().find_npc(type); }
  // Walks the open dialogs to the end, so the last match in the host's order wins. Null means that
  // no such dialog is open, which several tests use as their check.
  std::shared_ptr<sim::SimDialog> newest(std::string_view module) {
    std::shared_ptr<sim::SimDialog> found;
    for (const auto& d : host().ui().open_dialogs()) {
      if (d->module() == module) found = d;
    }
    return found;
  }
  // Acts as a press of a dialog's button: it fetches the function the quests stored under that
  // name and runs it through the host's UI dispatch. A missing dialog or function fails the test
  // with the name instead of calling nothing.
  void call(const std::shared_ptr<sim::SimDialog>& dialog, const char* name) {
    ASSERT_NE(dialog, nullptr);
    const script::Function fn = dialog->scripting_object().get(name).as_function();
    ASSERT_TRUE(static_cast<bool>(fn)) << name;
    host().ui().dispatch([&] { fn(); });
  }

 private:
  std::shared_ptr<NpcOrderNewQuests> quests_;
  std::shared_ptr<NpcOrderPersons> persons_;
};

TEST_F(TaskQuestsTest, StatesAndSortOrder) {
  // Makes a quest in progress whose "user"/"level" prerequisite carries n. That prerequisite is
  // where the list item's level comes from; a quest without one gets -1.
  auto level = [](double n) {
    host::NpcOrderQuest q = quest("zimba", true, {goal(false)});
    q.prerequisites.push_back({"user", "level", n});
    return q;
  };
  add(1, quest("zimba", true, {goal(false)}));   // in progress: 6
  add(2, quest("garrow", false));                // advisor on offer: 2
  add(3, quest("zimba", true, {goal(true)}));    // done: 3
  add(4, level(5));                              // in progress, level 5
  add(5, quest("garrow", true, {goal(false)}));  // advisor in progress: 5
  add(6, quest("pemble", false));                // on offer: 4
  add(7, quest("garrow", true, {goal(true)}));   // advisor done: 1
  begin();
  EXPECT_TRUE(quests().check_no_available_quests());
  EXPECT_FALSE(quests().get_first_quest());
  quests().update_quests();
  // The trailing numbers above are the states' ranks, 1 to 6. Quests 1 and 4 share rank 6 and the
  // same sort order, so the level decides: -1 for quest 1 comes before 5 for quest 4.
  EXPECT_THAT(ids(), ElementsAre(7, 2, 3, 6, 5, 1, 4));
  EXPECT_TRUE(quests().check_garrow_quest_completed());
  EXPECT_FALSE(quests().check_no_available_quests());
  EXPECT_EQ(quests().get_quest(4)->level, 5);
  EXPECT_EQ(quests().get_quest(1)->level, -1);
  EXPECT_EQ(quests().get_quest_target_npc_icon(6), "npc_tasks_pemble_icon");
  EXPECT_EQ(quests().get_quest_target_npc_icon(99), std::nullopt);
  // Each first state answers its own check.
  struct Row {
    double first;
    bool (NpcOrderNewQuests::*check)();
  };
  // The rows depend on their order, as each pass completes the quest at the front and the next
  // state moves up: 7 goes and 2 leads, then 3, 6, 5 and at last 1. Quest 7's own state was
  // checked before the loop.
  for (const Row& row : {Row{2, &NpcOrderNewQuests::check_can_garrow_take_quest},
                         Row{3, &NpcOrderNewQuests::check_npc_quest_completed},
                         Row{6, &NpcOrderNewQuests::check_can_npc_take_quest},
                         Row{5, &NpcOrderNewQuests::check_garrow_quest_in_progress},
                         Row{1, &NpcOrderNewQuests::check_npc_quest_in_progress}}) {
    record(quests().sorted_quests().front().id).completed = true;
    quests().update_quests();
    ASSERT_EQ(quests().sorted_quests().front().id, row.first);
    EXPECT_TRUE((quests().*row.check)()) << row.first;
  }
}

TEST_F(TaskQuestsTest, WithinAStateBySortOrderThenLevel) {
  // Negative, fractional and large sort orders, levels that differ only above
  // their lowest byte (256, 300), and ties broken by the level alone.
  struct Row {
    double id;
    double sort_order;
    std::optional<double> level;
  };
  // Sorted by hand: -2 gives 15 (level -1) then 12 (level 5), -0.5 gives 18, 0.5 gives 16 (level
  // 2) then 13 (level 300), 3 gives 11 (level -1) then 17 (level 256), and 1e9 gives 14. The rows
  // stand in another order, so a list left as it came would fail.
  const Row rows[] = {{11, 3, std::nullopt},  {12, -2, 5},  {13, 0.5, 300}, {14, 1e9, std::nullopt},
                      {15, -2, std::nullopt}, {16, 0.5, 2}, {17, 3, 256},   {18, -0.5, 1000}};
  for (const Row& row : rows) {
    host::NpcOrderQuest q = quest("zimba", true, {goal(false)});
    q.sort_order = row.sort_order;
    if (row.level) q.prerequisites.push_back({"user", "level", *row.level});
    add(row.id, std::move(q));
  }
  // Another state comes first whatever its sort order.
  host::NpcOrderQuest advisor = quest("garrow", true, {goal(true)});
  // Larger than all sort orders but one, and still first, because the state is compared before the
  // sort order.
  advisor.sort_order = 1e6;
  add(19, std::move(advisor));
  begin();
  quests().update_quests();
  EXPECT_THAT(ids(), ElementsAre(19, 15, 12, 18, 16, 13, 11, 17, 14));
  // A rebuild over the same quests gives the same list.
  quests().update_quests();
  EXPECT_THAT(ids(), ElementsAre(19, 15, 12, 18, 16, 13, 11, 17, 14));
}

TEST_F(TaskQuestsTest, UnlistedQuestsLeaveTheirCharacterAlone) {
  host::NpcOrderQuest done = quest("pemble", true, {goal(true)});
  done.completed = true;
  host::NpcOrderQuest locked = quest("zimba", false);
  // Failed requirements keep an inactive quest off the list, just as `completed` does for the
  // quest above. Both characters are placed before the update, so a missing effect means that the
  // quests left them alone and not that nobody was there.
  locked.check_reuieres = false;
  add(1, done);
  add(2, locked);
  config.host.quests.list.push_back(3);  // no record
  begin();
  place("pemble");
  place("zimba");
  quests().update_quests();
  EXPECT_THAT(ids(), IsEmpty());
  EXPECT_EQ(npc("pemble")->fx(), std::nullopt);
  EXPECT_EQ(npc("zimba")->fx(), std::nullopt);
}

TEST_F(TaskQuestsTest, QuestsWithoutSocialFeaturesFlipBetweenStartAndReject) {
  host::NpcOrderQuest q = quest("pemble", false);
  q.not_available_by_not_using_social_mechanics = true;
  add(1, q);
  begin();
  place("pemble");
  // Each update makes one move. The first finds the quest inactive and starts it, the second finds
  // it active and rejects it, and in neither case does it reach the list or its character.
  quests().update_quests();
  quests().update_quests();
  EXPECT_THAT(lines("quests_processor."), ElementsAre("quests_processor.start_quest_by_id 1",
                                                      "quests_processor.reject_quest_by_id 1"));
  EXPECT_THAT(ids(), IsEmpty());
  EXPECT_EQ(npc("pemble")->fx(), std::nullopt);
}

TEST_F(TaskQuestsTest, StateQuestsPlaceTheirCharacter) {
  // One quest fits and each of the others fails for a reason of its own: "zimba" has no position,
  // "roswyn" has no object info, and "garrow" is left out although he has both. State quests only
  // place characters, so the list stays empty even though all four are active.
  auto state = [](const char* npc, bool pos, const char* text) {
    host::NpcOrderQuest q = quest(npc, true);
    q.is_state_npc = true;
    if (pos) q.npc_pos = std::array<double, 3>{1, 2, 0};
    q.description = text;
    q.target_track = 1;
    return q;
  };
  add(1, state("pemble", true, "Hello there"));
  add(2, state("zimba", false, "Unplaced"));
  add(3, state("roswyn", true, "No such object type"));
  add(4, state("garrow", true, "The advisor is his own object"));
  begin();
  quests().update_quests();
  EXPECT_THAT(ids(), IsEmpty());
  EXPECT_TRUE(persons().is_npc_used("pemble"));
  EXPECT_EQ(npc("pemble")->text_bubble(), "Hello there");
  EXPECT_FALSE(persons().is_npc_used("zimba"));
  EXPECT_FALSE(persons().is_npc_used("roswyn"));
  EXPECT_FALSE(persons().is_npc_used("garrow"));
  // Placed once; the bubble comes back only when it is gone.
  sim().ticks(40);
  persons().hide_npc_bubble("pemble");
  quests().update_quests();
  EXPECT_EQ(npc("pemble")->text_bubble(), "Hello there");
  // The second update restores the bubble on the character already standing there; a count of 2
  // would mean that it had been placed again.
  EXPECT_THAT(host().npc_world().field().npcs(), SizeIs(1));
}

TEST_F(TaskQuestsTest, DailyChoice) {
  struct Daily {
    double id;
    bool by_time;
    bool done;
    double end;
  };
  struct Row {
    const char* name;
    std::vector<Daily> dailies;
    double chosen;
  };
  // A later daily replaces the one held when it is done and ends earlier: 12 ends at 500, before
  // 900. In the other two rows the same pair, 11 and 13, comes in both orders and the first one
  // stays, so the order of the host's daily list matters.
  const Row rows[] = {
      {"done and earlier beats running", {{11, true, false, 900}, {12, false, true, 500}}, 12},
      {"running first stays before a later done",
       {{11, true, false, 500}, {13, false, true, 900}},
       11},
      {"done first stays before running", {{13, false, true, 900}, {11, true, false, 500}}, 13},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row needs a fresh world. Clearing the config also drops what the fixture put there, so
    // SetUp() has to run again before quests are added.
    config = {};
    SetUp();
    for (const Daily& d : row.dailies) {
      host::NpcOrderQuest q = quest("zimba", true, {goal(d.done)});
      q.is_active_by_time = d.by_time;
      q.end_date_time = d.end;
      add(d.id, q, false);
      config.host.quests.daily.push_back(d.id);
    }
    begin();
    quests().update_quests();
    ASSERT_THAT(quests().sorted_quests(), SizeIs(1));
    const auto& item = quests().sorted_quests().front();
    EXPECT_EQ(item.id, row.chosen);
    EXPECT_TRUE(item.daily);
    // A daily carries no state, which is why the no-quests check still answers true with one item
    // in the list.
    EXPECT_EQ(item.state, GarrowState::none);
    EXPECT_TRUE(quests().check_no_available_quests());
  }
}

TEST_F(TaskQuestsTest, EffectsAndTapsByState) {
  add(1, quest("pemble", false));
  // The finished goal comes first on purpose: the effect must show the first goal not yet done,
  // hence "wheat_bubble_icon" and nothing made from "x".
  add(2, quest("zimba", true, {goal(true, "x"), goal(false, "wheat")}));
  begin();
  place("pemble");
  place("zimba");
  persons().show_npc_bubble("zimba", "", "Hi");
  quests().update_quests();
  EXPECT_EQ(npc("pemble")->fx(), "ready_assistance_fx");
  EXPECT_TRUE(persons().can_take_quest("pemble"));
  EXPECT_EQ(npc("zimba")->fx(), "npc_fx");
  EXPECT_EQ(npc("zimba")->fx_skin(), "geom-Trecker_for_building_shell-skin1 wheat_bubble_icon");
  EXPECT_FALSE(npc("zimba")->is_bubble_show());
  // The in-progress tap opens the guide on the task.
  journal().clear();
  host().npc_world().tap("zimba");
  auto guide = newest("ui_npc_task_guide");
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->scripting_object().get("quest_id").as_number(), 2);
  // A task on offer: the tap takes it; the guide opens at once without a
  // pre-script (once the guide is gone, as a modal would be).
  guide->end_dialog();
  sim().ticks(2);
  journal().clear();
  host().npc_world().tap("pemble");
  EXPECT_TRUE(journal().contains("quests_processor.start_quest_by_id 1"));
  EXPECT_FALSE(persons().can_take_quest("pemble"));
  EXPECT_EQ(quests().get_quest(1)->state, GarrowState::npc_quest_in_progress);
  EXPECT_EQ(newest("ui_npc_task_guide")->scripting_object().get("quest_id").as_number(), 1);
}

TEST_F(TaskQuestsTest, AnOfferedTaskShadowsLaterTasksOfItsCharacter) {
  add(1, quest("pemble", false));
  add(2, quest("pemble", true, {goal(false, "wheat")}));
  begin();
  place("pemble");
  // An offer ranks before a task in progress, so quest 1 claims the character first. Had quest 2
  // been applied after it, the effect would be "npc_fx" with the wheat skin.
  quests().update_quests();
  EXPECT_EQ(npc("pemble")->fx(), "ready_assistance_fx");
  EXPECT_EQ(npc("pemble")->fx_skin(), std::nullopt);
}

TEST_F(TaskQuestsTest, TakingIsOnceAndOnlyOnOffer) {
  host::NpcOrderQuest q = quest("pemble", false);
  // The spoken line holds the first take open, since the guide comes only after it. The repeated
  // call for quest 1 therefore arrives while that take is still running and must not start the
  // quest twice.
  q.pre_script = std::vector<host::QuestScriptLine>{{"pemble", "1"}};
  add(1, q);
  add(2, quest("zimba", true, {goal(false)}));
  begin();
  quests().update_quests();
  quests().take_quest(2);  // in progress: nothing to take
  quests().take_quest(99);
  quests().take_quest(1);
  quests().take_quest(1);
  EXPECT_THAT(lines("quests_processor.start_quest_by_id"),
              ElementsAre("quests_processor.start_quest_by_id 1"));
}

TEST_F(TaskQuestsTest, QuestsGoneSinceTheListWasBuilt) {
  add(1, quest("pemble", false));
  add(2, quest("zimba", true, {goal(true)}));
  begin();
  quests().update_quests();
  // The sorted list still names both quests while the host no longer knows them. Both flows must
  // look the record up again, do nothing with it, and leave a rebuilt, empty list.
  host().host_config().quests.records.clear();
  quests().take_quest(1);
  quests().show_complete_quest_dialog(2);
  EXPECT_THAT(lines("quests_processor.start_quest_by_id"), IsEmpty());
  EXPECT_THAT(lines("create ui_npc_task_reward_dialog"), IsEmpty());
  EXPECT_THAT(ids(), IsEmpty());
}

TEST_F(TaskQuestsTest, ScriptLinesSkipWhatCannotBeSpokenAndEndWithTheGuide) {
  host::NpcOrderQuest q = quest("pemble", false);
  // The first two lines have an empty or absent speaker, the third a speaker without object info.
  // These are logged or passed over and do not end the script, so the fourth line is still spoken
  // and the guide still follows.
  q.pre_script = std::vector<host::QuestScriptLine>{
      {"", "0"}, {std::nullopt, "1"}, {"nobody", "2"}, {"pemble", "3"}};
  add(1, q);
  begin();
  quests().update_quests();
  quests().take_quest(1);
  EXPECT_EQ(newest("ui_npc_task_guide"), nullptr);
  // Only the speaker's line is shown, and it waits for its tap.
  sim().ticks(3);
  EXPECT_EQ(newest("ui_npc_task_guide"), nullptr);
  EXPECT_TRUE(host().ui().press("scrn_btn"));
  sim().ticks(3);
  EXPECT_TRUE(journal().contains("scene_view.force_update"));
  EXPECT_TRUE(journal().contains("print not found object info for npc nobody"));
  EXPECT_TRUE(
      journal().contains("print [mora_npc_order_new_quests] quest 1 line 1 without speaker"));
  EXPECT_NE(newest("ui_npc_task_guide"), nullptr);
}

// The reward dialog's take button, and every way the hand-in can fail.
class HandInTest : public TaskQuestsTest {
 protected:
  // Runs the base setup first, as this override would otherwise replace it and leave no object
  // infos or tracks. Of the rewards only coins can show: the zero "exp" is dropped and the second
  // roll is not used, which is why the dialog gets one present.
  void SetUp() override {
    TaskQuestsTest::SetUp();
    host::NpcOrderQuest q = quest("pemble", true, {goal(true)});
    q.complete_rolls = std::vector<std::vector<host::QuestRewardItem>>{
        {{"coins", 50}, {"exp", 0}, {"coins", 60}}, {{"gold", 9}}};
    add(1, q);
  }
  // The order matters: the character must stand there before the update gives it "ready_fx" and
  // its tap, and the tap then opens the reward dialog, or tries to when that dialog cannot be
  // made.
  void ready(bool with_dialogs = true) {
    begin(with_dialogs);
    place("pemble");
    quests().update_quests();
    ASSERT_EQ(npc("pemble")->fx(), "ready_fx");
    host().npc_world().tap("pemble");
  }
};

TEST_F(HandInTest, TakeCompletesFliesAndRebuilds) {
  ready();
  EXPECT_EQ(npc("pemble")->fx(), std::nullopt);
  auto dialog = newest("ui_npc_task_reward_dialog");
  ASSERT_NE(dialog, nullptr);
  const TableRef info = dialog->scripting_object().get("info").as_table();
  EXPECT_EQ(info->get_string("npc_type"), "pemble");
  EXPECT_EQ(info->get_table("presents")->length(), 1);
  // A second tap on the character while the dialog stands does nothing.
  host().npc_world().tap("pemble");
  EXPECT_THAT(lines("create ui_npc_task_reward_dialog"), SizeIs(1));
  journal().clear();
  call(dialog, "take_reward_btn_action");
  // A second press before the command has answered must not hand the quest in again; below, one
  // scheduled command and one flight of rewards are expected.
  call(dialog, "take_reward_btn_action");
  dialog->end_dialog();
  sim().ticks(3);
  EXPECT_THAT(lines("schedule quest_complete_command"), SizeIs(1));
  EXPECT_THAT(lines("country_view.show_artifacts_drop_on_screen"), SizeIs(1));
  EXPECT_THAT(quests().sorted_quests(), IsEmpty());
  EXPECT_FALSE(quests().hand_in_running(1));
  EXPECT_TRUE(host().config().host.quests.records.at(1).completed);
  // No post-script: the guide would open on an empty list, so the advisor's
  // no-tasks line comes instead.
  EXPECT_EQ(newest("ui_npc_task_guide"), nullptr);
}

TEST_F(HandInTest, FailedHandInOffersItAgain) {
  enum class Close { take, without_take, no_dialog };
  struct Row {
    const char* name;
    // A plain function pointer, so the lambdas in the rows capture nothing and reach the config
    // through their parameter.
    void (*arrange)(sim::SimConfig&);
    Close close;
  };
  const Row rows[] = {
      {"no command", [](sim::SimConfig& c) { c.host.quests.no_complete_command.insert(1); },
       Close::take},
      {"server refuses",
       [](sim::SimConfig& c) {
         c.host.commands["quest_complete_command"].result = sim::CommandOutcome::Result::fail;
       },
       Close::take},
      {"dialog gone without take", [](sim::SimConfig&) {}, Close::without_take},
      {"dialog not made",
       [](sim::SimConfig& c) { c.host.uncreatable_dialogs.insert("ui_npc_task_reward_dialog"); },
       Close::no_dialog},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    // Has to stand between SetUp(), which follows the clearing of the config, and ready(), which
    // starts the layer on it.
    row.arrange(config);
    ready();
    if (row.close != Close::no_dialog) {
      auto dialog = newest("ui_npc_task_reward_dialog");
      call(dialog, row.close == Close::take ? "take_reward_btn_action" : "reward_not_taken_action");
      dialog->end_dialog();
    }
    sim().ticks(3);
    EXPECT_THAT(lines("country_view.show_artifacts_drop_on_screen"), IsEmpty());
    EXPECT_TRUE(journal().contains("print [mora_npc_order_new_quests] quest 1 was not handed in"));
    EXPECT_NE(newest("ui_message_box"), nullptr);
    EXPECT_FALSE(quests().hand_in_running(1));
    EXPECT_EQ(quests().get_quest(1)->state, GarrowState::npc_quest_completed);
    EXPECT_EQ(npc("pemble")->fx(), "ready_fx");
    // Offered again: the next tap opens a new hand-in.
    EXPECT_TRUE(static_cast<bool>(persons().get_click_callback("pemble")));
    newest("ui_message_box")->end_dialog();
    host().npc_world().tap("pemble");
    // Counts the attempts to create the dialog, the first tap's and this one's, so the row whose
    // dialog cannot be made reaches 2 as well.
    EXPECT_THAT(lines("create ui_npc_task_reward_dialog.lua on"), SizeIs(2));
  }
}

TEST_F(HandInTest, RewardsFlyFromTheButtonOrTheScreenCentre) {
  ready();
  auto dialog = newest("ui_npc_task_reward_dialog");
  call(dialog, "take_reward_btn_action");
  // Closing the dialog before the ticks means that the take button no longer exists when the
  // command's answer starts the flight.
  dialog->end_dialog();
  sim().ticks(3);
  ASSERT_THAT(lines("country_view.show_artifacts_drop_on_screen"), SizeIs(1));
  // The flight starts at the top desktop's centre once the button is gone.
  const auto top = host().framework().windows().top_desktop()->rect();
  ASSERT_TRUE(top);
  const std::string centre =
      script::number_to_text(top->center().x) + "," + script::number_to_text(top->center().y);
  EXPECT_NE(lines("country_view.show_artifacts_drop_on_screen").front().find(centre),
            std::string::npos)
      << lines("country_view.show_artifacts_drop_on_screen").front();
}

TEST_F(TaskQuestsTest, RewardsTakeTheFirstCompleteRoll) {
  host::NpcOrderQuest q = quest("pemble", true);
  q.complete_rolls = std::vector<std::vector<host::QuestRewardItem>>{
      {{"coins", 50}, {"exp", 0}, {"coins", 60}, {"wheat", 3}}, {{"gold", 9}}};
  add(1, q);
  add(2, quest("pemble", true));
  begin();
  const auto rewards = quests().get_quest_rewards(1);
  ASSERT_TRUE(rewards);
  // A type named twice keeps its last quantity, so coins are 60 and not 110. "exp" falls out with
  // 0 and gold belongs to the second roll. No update_quests() ran, so the rewards come from the
  // host's record and not from the sorted list.
  EXPECT_EQ(*rewards, (std::map<std::string, double>{{"coins", 60}, {"wheat", 3}}));
  EXPECT_EQ(quests().get_quest_rewards(2), std::nullopt);
  EXPECT_EQ(quests().get_quest_rewards_dialog_info(std::nullopt)->length(), 0);
}

TEST_F(TaskQuestsTest, GoalImages) {
  begin();
  struct Row {
    const char* name;
    host::QuestGoal goal;
    bool bubble;
    std::string image;
  };
  host::QuestGoal board;
  board.object_action = "board_order_start";
  host::QuestGoal klass;
  klass.object_klass = "pemble";
  auto info = Table::make();
  // This table replaces the one from SetUp() for "pemble", whose `model_path` is not needed here.
  // The shop image is used as it stands, while an icon or a bare class name gets an ending added.
  info->set("shop_image_path", Value("pemble_shop"));
  host().host_config().object_infos["pemble"] = Value(info);
  host::QuestGoal unknown;
  unknown.object_klass = "bridge";
  const Row rows[] = {
      {"icon, bubble", goal(false, "wheat"), true, "wheat_bubble_icon"},
      {"icon", goal(false, "wheat"), false, "wheat_icon"},
      {"daily action, bubble", board, true, "orders_board_icon"},
      {"daily action", board, false, "orders_board_icon"},
      {"class with a shop image", klass, true, "pemble_shop"},
      {"class without object info", unknown, false, "bridge_icon"},
      {"nothing", host::QuestGoal{}, true, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(get_quest_goal_image_path(layer(), &row.goal, row.bubble), row.image) << row.name;
  }
  EXPECT_EQ(get_quest_goal_image_path(layer(), nullptr, true), "");
  host::QuestGoal level;
  level.object_klass = "level";
  level.count = 7;
  level.description = "Reach level {0}";
  EXPECT_EQ(get_quest_goal_description(layer(), &level), "Reach level 7");
}

TEST_F(TaskQuestsTest, GoButtons) {
  begin();
  struct Row {
    const char* type;
    const char* klass;
    std::optional<double> room;
    bool go;
  };
  // A field goal needs a class to go to, a room goal counts only for room 0, and a user goal gets
  // the button just for certain classes, "level" not being one of them.
  const Row rows[] = {
      {"field", "wheat", std::nullopt, true},
      {"field", "", std::nullopt, false},
      {"room", "cluster", 0, true},
      {"room", "cluster", 1, false},
      {"event", "", std::nullopt, true},
      {"user", "promo_chest", std::nullopt, true},
      {"user", "neighborhood_in", std::nullopt, true},
      {"user", "level", std::nullopt, false},
  };
  for (const Row& row : rows) {
    host::QuestGoal g;
    g.object_type = row.type;
    g.object_klass = row.klass;
    g.room_id = row.room;
    EXPECT_EQ(quests().is_show_go_button_for_goal(g), row.go) << row.type << " " << row.klass;
  }
  // A promo chest goal keeps its button while no chest stands; it does nothing.
  host::QuestGoal chest;
  chest.object_klass = "promo_chest";
  journal().clear();
  quests().go_button_action_for_goal(chest, nullptr);
  EXPECT_THAT(lines("mora_utils"), IsEmpty());
}

TEST_F(TaskQuestsTest, TrainGoalGoesToThePlatformOrItsSite) {
  begin();
  host::QuestGoal train;
  train.object_klass = "train";
  // Only the building site stands in the territory, with no platform, so the action has to fall
  // back to scrolling to the site.
  auto site = Table::make();
  site->set("type_name", Value("platform_buildsite"));
  site->set("name", Value("platform_buildsite"));
  site->set("real_state", Value(2));
  host().host_config().territory.objects.push_back(Value(site));
  quests().go_button_action_for_goal(train, nullptr);
  EXPECT_TRUE(journal().contains("scene_view.scroll_to_object platform_buildsite"));
}

TEST_F(TaskQuestsTest, SkipDailyGoalForGold) {
  struct Row {
    double gold;
    bool unlocked;
  };
  // The price is 10, so the rows lie just below, on and just above it: 9 leaves the goal locked,
  // while exactly 10 is enough. Position 0 is the first goal.
  for (const Row& row : {Row{9, false}, Row{10, true}, Row{11, true}}) {
    SCOPED_TRACE(row.gold);
    config = {};
    SetUp();
    add(1, quest("zimba", true, {goal(false)}), false);
    config.host.quests.daily.push_back(1);
    config.host.rewards["gold"] = row.gold;
    begin();
    quests().skip_button_action_for_goal(1, 0, 10);
    EXPECT_EQ(journal().contains("quests_processor.unlock_goal 1 0"), row.unlocked);
    EXPECT_EQ(host().config().host.quests.records.at(1).goals[0].completed, row.unlocked);
  }
}

TEST_F(TaskQuestsTest, ViewListPutsTheDailyFirstWithItsTimeLeft) {
  host::QuestGoal skip = goal(false);
  skip.unlock_cost = "10";
  host::NpcOrderQuest daily = quest("zimba", true, {skip});
  daily.is_active_by_time = true;
  add(1, quest("pemble", false));
  add(2, daily, false);
  config.host.quests.daily.push_back(2);
  begin();
  const double now = host().native().get_server_time_sec();
  // Set after begin() because it is measured from the running host's server time. With 100 seconds
  // left the view item carries the end time; moved to `now` below, nothing is left and the key is
  // absent.
  record(2).end_date_time = now + 100;
  quests().update_quests();
  TableRef list = quests().get_quests_dialog_info(nullptr);
  ASSERT_EQ(list->length(), 2);
  // Script tables count from 1, so this is the first item. It is the daily, although the other
  // quest is on offer.
  TableRef first = list->get(1).as_table();
  EXPECT_EQ(first->get_number("quest_id"), 2);
  EXPECT_EQ(first->get_number("end_time"), now + 100);
  TableRef g = first->get_table("tasks")->get(1).as_table();
  EXPECT_EQ(g->get_string("skip_price"), "10");
  EXPECT_TRUE(static_cast<bool>(g->get_function("skip_button_action")));
  // The goal's class is an empty string, and the view item leaves the key out instead of storing
  // the empty text.
  EXPECT_FALSE(g->has("object_klass"));
  // Run out with goals not done: the list is rebuilt, and the item has no time.
  record(2).end_date_time = now;
  journal().clear();
  list = quests().get_quests_dialog_info(nullptr);
  EXPECT_FALSE(list->get(1).as_table()->has("end_time"));
}

}  // namespace
}  // namespace moravale::quests
