// The permission gate, the quest events and waits, and the texts rule.
#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/layer.h"
#include "sim/describe.h"
#include "testing/sim_layer_test.h"
#include "tutorial/processor.h"
#include "tutorial/stage_list.h"

namespace moravale::tutorial {
namespace {

using host::kel::kel_action;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

script::TableRef table() { return script::Table::make(); }

// An entry as permission_allows reads it: the flag at 1, the count at 2. Without a count the
// second slot stays nil, the case that is logged and refused.
script::Value counted(bool flag, std::optional<double> count) {
  auto t = table();
  t->set(1, script::Value(flag));
  if (count) t->set(2, script::Value(*count));
  return script::Value(t);
}

// Serves as a host object, since field_of reads any table by field name.
script::Value record(std::initializer_list<std::pair<const char*, script::Value>> fields) {
  auto t = table();
  for (const auto& [k, v] : fields) t->set(k, v);
  return script::Value(t);
}

script::Value text(std::string_view s) { return script::Value(s); }

// A run of the renaming stage, waiting for good: the gate and the events
// are the stage's.
class GateTest : public moravale::testing::SimLayerTest {
 protected:
  // Only fills the config; the sim is started by run_stage or by the test itself, so a test can
  // still change quests, texts or objects in between.
  void SetUp() override {
    config.host.tutorial.quests[kMainTutorialQuest].completed = true;
    for (const char* type : {"silo", "barn"}) {
      sim::FieldObjectDecl o;
      // The id follows from the size of the list: on an empty list silo gets 1 and barn 2.
      o.id = static_cast<double>(config.host.npc.field_objects.size() + 1);
      o.type_name = type;
      config.host.npc.field_objects.edit().push_back(o);
    }
    // The progress tests find this quest as the current one of the stage.
    config.host.tutorial.quests[11018].active = true;
    auto tags = table();
    tags->push(text("a"));
    tags->push(text("b"));
    // The type carries the quest_tags a and b, so object_tags answers those two and ignores a tag
    // field of the object.
    config.host.object_infos["tagged"] =
        record({{"type_name", text("tagged")}, {"quest_tags", script::Value(tags)}});
    config.host.object_infos["untagged"] = record({{"type_name", text("untagged")}});
  }
  // The default step waits for an event that no test fires, so the stage stays active while the
  // test questions the gate.
  void run_stage(std::vector<sim::StageOpDecl> steps = {{"wait_event", text("never")}}) {
    config.host.tutorial.stages["mora_tutorial_new_stage_18"].steps = std::move(steps);
    start();
    sim().ticks(2);
    ASSERT_TRUE(tutorial().active());
  }
  // The cast pointer is a temporary; the reference outlives it because the game of the layer keeps
  // its own pointer. Call this only after start().
  Processor& tutorial() { return *std::dynamic_pointer_cast<Processor>(layer().game().tutorial); }
  script::Table& tags() { return *tutorial().allowed_tags(); }
  script::Table& actions() { return *tutorial().allowed_actions(); }
};

// One question to is_action_allowed on freshly filled tables. An empty allowed_state means that
// the state is not checked.
struct ActionRow {
  const char* name;
  // Tags and actions the stage allows.
  std::vector<std::pair<std::string, script::Value>> tags;
  std::vector<std::string> actions;
  std::optional<double> allowed_state;
  script::Value object;
  bool allowed;
  // What the first tag's entry is afterwards (described), "" to skip.
  std::string tag_after;
};

TEST_F(GateTest, AnActionPassesOnlyWithAnAllowedTagAnAllowedActionAndTheState) {
  run_stage();
  // This object is found by its own tag field, while the next one has none and is found by the
  // quest_tags of its type.
  const auto barn =
      record({{"type_name", text("barn")}, {"tag", text("barn")}, {"state", script::Value(2)}});
  const auto tagged = record({{"type_name", text("tagged")}, {"state", script::Value(2)}});
  const ActionRow rows[] = {
      {"counted tag, allowed action",
       {{"barn", counted(true, 2)}},
       {"action_click"},
       {},
       barn,
       true,
       "{1=true,2=1}"},
      {"tag used up",
       {{"barn", counted(true, 0)}},
       {"action_click"},
       {},
       barn,
       false,
       "{1=true,2=0}"},
      {"counted but closed",
       {{"barn", counted(false, 3)}},
       {"action_click"},
       {},
       barn,
       false,
       "{1=false,2=3}"},
      {"the action refused still spends the tag",
       {{"barn", counted(true, 1)}},
       {},
       {},
       barn,
       false,
       "{1=true,2=0}"},
      {"the first allowing tag is the one spent",
       {{"a", counted(true, 1)}, {"b", counted(true, 1)}},
       {"action_click"},
       {},
       tagged,
       true,
       "{1=true,2=0}"},
      {"a later tag allows when the first does not",
       {{"a", script::Value(false)}, {"b", script::Value(true)}},
       {"action_click"},
       {},
       tagged,
       true,
       "false"},
      {"quest tags win over the object's own tag",
       {{"barn", script::Value(true)}},
       {"action_click"},
       {},
       record({{"type_name", text("tagged")}, {"tag", text("barn")}}),
       false,
       ""},
      {"the state must match",
       {{"barn", script::Value(true)}},
       {"action_click"},
       0.0,
       barn,
       false,
       ""},
      {"the matching state passes",
       {{"barn", script::Value(true)}},
       {"action_click"},
       2.0,
       barn,
       true,
       ""},
      {"any other value allows", {{"barn", text("yes")}}, {"action_click"}, {}, barn, true, ""},
      {"a counted permission without a number refuses",
       {{"barn", counted(true, {})}},
       {"action_click"},
       {},
       barn,
       false,
       "{1=true}"},
      {"no object is allowed", {}, {}, {}, script::Value(), true, ""},
      {"an object without info or tag is refused",
       {},
       {"action_click"},
       {},
       record({{"type_name", text("untagged")}}),
       false,
       ""},
  };
  // All rows share one run of the stage, so each replaces both tables and the state; otherwise
  // spent counts would leak into the next row.
  for (const ActionRow& row : rows) {
    SCOPED_TRACE(row.name);
    tutorial().allowed_tags() = table();
    tutorial().allowed_actions() = table();
    for (const auto& [tag, value] : row.tags) tags().set(tag, value);
    for (const auto& action : row.actions) actions().set(action, script::Value(true));
    tutorial().allowed_state() = row.allowed_state;
    EXPECT_EQ(tutorial().is_action_allowed(row.object, kel_action::action_click), row.allowed);
    // Describing the entry after the question shows whether a count was spent. front() needs at
    // least one tag, so rows without tags leave tag_after empty.
    if (!row.tag_after.empty()) {
      EXPECT_EQ(sim::describe(tags().get(row.tags.front().first)), row.tag_after);
    }
  }
  // Comes from the row that holds state 2 against an allowed 0; the journal spans all rows.
  EXPECT_TRUE(journal().contains("print disable object action by state 2 need 0"));
  EXPECT_TRUE(journal().contains("print [mora_tutorial] counted permission barn without a number"));
  EXPECT_TRUE(journal().contains("print [mora_tutorial] object without info or tags"));
}

// The count goes 2, 1, 0: two passes spend the permission, and the third call finds 0, refuses and
// takes nothing more.
TEST_F(GateTest, ABarnAllowedTwiceAnswersTrueTrueFalse) {
  run_stage();
  tags().set("barn", counted(true, 2));
  actions().set("action_click", script::Value(true));
  const auto barn = record({{"type_name", text("barn")}, {"tag", text("barn")}});
  std::vector<bool> answers;
  for (int i = 0; i < 3; ++i)
    answers.push_back(tutorial().is_action_allowed(barn, kel_action::action_click));
  EXPECT_THAT(answers, ElementsAre(true, true, false));
  EXPECT_EQ(sim::describe(tags().get("barn")), "{1=true,2=0}");
}

// Each row starts anew with another state of the final quest. Only is_action_allowed follows it;
// the other permission questions pass without any entries while the tutorial is idle.
TEST_F(GateTest, AnIdleTutorialRefusesActionsUntilTheMainTutorialIsOverAndAllowsTheRest) {
  struct Row {
    const char* name;
    std::optional<bool> main_completed;
    bool actions;
  };
  const Row rows[] = {
      {"final quest completed", true, true},
      {"final quest open", false, false},
      {"final quest missing", std::nullopt, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Drops what SetUp filled in, so that a row without main_completed has no such quest at all.
    config = {};
    if (row.main_completed)
      config.host.tutorial.quests[kMainTutorialQuest].completed = *row.main_completed;
    start();
    const auto barn = record({{"tag", text("barn")}});
    EXPECT_EQ(tutorial().is_action_allowed(barn, kel_action::action_click), row.actions);
    EXPECT_TRUE(tutorial().is_cluster_allowed(3).truthy());
    EXPECT_TRUE(tutorial().is_bubble_element_allowed("multi_button", "sickle"));
    EXPECT_TRUE(tutorial().is_interactive_object_allowed(record({{"name", text("mailbox")}})));
    EXPECT_TRUE(tutorial().is_npc_action_allowed(record({{"npc_type", text("boatman")}})));
    EXPECT_TRUE(tutorial().has_enabled_cells());
    EXPECT_FALSE(tutorial().get_need_enabled_cells());
    // An idle on_quest_event returns before its log line, which the empty journal after the loop
    // confirms.
    EXPECT_FALSE(tutorial().on_quest_event("fader:click", 1));
  }
  EXPECT_THAT(journal().with_prefix("print tutorial on_quest_event"), IsEmpty());
}

TEST_F(GateTest, BubbleClusterInteractiveAndCharacterQuestions) {
  run_stage();
  // A count of 0 would refuse in is_action_allowed, but the bubble question refuses only a missing
  // entry or a plain false, and it spends nothing.
  tags().set("multi_button#sickle", counted(true, 0));
  tags().set("crafting_item_button#water_recipe1", script::Value(false));
  EXPECT_TRUE(tutorial().is_bubble_element_allowed("multi_button", "sickle"));
  EXPECT_EQ(sim::describe(tags().get("multi_button#sickle")), "{1=true,2=0}");
  EXPECT_FALSE(tutorial().is_bubble_element_allowed("crafting_item_button", "water_recipe1"));
  EXPECT_TRUE(journal().contains(
      "print tutorial disable bubble element 'crafting_item_button#water_recipe1'"));

  // Three answers in turn: nil without an entry, the entry itself while its count is 1, then false
  // once that one is spent.
  EXPECT_TRUE(tutorial().is_cluster_allowed(4).is_nil());
  tutorial().allowed_clusters()->set(4, counted(true, 1));
  EXPECT_TRUE(tutorial().is_cluster_allowed(4).truthy());
  EXPECT_FALSE(tutorial().is_cluster_allowed(4).truthy());

  tutorial().allowed_interactive()->set("mailbox", script::Value(true));
  tutorial().allowed_npc()->set("boatman", script::Value(true));
  EXPECT_TRUE(tutorial().is_interactive_object_allowed(record({{"name", text("mailbox")}})));
  EXPECT_FALSE(tutorial().is_interactive_object_allowed(record({{"name", text("well")}})));
  // A character is judged by its type, not by its interactive name.
  EXPECT_TRUE(tutorial().is_interactive_object_allowed(
      record({{"name", text("well")}, {"npc_type", text("boatman")}})));
  EXPECT_FALSE(tutorial().is_npc_action_allowed(record({{"npc_type", text("garrow")}})));
  // A nil object has no npc_type and passes before the table of names is asked.
  EXPECT_TRUE(tutorial().is_interactive_object_allowed(script::Value()));
  EXPECT_TRUE(journal().contains("print interactive well - action not allowed"));
  EXPECT_TRUE(journal().contains("print npc boatman - action allowed"));
}

TEST_F(GateTest, EnabledCellsAndTheMagnetRate) {
  run_stage({{"need_enabled_cells", script::Value(true)},
             {"magnet_rate", script::Value(0.56)},
             {"wait_event", text("never")}});
  // The stage is active and no rectangle has been given yet, so there is no cell to place on.
  EXPECT_FALSE(tutorial().has_enabled_cells());
  EXPECT_TRUE(tutorial().get_need_enabled_cells());
  tutorial().add_enabled_cells({26, 17, 2, 2});
  EXPECT_TRUE(tutorial().has_enabled_cells());
  EXPECT_TRUE(journal().contains("print refs #173915 tutorial:add_enabled_cells\t26\t17\t2\t2"));
  EXPECT_DOUBLE_EQ(tutorial().get_magnet_effect_rate(), 0.56);
  tutorial().close_all(false);
  // Not active: placement is free, the rate stays as the stage left it.
  EXPECT_TRUE(tutorial().has_enabled_cells());
  EXPECT_FALSE(tutorial().get_need_enabled_cells());
  // The rectangle is still listed after close_all, yet has_enabled_cells would be true here even
  // with an empty list.
  EXPECT_THAT(tutorial().get_enabled_cells(), SizeIs(1));
  EXPECT_DOUBLE_EQ(tutorial().get_magnet_effect_rate(), 0.56);
  // The rate goes back only through this call: 0.56 outlived close_all and now becomes 0.34.
  tutorial().reset_magnet_effect_rate();
  EXPECT_DOUBLE_EQ(tutorial().get_magnet_effect_rate(), 0.34);
}

// The block holds once the first quest, 10001, is active or completed, and ends when the last one,
// 11020, is completed. No stage is run here; the quest states alone decide.
TEST_F(GateTest, TheBlockBetweenQuestsSpansTheMainTutorialAndItsFollowUps) {
  struct Row {
    const char* name;
    sim::TutorialQuestDecl first, last;
    bool blocked;
  };
  sim::TutorialQuestDecl open, running, done;
  running.started = running.active = true;
  done.started = done.completed = true;
  const Row rows[] = {
      {"first quest active", running, open, true},
      {"first quest completed, last open", done, open, true},
      {"last quest completed", running, done, false},
      {"first quest not yet active", open, open, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    config.host.tutorial.quests[10001] = row.first;
    config.host.tutorial.quests[11020] = row.last;
    start();
    EXPECT_EQ(tutorial().is_block_not_allowed_action_between_quests(), row.blocked);
  }
}

// --- Quest events and waits.

TEST_F(GateTest, EventsAreCountedForRegisteredNamesAndAnsweredByTheirHandleFlag) {
  run_stage();
  tutorial().events().set("fader:click");
  // The handle flag only shapes the answer: the event is still counted, but the caller is told
  // false.
  EventRecord silent;
  silent.handle = false;
  tutorial().events().set("silent", silent);
  // The counter grows by the amount passed, here 3 at once, and not by 1 per call.
  EXPECT_TRUE(tutorial().on_quest_event("fader:click", 3));
  EXPECT_DOUBLE_EQ(tutorial().events().find("fader:click")->counter, 3);
  EXPECT_FALSE(tutorial().on_quest_event("silent", 1));
  EXPECT_DOUBLE_EQ(tutorial().events().find("silent")->counter, 1);
  EXPECT_FALSE(tutorial().on_quest_event("unknown", 1));
  EXPECT_TRUE(journal().contains("print tutorial on_quest_event fader:click 3"));

  int calls = 0;
  // The first event runs the callback and removes the record, so the second finds no such name and
  // answers false.
  tutorial().set_event_callback("bubble:move_tool", [&] { ++calls; });
  EXPECT_TRUE(tutorial().on_quest_event("bubble:move_tool", 1));
  EXPECT_FALSE(tutorial().on_quest_event("bubble:move_tool", 1));
  EXPECT_EQ(calls, 1);

  // Paused is still active: events count.
  tutorial().set_pause();
  EXPECT_TRUE(tutorial().on_quest_event("fader:click", 1));
  // That is 3 from the first event plus 1 while paused.
  EXPECT_DOUBLE_EQ(tutorial().events().find("fader:click")->counter, 4);
}

TEST_F(GateTest, WaitsEndOnTheirEventsAndTakeTheirRecordsAlong) {
  run_stage({{"wait_one_of",
              [] {
                auto t = table();
                t->push(text("tutorial:close_market_dlg"));
                t->push(text("tutorial:buy_button_pressed"));
                return script::Value(t);
              }()},
             {"wait_event", text("fader:click")},
             {"wait_event", text("never")}});
  // Registered by the running wait_one_of step. This name does not fire in the test, and its
  // record must still vanish with the wait.
  ASSERT_TRUE(tutorial().events().find("tutorial:close_market_dlg"));
  host().framework().fire_quest_event("tutorial:buy_button_pressed", 1);
  // The tick that ends this wait must also start the next one: fader:click is fired below without
  // another tick in between and counts only if its record exists by then.
  sim().tick();
  EXPECT_TRUE(journal().contains(
      "stage mora_tutorial_new_stage_18: one of the events came: tutorial:buy_button_pressed"));
  EXPECT_FALSE(tutorial().events().find("tutorial:close_market_dlg"));
  EXPECT_FALSE(tutorial().events().find("tutorial:buy_button_pressed"));
  // Two events in one tick end the wait once.
  host().framework().fire_quest_event("fader:click", 1);
  // This makes the counter 2; the wait asks for at least 1 and erases the record when it ends.
  host().framework().fire_quest_event("fader:click", 1);
  sim().tick();
  EXPECT_THAT(journal().with_prefix("stage mora_tutorial_new_stage_18: event fader:click came"),
              SizeIs(1));
  EXPECT_FALSE(tutorial().events().find("fader:click"));
}

TEST_F(GateTest, AWaitWhoseRecordWasReplacedWaitsOn) {
  run_stage({{"wait_event", text("tutorial:rename")}, {"wait_event", text("never")}});
  // This second set puts a new record under the name. The event is counted there, while the wait
  // still polls its first record at 0, so three ticks bring no end.
  tutorial().events().set("tutorial:rename");
  host().framework().fire_quest_event("tutorial:rename", 1);
  sim().ticks(3);
  EXPECT_FALSE(journal().contains("stage mora_tutorial_new_stage_18: event tutorial:rename came"));
}

TEST_F(GateTest, ACharacterOfATypeWithoutObjectInfoIsNotMade) {
  run_stage();
  auto npc_config = table();
  npc_config->set("type", text("nobody"));
  // The refused request leaves no entry in npc(), yet the config has been given a name, here the
  // type itself.
  EXPECT_FALSE(tutorial().get_npc(npc_config));
  EXPECT_THAT(tutorial().npc(), IsEmpty());
  EXPECT_EQ(npc_config->get_string("name"), "nobody");
  EXPECT_FALSE(tutorial().get_npc(table()));
  EXPECT_FALSE(tutorial().get_npc(nullptr));
  EXPECT_TRUE(journal().contains("print [mora_tutorial:get_npc] can't create npc nobody"));
}

TEST_F(GateTest, ACharacterDialogTheHostDestroyedCountsAsNone) {
  run_stage();
  auto dialog = host().cclasses().create_scriptable_dialog(
      host().framework().windows().top_desktop(), "ui_yes_no_dlg.lua");
  ASSERT_TRUE(dialog);
  tutorial().set_npc_dialog(dialog);
  EXPECT_TRUE(tutorial().is_npc_dialog_opened());
  host().ui().dispatch([&] { dialog->end_dialog(); });
  // The test's own reference must go too, so that nothing here keeps the dialog alive past the
  // tick.
  dialog.reset();
  sim().tick();
  EXPECT_FALSE(tutorial().is_npc_dialog_opened());
  // Cleared so that the last check sees only close_npc_dialog, which writes nothing when no dialog
  // is left.
  journal().clear();
  tutorial().close_npc_dialog(false);
  EXPECT_THAT(journal().lines(), IsEmpty());
}

TEST_F(GateTest, TheQuestProgressOfTheStage) {
  // Set before the stage starts, because its first step reads the progress right away.
  config.host.tutorial.quests[11018].total_progress = 2;
  run_stage({{"quest_progress", script::Value(true)}, {"wait_event", text("never")}});
  EXPECT_TRUE(journal().contains("stage mora_tutorial_new_stage_18: quest progress 2"));
  // Takes the number away while the stage runs. A quest without progress reads as 0 and is logged,
  // unlike a real 0.
  host().tutorial().change_quest(11018).total_progress.reset();
  EXPECT_DOUBLE_EQ(tutorial().get_tutorial_quest_progress(), 0);
  EXPECT_TRUE(journal().contains("print [mora_tutorial] quest 11018 has no progress"));
  // No id and an unknown id both answer 0 and force nothing.
  EXPECT_DOUBLE_EQ(tutorial().is_quest_not_complete_force_it(std::nullopt), 0);
  EXPECT_DOUBLE_EQ(tutorial().is_quest_not_complete_force_it(777), 0);
  // The 1 says that the request was handed to the quests processor, not that the quest is
  // complete.
  EXPECT_DOUBLE_EQ(tutorial().force_complete_quest(), 1);
  EXPECT_TRUE(journal().contains("quests_processor.force_complete 11018"));
}

TEST_F(GateTest, AnUnusableQuestProgressCountsAsNoneAndIsLoggedOnce) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Row {
    const char* name;
    double progress;
    const char* log;
  };
  const Row rows[] = {
      {"below 0", -5, "print [mora_tutorial] quest 11018 has the progress -5, taking 0"},
      {"minus infinity", -inf, "print [mora_tutorial] quest 11018 has the progress -inf, taking 0"},
      {"infinity", inf, "print [mora_tutorial] quest 11018 has the progress inf, taking 0"},
      {"not a number", std::nan(""),
       "print [mora_tutorial] quest 11018 has the progress nan, taking 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    // The reset config has lost the quests and objects of the fixture, so SetUp is called by hand
    // to fill them in again.
    SetUp();
    // A usable 0 at the start, so that the bad value set further down is the first one to be
    // logged.
    config.host.tutorial.quests[11018].total_progress = 0;
    run_stage();
    journal().clear();
    host().tutorial().change_quest(11018).total_progress = row.progress;
    // A wait polls the progress every tick: one line for the value.
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(tutorial().get_tutorial_quest_progress(), 0);
    // Three polls give one line because the value is remembered by its text. This holds for nan
    // too, although nan is unequal to itself.
    EXPECT_EQ(lines("print [mora_tutorial] quest"), std::vector<std::string>{row.log});
    host().tutorial().change_quest(11018).total_progress = 2;
    EXPECT_DOUBLE_EQ(tutorial().get_tutorial_quest_progress(), 2);
  }
}

// --- Texts.

TEST(StageTexts, KeysTakeThePrefixAtEveryStarBehindOneLeadingStar) {
  struct Row {
    const char* key;
    const char* looked_up;
  };
  // Each star becomes the prefix with an underscore, and one star goes in front: *a*b turns into
  // p_ap_b and then *p_ap_b. A key without a star gets only the leading one.
  const Row rows[] = {
      {"*welcome", "*p_welcome"},
      {"name", "*name"},
      {"*a*b", "*p_ap_b"},
      {"", "*"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    EXPECT_EQ(localised_text_key(row.key, "p"), row.looked_up);
  }
}

TEST_F(GateTest, TextsAreLocalisedOnlyWithAPrefixAndNonTextsAreKept) {
  // The key *hello is looked up under this name: the prefix and an underscore follow the leading
  // star.
  config.host.strings["*tutorial_stage_rename_hello"] = "Welcome!";
  auto& stage = config.host.tutorial.stages["mora_tutorial_new_stage_18"];
  auto texts = table();
  texts->set("*hello", text("Hello"));
  // A number is no text: it is kept as 3 and logged, not looked up.
  texts->set("count", script::Value(3));
  stage.texts = script::Value(texts);
  // The prefix is what switches the lookup on; the next test leaves it out and keeps Hello.
  stage.texts_prefix = text("tutorial_stage_rename");
  run_stage({{"texts", script::Value(true)}, {"wait_event", text("never")}});
  EXPECT_TRUE(journal().contains("stage mora_tutorial_new_stage_18: text *hello = Welcome!"));
  EXPECT_TRUE(journal().contains("stage mora_tutorial_new_stage_18: text count = 3"));
  EXPECT_TRUE(journal().contains(
      "print [tutorial-debug] text count of mora_tutorial_new_stage_18.lua is not a text"));
}

TEST_F(GateTest, WithoutAPrefixTheDefaultsStay) {
  auto& stage = config.host.tutorial.stages["mora_tutorial_new_stage_18"];
  auto texts = table();
  texts->set("*hello", text("Hello"));
  stage.texts = script::Value(texts);
  run_stage({{"texts", script::Value(true)}, {"wait_event", text("never")}});
  EXPECT_TRUE(journal().contains("stage mora_tutorial_new_stage_18: text *hello = Hello"));
  // No get_gender_str line may appear: the default text is used without asking the host for a
  // string.
  EXPECT_THAT(journal().with_prefix("get_gender_str"), IsEmpty());
}

}  // namespace
}  // namespace moravale::tutorial
