/*
 * Drives the tutorial processor through a simulated host and checks which stage it starts, how a
 * run ends and what a reset undoes. A test fills `config` with quests, field objects and stage
 * steps, calls `start()`, lets ticks pass, then reads the processor's getters and the journal
 * lines. Before `start()` the helpers write `config`; afterwards a change goes through
 * `live_quest` or `host().host_config()`, which reach the running host. Tests that loop over rows
 * clear `config` and start again for each row, so no quest or object carries over. The tests of
 * the neighbourhood condition drive a processor of their own by calling `process()` directly.
 */
#include "tutorial/processor.h"

#include <gmock/gmock.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "host/script/error.h"
#include "sim/describe.h"
#include "testing/sim_layer_test.h"
#include "ui/fader.h"
#include "ui/ui_utils.h"

namespace moravale::tutorial {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

using Op = std::pair<std::string, script::Value>;

script::Value text(std::string_view s) { return script::Value(s); }

// Every record of the game's list finished (its quest completed), but those
// the test opens.
class ProcessorTest : public moravale::testing::SimLayerTest {
 public:
  // Public, like the helpers below: the row functions get a plain `ProcessorTest&`, and through
  // that type they could not reach protected members.
  sim::SimConfig& setup() { return config; }
  // The lookup itself declares the quest when it is new, which already changes the selection: a
  // quest the host lacks counts as finished, a declared one does not until it is completed.
  sim::TutorialQuestDecl& quest(double id) { return config.host.tutorial.quests[id]; }
  // Sets both flags, as a started quest in progress has them; `completed` is left alone.
  void active(double id) {
    quest(id).started = true;
    quest(id).active = true;
  }
  void completed(double id) { quest(id).completed = true; }
  // Known to the host but neither started nor completed: its record is not finished and cannot
  // start either, so the selection passes it without a mark.
  void open(double id) { quest(id); }
  // The test stage under the module name of the record at `stage_num`.
  void stage(std::size_t stage_num, std::vector<Op> ops) {
    // `stage_num` is 1-based, hence the minus one. Steps are appended, so a second call for the
    // same number before `config` is cleared lengthens the script instead of replacing it.
    auto& decl = config.host.tutorial.stages[std::string(game_stages()[stage_num - 1].script)];
    for (auto& [op, arg] : ops) decl.steps.push_back({op, arg});
  }
  void object(std::string type) {
    sim::FieldObjectDecl o;
    // Ids follow the list size, so the silo of `main_tutorial_done` gets 1 and the barn 2.
    o.id = static_cast<double>(config.host.npc.field_objects.size() + 1);
    o.type_name = std::move(type);
    config.host.npc.field_objects.edit().push_back(o);
  }
  // The main tutorial over, the silo and barn standing: only the records
  // after 18 remain, each open unless made otherwise.
  void main_tutorial_done() {
    // The final quest finishes the quest records up to 18 but not records 2 and 9, which go by
    // buildings. The standing silo finishes 2 and the barn finishes 9.
    completed(kMainTutorialQuest);
    object("silo");
    object("barn");
  }

 protected:
  // Asked of the current layer at every call, so a test that starts again does not keep the
  // processor of the earlier start.
  Processor& tutorial() {
    auto p = std::dynamic_pointer_cast<Processor>(layer().game().tutorial);
    EXPECT_TRUE(p);
    return *p;
  }
  // Changes a quest in the running host. The processor keeps what it read of the quests until the
  // host's quests change, so a change has to go through here for the next tick to see it.
  sim::TutorialQuestDecl& live_quest(double id) { return host().tutorial().change_quest(id); }
  // Declares the object info, with a model path, of the character type that `guide()` names.
  void garrow() {
    auto info = script::Table::make();
    info->set("model_path", text("garrow_model"));
    config.host.object_infos["garrow"] = script::Value(info);
  }
  static script::TableRef guide() {
    auto t = script::Table::make();
    t->set("type", text("garrow"));
    return t;
  }
  // One line for each stage start, in order, with the stage number and then the script file.
  std::vector<std::string> starts() {
    return lines("print [tutorial-debug] start tutorial stage: ");
  }
  // One line for each change of "active and not paused" told to the host, ending in the new value.
  std::vector<std::string> reports() { return lines("on_tutorial_change_active_state"); }
};

// --- Selection.

struct SelectionRow {
  const char* name;
  // A plain function pointer: the rows' lambdas capture nothing and work only on the fixture they
  // are given.
  void (*setup)(ProcessorTest&);
  // The stage started on the first tick; 0 for none.
  std::size_t started;
  // The 1-based numbers expected to carry the skip mark after the tick, ascending. Records after
  // the started one are absent, since the selection stops there.
  std::vector<std::size_t> marked;
};

TEST_F(ProcessorTest, TheFirstTickMarksTheFinishedRecordsAndStartsTheFirstThatCan) {
  const SelectionRow rows[] = {
      {"finished, unable, unable, then able",
       [](ProcessorTest& t) {
         // Record 1 is finished by its quest and record 2 by the silo. Records 3 and 4 have known
         // but unstarted quests, so they are passed over unmarked, and record 5 is the first that
         // can start.
         t.completed(10001);
         t.object("silo");
         t.open(11002);
         t.open(11003);
         t.active(11005);
       },
       5,
       {1, 2}},
      {"quests the host lacks count as finished",
       [](ProcessorTest& t) { t.active(11018); },
       19,
       {1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"the main tutorial's final quest finishes the quest records of 1 to 17",
       [](ProcessorTest& t) {
         // The final quest outweighs the records' own: 10001 and 11003 are active here, yet their
         // records are marked. Record 9 is not covered by it and starts on the barn's build site,
         // ahead of record 26, whose quest 10200 is active too.
         t.completed(kMainTutorialQuest);
         t.active(10001);
         t.active(11003);
         t.active(11021);
         t.object("barn_buildsite");
         t.active(10200);
       },
       9,
       {1, 3, 4, 5, 6, 7, 8}},
      {"a restore record waits for the own farm",
       [](ProcessorTest& t) {
         // The silo's build site would let record 2 start, but the farm belongs to another player.
         // The record is passed over unmarked, as is 9 without a barn or its site, and the
         // selection gets as far as 26.
         t.completed(kMainTutorialQuest);
         t.object("silo_buildsite");
         t.setup().host.player.owner_id = "someone else";
         t.active(10200);
       },
       26,
       {1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
  };
  for (const SelectionRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Clears the previous row's quests and objects; a quest left over would turn a record the row
    // expects finished into an open one.
    config = {};
    row.setup(*this);
    // Every stage waits for an event that is not sent, so whichever one is selected keeps running
    // and no second start can follow in the same test.
    for (std::size_t n = 1; n <= game_stages().size(); ++n)
      stage(n, {{"wait_event", text("never")}});
    start();
    sim().tick();
    if (row.started == 0) {
      EXPECT_THAT(starts(), IsEmpty());
    } else {
      const std::string file = std::string(game_stages()[row.started - 1].script) + ".lua";
      EXPECT_THAT(starts(), ElementsAre("print [tutorial-debug] start tutorial stage: " +
                                        std::to_string(row.started) + " file: " + file));
    }
    std::vector<std::size_t> marked;
    for (std::size_t n = 1; n <= game_stages().size(); ++n) {
      if (tutorial().skiped_stage(n)) marked.push_back(n);
    }
    EXPECT_EQ(marked, row.marked);
  }
}

TEST_F(ProcessorTest, AnActiveQuestWhoseRequirementsFailIsForceCompletedAndThenFinished) {
  main_tutorial_done();
  active(11018);
  quest(11018).requires_met = false;
  // The forced completion leaves the quest as it was, which stands for a server that has not
  // answered yet.
  config.host.tutorial.force_complete_completes = false;
  start();
  sim().ticks(2);
  // The server has not answered: the start condition asks again each tick.
  EXPECT_THAT(lines("quests_processor.force_complete 11018"), SizeIs(2));
  // While the answer is pending the record is in between: it cannot start, and it is not finished,
  // so it carries no mark.
  EXPECT_THAT(starts(), IsEmpty());
  EXPECT_FALSE(tutorial().skiped_stage(19));
  // The server's answer, given by hand; the next tick then finds the quest completed and marks the
  // record.
  live_quest(11018).active = false;
  live_quest(11018).completed = true;
  sim().tick();
  EXPECT_TRUE(tutorial().skiped_stage(19));
}

TEST_F(ProcessorTest, AClusterRecordWaitsForModalDialogsWhileTheRecordsAfterItAreExamined) {
  main_tutorial_done();
  active(10100);
  active(10200);
  stage(24, {{"wait_event", text("never")}});
  stage(26, {{"wait_event", text("never")}});
  start();
  auto& fw = host().framework();
  auto dialog =
      host().cclasses().create_scriptable_dialog(fw.windows().desktop(), "ui_yes_no_dlg.lua");
  ASSERT_TRUE(dialog);
  // Opened before the first tick, so the selection already meets a modal dialog when it asks
  // record 24.
  host().ui().dispatch([&] { dialog->do_modal(); });
  sim().tick();
  EXPECT_THAT(starts(), ElementsAre(::testing::HasSubstr("stage: 26 ")));
  // Being held back by a dialog is not being finished: without a mark the record can still start
  // once the dialog is gone.
  EXPECT_FALSE(tutorial().skiped_stage(24));
}

// The selection stops asking while nothing it reads can change; what the
// host changes besides the quests is still seen on the next tick.
TEST_F(ProcessorTest, TheSelectionSeesFieldAndDialogChangesWithoutAQuestChange) {
  completed(10001);
  stage(2, {{"wait_event", text("never")}});
  stage(24, {{"wait_event", text("never")}});
  active(10100);
  start();
  auto& fw = host().framework();
  auto dialog =
      host().cclasses().create_scriptable_dialog(fw.windows().desktop(), "ui_yes_no_dlg.lua");
  host().ui().dispatch([&] { dialog->do_modal(); });
  // The first tick asks every unfinished record and finds nothing to start. The later ones take
  // the short path, on which only records that read more than quests can be asked again.
  sim().ticks(3);
  EXPECT_THAT(starts(), IsEmpty());
  // Closing the dialog changes no quest, so record 24 can start only if the short path notices the
  // modal state by itself.
  host().ui().dispatch([&] { dialog->end_dialog(); });
  sim().ticks(2);
  EXPECT_THAT(starts(), ElementsAre(::testing::HasSubstr("stage: 24 ")));

  // The same check for the field on a fresh host: record 2 has nothing to start on until a build
  // site appears between two ticks.
  config = {};
  completed(kMainTutorialQuest);
  stage(2, {{"wait_event", text("never")}});
  start();
  sim().ticks(3);
  EXPECT_THAT(starts(), IsEmpty());
  sim::FieldObjectDecl site;
  site.id = 9;
  site.type_name = "silo_buildsite";
  site.state = 0;
  // Goes into the running host's configuration; `config` served the start, which is already over.
  host().host_config().npc.field_objects.edit().push_back(site);
  sim().tick();
  // The blank after the number matters: "stage: 2" without it would also match stages 24 and 26.
  EXPECT_THAT(starts(), ElementsAre(::testing::HasSubstr("stage: 2 ")));
}

// A record that asks for the neighbourhood (no record of the game's list
// does): the neighbourhood offered, its build site on the field, then the
// record's quest started.
constexpr StageRecord kNeighborhoodRecords[] = {{"mora_tutorial_new_boatman", 10200, "", true,
                                                 StartCheck::can_start_neighborhood_tutorial,
                                                 SkipCheck::is_self_quest_completed}};

// A script table for the territory's object list, where the neighbourhood condition finds its
// site, unlike `object()`, which fills the field objects.
script::Value neighborhood_site() {
  auto site = script::Table::make();
  site->set("id", script::Value(40));
  site->set("type_name", text("neighborhood_house_buildsite"));
  return script::Value(site);
}

TEST_F(ProcessorTest, TheNeighbourhoodConditionNeedsTheOfferTheSiteAndTheStartedQuest) {
  struct Row {
    const char* name;
    bool offered;
    bool site;
    bool active;
    bool requires_met;
    bool starts;
    // Whether a forced completion of the quest is expected in the journal.
    bool forced;
  };
  // The offer and the site are asked before the quest. The last two rows show it: both have an
  // active quest whose requirements fail, but it is force-completed only where the neighbourhood
  // is offered.
  const Row rows[] = {
      {"all hold", true, true, true, true, true, false},
      {"not offered", false, true, true, true, false, false},
      {"no build site", true, false, true, true, false, false},
      {"the quest not started", true, true, false, true, false, false},
      {"the quest's own conditions fail: force-completed", true, true, true, false, false, true},
      {"not offered: the quest is left alone", false, true, true, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    config.host.tutorial.neighborhood_available = row.offered;
    if (row.site) config.host.territory.objects.push_back(neighborhood_site());
    if (row.active) {
      active(10200);
    } else {
      // Declared rather than left out: an unknown quest would count as completed, and the record
      // would be skipped before its start condition was asked.
      open(10200);
    }
    quest(10200).requires_met = row.requires_met;
    config.host.tutorial.force_complete_completes = false;
    // Record 26 of the game's list uses the same script as the single record here, so these steps
    // serve both lists.
    stage(26, {{"wait_event", text("never")}});
    start();
    // Owned by a shared pointer because the class derives from `enable_shared_from_this`. The
    // layer's own processor gets no tick in this test; it writes to the same journal and would
    // start the boatman's stage as well.
    const auto processor = std::make_shared<Processor>(layer(), kNeighborhoodRecords);
    processor->process();
    EXPECT_THAT(starts(), SizeIs(row.starts ? 1 : 0));
    EXPECT_THAT(lines("quests_processor.force_complete 10200"), SizeIs(row.forced ? 1 : 0));
  }
}

TEST_F(ProcessorTest, ANeighbourhoodRecordStartsOnTheTickAfterItsBuildSiteAppears) {
  config.host.tutorial.neighborhood_available = true;
  active(10200);
  stage(26, {{"wait_event", text("never")}});
  start();
  const auto processor = std::make_shared<Processor>(layer(), kNeighborhoodRecords);
  processor->process();
  // The second call takes the short path after a selection that found nothing, which is the state
  // the new build site has to break.
  processor->process();
  EXPECT_THAT(starts(), IsEmpty());
  host().host_config().territory.objects.push_back(neighborhood_site());
  processor->process();
  // The number is the place in the list the processor was given, so the boatman's record is 1 here
  // and not 26.
  EXPECT_THAT(starts(), ElementsAre(::testing::HasSubstr("stage: 1 ")));
}

TEST_F(ProcessorTest, AMarkedRecordStaysFinishedUntilAReset) {
  main_tutorial_done();
  completed(11018);
  stage(19, {{"wait_event", text("never")}});
  start();
  sim().tick();
  ASSERT_TRUE(tutorial().skiped_stage(19));
  // The quest is open again, but the mark set on the first tick decides: a marked record is not
  // asked about its quest.
  live_quest(11018).active = true;
  live_quest(11018).completed = false;
  sim().ticks(2);
  EXPECT_THAT(starts(), IsEmpty());
  // Reaches the processor as a listener of the field reset. With no run going on it still empties
  // the marks, so record 19 is examined afresh.
  layer().game().field.reset();
  sim().tick();
  EXPECT_THAT(starts(), ElementsAre(::testing::HasSubstr("stage: 19 ")));
}

// Once every record is marked the tutorial's tick reads the marks and nothing
// else: its quest and tutorial questions stop until a reset empties the marks.
// A record still open keeps the tick asking (the quests' revision at least).
TEST_F(ProcessorTest, AFinishedTutorialsTickAsksTheHostNothingUntilAReset) {
  struct Row {
    const char* name;
    bool open_record;
  };
  for (const Row row : {Row{"every record finished", false}, Row{"one record open", true}}) {
    SCOPED_TRACE(row.name);
    config = {};
    main_tutorial_done();
    // A known, unstarted quest keeps record 26 unmarked and unable to start, so the processor has
    // a reason to go on asking.
    if (row.open_record) open(10200);
    stage(26, {{"wait_event", text("never")}});
    start();
    sim().tick();
    EXPECT_EQ(tutorial().all_records_finished(), !row.open_record);
    // The tutorial's own ticks: other listeners of the hub ask the host too.
    const std::size_t asked = host().tutorial().questions();
    for (int i = 0; i < 20; ++i) tutorial().process();
    if (row.open_record) {
      // At least one question for each of the 20 calls.
      EXPECT_GE(host().tutorial().questions(), asked + 20);
    } else {
      EXPECT_EQ(host().tutorial().questions(), asked);
    }
    EXPECT_THAT(starts(), IsEmpty());
    // The boatman's quest comes up: only a reset lets the finished tutorial see it.
    live_quest(10200).started = true;
    live_quest(10200).active = true;
    sim().tick();
    // With the record open, the changed quest is seen on the next tick. With every record marked,
    // the tick ends before it looks at any quest.
    EXPECT_THAT(starts(), SizeIs(row.open_record ? 1 : 0));
    if (!row.open_record) {
      layer().game().field.reset();
      sim().tick();
      EXPECT_GT(host().tutorial().questions(), asked);
      EXPECT_THAT(starts(), ElementsAre(::testing::HasSubstr("stage: 26 ")));
    }
  }
}

TEST_F(ProcessorTest, NothingIsSelectedWhileTheIntroPlaysOrTheSettingsDisableIt) {
  main_tutorial_done();
  active(11018);
  stage(19, {{"wait_event", text("never")}});
  config.host.tutorial.intro_movie_playing = true;
  start();
  sim().tick();
  EXPECT_THAT(starts(), IsEmpty());
  // Quest 10001 is finished here, so one selection would have marked record 1: the missing mark
  // shows that the selection did not run at all, not merely that it started nothing.
  EXPECT_FALSE(tutorial().skiped_stage(1));
  host().host_config().tutorial.intro_movie_playing = false;
  tutorial().set_disabled_by_settings(true);
  sim().tick();
  EXPECT_THAT(starts(), IsEmpty());
  tutorial().set_disabled_by_settings(false);
  sim().tick();
  EXPECT_THAT(starts(), SizeIs(1));
}

// --- Runs.

TEST_F(ProcessorTest, AnActivatingStartOpensTheRunAndWaitsForTheCameraBeforeTheStage) {
  main_tutorial_done();
  active(11018);
  stage(19, {{"wait_event", text("never")}});
  // Delays the camera's return, so that opening the run and running the stage fall on different
  // ticks.
  config.host.tutorial.scroll_zoom_restored_after = 2;
  start();
  sim().tick();
  EXPECT_TRUE(tutorial().active());
  EXPECT_TRUE(tutorial().started());
  EXPECT_EQ(tutorial().current_quest_id(), 11018);
  EXPECT_THAT(reports(), ElementsAre("on_tutorial_change_active_state true"));
  EXPECT_EQ(tutorial().fader().hole_rect()->w, 1024);
  EXPECT_THAT(lines("preferences.set_int tutorial tutorial_was_shown 1"), SizeIs(1));
  // The run opens on the first tick, the second and third still wait for the camera, and on the
  // fourth the view is updated and the stage's `process` runs.
  sim().ticks(2);
  EXPECT_FALSE(journal().contains("scene_view.force_update"));
  sim().tick();
  EXPECT_TRUE(journal().contains("scene_view.force_update"));
  EXPECT_TRUE(journal().contains("windows.close_all_modals"));
  EXPECT_TRUE(journal().contains("stage mora_tutorial_new_stage_18: process"));
  EXPECT_TRUE(layer().ui_utils()->dont_close_dialog);
}

TEST_F(ProcessorTest, AStageFollowedByAStartableOneKeepsTheRunWithoutTheActivatingSteps) {
  main_tutorial_done();
  active(11018);
  active(11020);
  // Stage 19 ends by itself while 20 can start at once, so the run passes from one to the other
  // without closing.
  stage(19, {{"wait_ticks", script::Value(1)}});
  stage(20, {{"wait_event", text("never")}});
  start();
  sim().ticks(3);
  EXPECT_TRUE(journal().contains("print check_next(19) : OK"));
  EXPECT_THAT(starts(), SizeIs(2));
  // One report, one view update and one fader for two stage starts: the activating steps belong to
  // the run, not to the stage.
  EXPECT_THAT(reports(), ElementsAre("on_tutorial_change_active_state true"));
  EXPECT_THAT(lines("scene_view.force_update"), SizeIs(1));
  EXPECT_THAT(lines("tolv_tutorial_fader.new"), SizeIs(1));
}

TEST_F(ProcessorTest, AStageWhoseNextCannotStartEndsTheRunAndALaterOneStartsAfresh) {
  main_tutorial_done();
  active(11018);
  // Record 20 is unfinished but cannot start. After stage 19 only this next record is tried, so
  // the run ends although 21 could start.
  open(11020);
  active(10016);
  // Completes the stage's own quest, so that record 19 is finished when the selection runs again
  // and 21 is the first that can start.
  stage(19, {{"force_complete_quest", script::Value(true)}});
  stage(21, {{"wait_event", text("never")}});
  start();
  sim().ticks(2);
  EXPECT_TRUE(journal().contains("print [tutorial-debug] cant start 20 stage"));
  EXPECT_TRUE(journal().contains("print [tutorial-debug] end tutorial"));
  sim().tick();
  EXPECT_THAT(starts(),
              ElementsAre(::testing::HasSubstr("stage: 19 "), ::testing::HasSubstr("stage: 21 ")));
  EXPECT_THAT(reports(), ElementsAre("on_tutorial_change_active_state true",
                                     "on_tutorial_change_active_state false",
                                     "on_tutorial_change_active_state true"));
  // The later stage opens a run of its own, so the activating steps are repeated with a second
  // fader.
  EXPECT_THAT(lines("tolv_tutorial_fader.new"), SizeIs(2));
}

TEST_F(ProcessorTest, TheLastStageEndsTheRunAndLeavesItsCharactersOnTheField) {
  main_tutorial_done();
  active(10200);
  garrow();
  // The character comes first, since the forced completion is the last step and the run ends right
  // after it.
  stage(26, {{"npc", script::Value(guide())}, {"force_complete_quest", script::Value(true)}});
  start();
  sim().ticks(2);
  EXPECT_TRUE(journal().contains("print [tutorial-debug] there is no next stage"));
  EXPECT_FALSE(tutorial().active());
  // The entry outlives the run: the end of a run does not remove characters, while a reset forgets
  // them.
  EXPECT_THAT(tutorial().npc(), SizeIs(1));
}

TEST_F(ProcessorTest, ThePauseIsReportedOnlyWhenTheActiveStateChanges) {
  main_tutorial_done();
  active(11018);
  stage(19, {{"wait_event", text("never")}});
  start();
  // Without a run the state is inactive before and after the pause, so there is nothing to report.
  // Nor does this early pause hold back the run that starts on the next tick, which is reported as
  // active.
  tutorial().set_pause();
  EXPECT_THAT(reports(), IsEmpty());
  sim().tick();
  tutorial().set_pause();
  EXPECT_FALSE(tutorial().fader().widget());
  tutorial().unset_pause();
  EXPECT_TRUE(tutorial().fader().widget());
  EXPECT_THAT(reports(), ElementsAre("on_tutorial_change_active_state true",
                                     "on_tutorial_change_active_state false",
                                     "on_tutorial_change_active_state true"));
  EXPECT_TRUE(journal().contains("field.native.clear_object_selection"));
}

// --- Resets and failures.

TEST_F(ProcessorTest, AResetEndsTheRunningThreadSoItNeverClosesTheNextRun) {
  main_tutorial_done();
  active(11018);
  stage(19, {{"register_event", text("fader:click")}, {"wait_ticks", script::Value(3)}});
  start();
  sim().ticks(2);
  layer().game().field.reset();
  // The reset closes the run within the call itself; no further tick is needed.
  EXPECT_FALSE(tutorial().started());
  EXPECT_FALSE(tutorial().has_stage_thread());
  EXPECT_TRUE(journal().contains("print [tutorial-debug] end tutorial"));
  sim().tick();
  ASSERT_THAT(starts(), SizeIs(2));
  // The first run would have ended here; only the second runs on.
  sim().ticks(3);
  EXPECT_THAT(lines("print check_next("), IsEmpty());
  EXPECT_TRUE(tutorial().started());
  EXPECT_TRUE(tutorial().active());
  // The second run starts on the third tick and ends here on the seventh, four ticks later. The
  // first run, started on the first tick, would have reached `check_next` on the fifth.
  sim().tick();
  EXPECT_THAT(lines("print check_next("), ElementsAre("print check_next(19) : OK"));
}

TEST_F(ProcessorTest, AResetDropsTheWaitsOfTheRunningStage) {
  main_tutorial_done();
  active(11018);
  garrow();
  // The qualified name is needed: inside its own initialiser `guide` already means this variable.
  const script::TableRef guide = ProcessorTest::guide();
  // The click wait opens the type "garrow" among the allowed characters for as long as it lasts;
  // ending the thread has to close it again.
  stage(19, {{"npc", script::Value(guide)}, {"wait_click", script::Value(guide)}});
  stage(20, {{"wait_event", text("tutorial:rename")}});
  start();
  sim().ticks(2);
  ASSERT_EQ(tutorial().allowed_npc()->get("garrow").as_bool(), true);
  layer().game().field.reset();
  // Compared with true, so that a removed key and a false one both pass.
  EXPECT_NE(tutorial().allowed_npc()->get("garrow").as_bool(), true);

  config = {};
  main_tutorial_done();
  // Puts record 19 out of the way, so that 20 with its event wait is the first to start.
  completed(11018);
  active(11020);
  stage(20, {{"wait_event", text("tutorial:rename")}});
  start();
  sim().ticks(2);
  ASSERT_TRUE(tutorial().events().find("tutorial:rename"));
  layer().game().field.reset();
  EXPECT_FALSE(tutorial().events().find("tutorial:rename"));
}

TEST_F(ProcessorTest, AResetWhileTheRecordForbidsItChangesNothing) {
  main_tutorial_done();
  // The quests of records 19 to 21; with them completed, 22 is the first record that can start,
  // and it is one that forbids a reset while it runs.
  for (double id : {11018, 11020, 10016}) completed(id);
  active(10017);
  stage(22, {{"wait_event", text("never")}});
  start();
  sim().ticks(2);
  EXPECT_FALSE(tutorial().can_reset());
  layer().game().field.reset();
  EXPECT_TRUE(tutorial().started());
  EXPECT_TRUE(tutorial().active());
  EXPECT_TRUE(tutorial().has_stage_thread());
  // The run still answers from its own record, which leaves "garrow" to the game but not
  // "fennick".
  EXPECT_TRUE(tutorial().use_game_npc("garrow"));
  EXPECT_FALSE(tutorial().use_game_npc("fennick"));
}

struct LoadErrorRow {
  const char* name;
  void (*setup)(sim::SimConfig&);
  // The whole message, file name included.
  const char* error;
};

TEST_F(ProcessorTest, AStageThatCannotBeLoadedClosesTheRunAndWaitsForAReset) {
  const LoadErrorRow rows[] = {
      {"missing",
       [](sim::SimConfig& c) { c.bundle.remove.insert("mora_tutorial_new_stage_18.lua"); },
       "failed opening script mora_tutorial_new_stage_18.lua"},
      {"broken",
       [](sim::SimConfig& c) { c.bundle.files["mora_tutorial_new_stage_18.lua"] = "\x01broken"; },
       "failed loading script mora_tutorial_new_stage_18.lua"},
      {"without process",
       [](sim::SimConfig& c) { c.bundle.files["mora_tutorial_new_stage_18.lua"] = "ui_base"; },
       "failed loading script mora_tutorial_new_stage_18.lua"},
  };
  for (const LoadErrorRow& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    main_tutorial_done();
    active(11018);
    // The record after the failing one can start, which shows that a failure takes only its own
    // record out of the selection.
    active(11020);
    stage(20, {{"wait_event", text("never")}});
    row.setup(config);
    start();
    // The error leaves through the tick itself, and catching it here allows its text to be
    // compared.
    try {
      sim().tick();
      ADD_FAILURE() << "no error";
    } catch (const script::ScriptError& e) {
      EXPECT_STREQ(e.what(), row.error);
    }
    // The run was closed before the error was raised, so the processor is already idle when the
    // caller catches it.
    EXPECT_FALSE(tutorial().started());
    EXPECT_FALSE(tutorial().active());
    EXPECT_FALSE(tutorial().fader().widget());
    // The next tick passes over the record and starts the one after it.
    EXPECT_NO_THROW(sim().tick());
    // The start line is written before the script is loaded, so the failed stage 19 is listed too,
    // but just once.
    EXPECT_THAT(starts(), ElementsAre(::testing::HasSubstr("stage: 19 "),
                                      ::testing::HasSubstr("stage: 20 ")));
  }
}

TEST_F(ProcessorTest, AStageThatRaisesEndsTheRunAndRunsAgainOnlyAfterAReset) {
  main_tutorial_done();
  active(11018);
  stage(19, {{"register_event", text("fader:click")}, {"raise", text("no barn")}});
  start();
  sim().ticks(3);
  // Unlike a script that cannot be loaded, an error raised inside the running stage is logged and
  // does not leave through the tick.
  EXPECT_TRUE(journal().contains("print [tutorial-debug] stage 19 raised: no barn"));
  EXPECT_FALSE(tutorial().started());
  EXPECT_FALSE(tutorial().active());
  EXPECT_THAT(lines("print check_next("), IsEmpty());
  sim().ticks(2);
  // The quest is still active and the record could start again at once; the failure mark keeps it
  // out until the reset clears it.
  EXPECT_THAT(starts(), SizeIs(1));
  layer().game().field.reset();
  sim().tick();
  EXPECT_THAT(starts(), SizeIs(2));
}

}  // namespace
}  // namespace moravale::tutorial
