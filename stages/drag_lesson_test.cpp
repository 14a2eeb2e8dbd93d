/*
 * Runs the crop stages inside the simulated host and checks what the drag lesson leaves in the
 * journal, the gate tables and the widget tree. Each test first fills `config` with plots, seeds
 * and one active quest, then calls `start()` and ticks until the stage stands at its lesson. From
 * there it plays the user's part by opening or closing the tool bubble and dragging tools over
 * plots. The cases cover how a target is derived, a complete harvest, a sowing that runs out of
 * plots, and the cleanup after a field reset.
 */
#include "stages/drag_lesson.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/stages/stages_crops_host.h"
#include "sim/tutorial_guide_host.h"
#include "stages/stage_3.h"
#include "testing/sim_layer_test.h"
#include "tutorial/guide_test_support.h"
#include "tutorial/processor.h"

namespace moravale::stages {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The active quest decides which stage the processor starts, so a test chooses its lesson by
// passing one of these ids to `quest()`.
constexpr double kHarvestQuest = 11002;
constexpr double kSowQuest = 11003;
constexpr double kCamomileQuest = 11015;

// A farm whose crop stage runs as the processor picks it: the guide's
// model, plots with positions, the tool bubbles by plot state.
class CropStageTest : public moravale::testing::SimLayerTest {
 protected:
  // Table-driven tests call this again by hand after `config = {}`, because clearing the config
  // also drops everything set here.
  void SetUp() override {
    config.host.object_infos["garrow"] = object_info("model_path", "garrow_model");
    auto plot_info = script::Table::make();
    auto tags = script::Table::make();
    tags->set(1, script::Value("energy_farm_plot_base"));
    plot_info->set("quest_tags", script::Value(tags));
    config.host.object_infos["farm_plot"] = script::Value(plot_info);
    config.host.npc.tracks["mora_tutorial_npc_track_next_to_board_orders.xml"] =
        "<spline><point pos='-6;0;0' /><point pos='-2;0;0' /></spline>";
    // The key equals `kFirstFanItem`, the default `item_tag` of the lesson params. The
    // demonstration drags the tool image from this item, so the bubble needs a rectangle for it.
    config.host.tutorial_guide.bubble_items["ui_fan_item_0"] = {10, 20, 40, 30};
    // Bubbles are keyed by plot state: a plot in state 1 shows the harvesting bubble and one in
    // state 3 the seeding bubble. No other state gets a layout here.
    config.host.tutorial_guide.bubble_layouts[kPlotRipe] = "ui_harvesting_bubble";
    config.host.tutorial_guide.bubble_layouts[kPlotEmpty] = "ui_seeding_bubble";
  }
  static script::Value object_info(std::string_view key, std::string_view value) {
    auto t = script::Table::make();
    t->set(key, script::Value(std::string(value)));
    return script::Value(t);
  }
  // The id ties the field object, which carries type and state, to its position in the guide's own
  // map. Call this before `start()`; on a running field the tests change a plot through
  // `guide().set_state` instead.
  void plot(double id, double state, host::Point position) {
    sim::FieldObjectDecl o;
    o.id = id;
    o.type_name = "farm_plot";
    o.state = state;
    sim::edit_field_objects(config.host.npc.field_objects).push_back(o);
    config.host.tutorial_guide.positions[id] = position;
  }
  // The stage's quest, active, counting `event`, complete at `goal`.
  void quest(double id, double progress, double goal, std::string event) {
    sim::TutorialQuestDecl& q = config.host.tutorial.quests[id];
    q.started = q.active = true;
    q.total_progress = progress;
    q.goal = goal;
    // Weight 1 makes one harvested plot worth one step of progress. With an empty `event` the
    // quest gets no progress event, so its progress stays where the test put it.
    if (!event.empty()) q.progress_events[event] = 1;
  }
  void seeds(std::string type, double count) {
    config.host.market.silo[type] = script::Value(count);
  }
  // Call this only after `start()`, once the game holds a tutorial of this type. The reference
  // owns nothing and belongs to the current layer, so a loop that starts again must fetch it
  // again.
  tutorial::Processor& processor() {
    return *std::dynamic_pointer_cast<tutorial::Processor>(layer().game().tutorial);
  }
  bool open(const script::TableRef& table, std::string_view key) {
    return table->get(key).truthy();
  }
  std::shared_ptr<host::Widget> on_top(std::string_view tag) {
    return host().ui().top_desktop()->find_existing(tag);
  }
  bool stage_running() { return processor().is_active(); }
};

TEST_F(CropStageTest, HarvestTargetIsCappedByTheRipePlots) {
  struct Row {
    const char* name;
    int ripe;
    double progress;
    const char* line;
  };
  // The goal is 3 in each row, and the cap is the ripe plots plus the progress already made: 2 + 0
  // gives 2, 6 + 0 is cut to 3, and 1 + 1 gives 2.
  const Row rows[] = {
      {"two ripe plots", 2, 0, "[tolv_tutorial_stage_2] required_progress = 2"},
      {"six ripe plots", 6, 0, "[tolv_tutorial_stage_2] required_progress = 3"},
      {"one ripe plot after one harvest", 1, 1, "[tolv_tutorial_stage_2] required_progress = 2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Plots are appended to the config, so without this a row would also count the ripe plots of
    // the rows before it.
    config = {};
    SetUp();
    for (int i = 0; i < row.ripe; ++i) plot(10 + i, kPlotRipe, {10, 10.0 + 2 * i});
    quest(kHarvestQuest, row.progress, 3, "farm_plot:pick");
    start();
    sim().ticks(60);
    // `ElementsAre` with one entry also fails when the target is printed twice, not only when its
    // number is wrong.
    EXPECT_THAT(lines("print [tolv_tutorial_stage_2] required"),
                ElementsAre(std::string("print ") + row.line));
  }
}

TEST_F(CropStageTest, AGuideTheHostCannotMakeDoesNotHoldTheLessonBack) {
  // Takes away the model info that `SetUp()` gave the guide. The lesson must still reach its
  // target line, here 1 ripe plot + 0 progress = 1, and open its action.
  config.host.object_infos.erase("garrow");
  plot(11, kPlotRipe, {10, 10});
  quest(kHarvestQuest, 0, 3, "farm_plot:pick");
  start();
  sim().ticks(60);
  EXPECT_THAT(lines("print [tolv_tutorial_stage_2] required"),
              ElementsAre("print [tolv_tutorial_stage_2] required_progress = 1"));
  EXPECT_TRUE(open(processor().allowed_actions(), "action_pick"));
}

TEST_F(CropStageTest, HarvestDemonstratesOnTheOpenBubbleAndEndsWhenThePlotsAreHarvested) {
  plot(11, kPlotRipe, {10, 10});
  plot(12, kPlotRipe, {10, 12});
  // An empty plot among the ripe ones: it adds nothing to the target, which stays at 2, and the
  // sickle must pass over it.
  plot(13, kPlotEmpty, {12, 10});
  quest(kHarvestQuest, 0, 2, "farm_plot:pick");
  start();
  sim().ticks(60);
  ASSERT_TRUE(stage_running());
  EXPECT_TRUE(on_top("ui_tutorial_system_dialog")) << "the instruction stays up";
  EXPECT_TRUE(open(processor().allowed_actions(), "action_pick"));
  EXPECT_TRUE(open(processor().allowed_tags(), "multi_button#sickle"));
  const auto cursor = processor().utils().cursor().find_cursor();
  // An assertion rather than an expectation, because the following lines dereference the pointer.
  ASSERT_TRUE(cursor);
  const auto fan = cursor->find_child("tutor_fan_item", true);
  ASSERT_TRUE(fan) << "the sickle's image hangs under the cursor";
  EXPECT_EQ(fan->get("texture_name").to_text(), "sickle_icon");
  EXPECT_FALSE(cursor->animating()) << "no bubble: only the arrow";

  sim::SimTutorialGuide& guide = host().guide();
  guide.show_object_bubble(script::Value(processor().services().get_objects("farm_plot").front()));
  sim().ticks(3);
  EXPECT_TRUE(cursor->animating()) << "the drag demonstration runs";
  EXPECT_TRUE(processor().fader().widget()->get("block_all").truthy());

  // Seeds are not this lesson's tool; the sickle works the ripe plots only.
  sim::drag_tool_over_plots(sim(), "dandelion_seed", {11});
  EXPECT_TRUE(
      journal().contains("input refused drag dandelion_seed: is_bubble_element_allowed false"));
  // Starts with the empty plot 13 to show that it neither stops the drag nor counts. Plots 11 and
  // 12 then bring the progress from 0 to 2. This also relies on the refused seed drag having left
  // plot 11 ripe.
  sim::drag_tool_over_plots(sim(), "sickle", {13, 11, 12});
  EXPECT_TRUE(journal().contains("drag sickle over plot 13: nothing to do in state 3"));
  sim().ticks(4);
  EXPECT_FALSE(stage_running()) << "progress 2 reached the capped target";
  EXPECT_FALSE(on_top("ui_tutorial_system_dialog"));
  EXPECT_FALSE(open(processor().allowed_actions(), "action_pick"));
  EXPECT_FALSE(open(processor().allowed_tags(), "energy_farm_plot_base"));
  EXPECT_TRUE(open(processor().allowed_tags(), "multi_button#sickle")) << "left open";
}

TEST_F(CropStageTest, SowTargetFollowsTheEmptyPlotsAndTheSeeds) {
  struct Row {
    const char* name;
    int empty;
    double seeds;
    double progress;
    double target;
  };
  // The target is the progress plus the smaller of empty plots and seeds: 0 + min(6, 3) = 3, and 2
  // + min(4, 10) = 6. Without seeds it is 1 + 0 = 1, the progress itself, so nothing more is asked
  // for.
  const Row rows[] = {
      {"four plots, ten seeds", 4, 10, 0, 4},
      {"six plots, three seeds", 6, 3, 0, 3},
      {"progress 2, four plots, ten seeds", 4, 10, 2, 6},
      {"no seeds", 6, 0, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    for (int i = 0; i < row.empty; ++i) plot(10 + i, kPlotEmpty, {10, 10.0 + 2 * i});
    seeds("dandelion_seed", row.seeds);
    // A quest the processor runs no stage for: the target is asked of it.
    quest(10001, row.progress, 100, "");
    // Nothing in the test fires this event, so the step keeps waiting while the target is read.
    config.host.tutorial.stages["mora_tutorial_new_stage_1"].steps.push_back(
        {"wait_event", script::Value("never")});
    start();
    sim().ticks(3);
    EXPECT_EQ(get_need_progress(processor(), 6), row.target);
  }
}

TEST_F(CropStageTest, SowWithNoEmptyPlotLeftCompletesItsQuest) {
  plot(11, kPlotEmpty, {10, 10});
  plot(12, kPlotEmpty, {10, 12});
  seeds("dandelion_seed", 10);
  quest(kSowQuest, 0, 6, "farm_plot:put");
  start();
  sim().ticks(60);
  host().ui().press("scrn_btn");
  sim().ticks(20);
  ASSERT_TRUE(stage_running());
  host().guide().show_object_bubble(
      script::Value(processor().services().get_objects("farm_plot").front()));
  sim().ticks(3);
  // The plots were sown some other way while the bubble was open.
  host().guide().set_state(11, 2);
  // State 2 is neither ripe (1) nor empty (3), so from here the lesson finds no plot to work on.
  host().guide().set_state(12, 2);
  // Closing comes after both state changes because the closed reaction looks at the plots at that
  // moment. Had one still been empty, it would have pointed there instead of completing the quest.
  host().guide().close_bubble();
  sim().ticks(10);
  // The count 6 is the quest's whole goal, so this one event takes the progress from 0 to complete
  // although no seed was dragged.
  EXPECT_TRUE(journal().contains("fire_quest_event farm_plot:put 6"));
  sim().ticks(3);
  EXPECT_FALSE(stage_running());
}

TEST_F(CropStageTest, AResetLeavesNoImageDialogOrLiveCallbackBehind) {
  plot(11, kPlotEmpty, {10, 10});
  seeds("camomile_seed", 5);
  quest(kCamomileQuest, 0, 3, "farm_plot:put");
  start();
  sim().ticks(80);
  ASSERT_TRUE(stage_running());
  const auto cursor = processor().utils().cursor().find_cursor();
  ASSERT_TRUE(cursor);
  // Seeing the image and the dialog before the reset is what gives their absence afterwards a
  // meaning.
  EXPECT_TRUE(cursor->find_child("tutor_fan_item", true));
  EXPECT_TRUE(on_top("ui_tutorial_system_dialog"));

  // The reset arrives while the stage is suspended in its lesson, so the cleanup has to come from
  // destroying the run's frame, not from the stage reaching its end.
  host().ui().dispatch([&] { layer().game().field.reset(); });
  sim().ticks(2);
  EXPECT_FALSE(on_top("ui_tutorial_system_dialog"));
  // The cursor widget may or may not outlive the run. Only if it is still there can it hold a
  // leftover image or handler.
  if (const auto left = processor().utils().cursor().find_cursor()) {
    EXPECT_FALSE(left->find_child("tutor_fan_item", true));
    // Compares counts instead of expecting no lines, since the lesson may have logged catches
    // while it was alive.
    const std::size_t before = lines("[catch_tool]").size();
    // Calls the handler directly, as a late cursor animation could. The `DragLesson` it was
    // registered for is gone by now, so the call must not act on it.
    left->call("catch_tool");
    EXPECT_EQ(lines("[catch_tool]").size(), before) << "the ended run's callback does nothing";
  }
}

}  // namespace
}  // namespace moravale::stages
