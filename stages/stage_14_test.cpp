/*
 * Runs the plot purchase stage against the simulated host and checks what it leaves visible:
 * funnel keys, enabled cells, magnet rate and shop reopening. The fixture declares field, shop and
 * quest in config before start(), and the tests then act as the player through the simulated UI
 * and guide. Since the stage takes the plot index from quest progress and completion from the
 * plots on the field, a test that places a plot must move both.
 */
#include "stages/stage_14.h"

#include <gmock/gmock.h>

#include <string>

#include "sim/tutorial_guide_host.h"
#include "testing/sim_layer_test.h"
#include "tutorial/processor.h"

namespace moravale::stages {
namespace {

using ::testing::ElementsAre;

constexpr double kQuest = 11014;

// Six plots in two columns (x 12 and x 10), the shop with the plot item on
// the farm tab, the HUD with its shop button.
class PlotPurchaseTest : public moravale::testing::SimLayerTest {
 protected:
  void SetUp() override {
    auto garrow = script::Table::make();
    garrow->set("model_path", script::Value("garrow_model"));
    config.host.object_infos["garrow"] = script::Value(garrow);
    auto plot_info = script::Table::make();
    plot_info->set("width", script::Value(2));
    plot_info->set("height", script::Value(2));
    config.host.object_infos["farm_plot"] = script::Value(plot_info);
    config.host.npc.tracks["mora_tutorial_npc_track_next_to_board_orders.xml"] =
        "<spline><point pos='-6;0;0' /><point pos='-2;0;0' /></spline>";
    config.host.tutorial_guide.shop_category = 1;
    config.host.tutorial_guide.shop_items["farm_plot"] = {100, 200, 80, 80};
    // Ids 11 to 13 stand at x 10 and ids 14 to 16 at x 12, with y 10, 12 and 14 in each column.
    for (int i = 0; i < 6; ++i) plot(11 + i, {i < 3 ? 10.0 : 12.0, 10.0 + 2 * (i % 3)});
    sim::TutorialQuestDecl& q = config.host.tutorial.quests[kQuest];
    q.started = q.active = true;
    q.total_progress = 6;
  }
  // Writes to config, so it has to be called before start(); plots added during a run go through
  // guide().place instead.
  void plot(double id, host::Point position) {
    sim::FieldObjectDecl o;
    o.id = id;
    o.type_name = "farm_plot";
    o.state = 3;
    sim::edit_field_objects(config.host.npc.field_objects).push_back(o);
    config.host.tutorial_guide.positions[id] = position;
  }
  tutorial::Processor& processor() {
    return *std::dynamic_pointer_cast<tutorial::Processor>(layer().game().tutorial);
  }
  // Changes the quest of the running host, so it belongs after start(). Before that, tests set
  // total_progress in config.
  void progress(double p) { host().tutorial().change_quest(kQuest).total_progress = p; }
  // The funnel's step keys sent so far.
  std::vector<std::string> funnel() {
    // The trailing space belongs to the prefix: cutting its length off a line leaves the bare step
    // key.
    constexpr std::string_view kLine =
        "statistics.send_statistics_new_tutorial_quests_progress tutorial_quest1014 ";
    std::vector<std::string> steps;
    for (const std::string& line : lines(kLine)) steps.push_back(line.substr(kLine.size()));
    return steps;
  }
  // Each rectangle is written as x,y,width,height followed by a space, so one cell block reads
  // "14,14,2,2 " and no blocks give an empty string.
  std::string cells() {
    std::string out;
    for (const host::Rect& r : processor().get_enabled_cells()) {
      out += script::number_to_text(r.x) + "," + script::number_to_text(r.y) + "," +
             script::number_to_text(r.w) + "," + script::number_to_text(r.h) + " ";
    }
    return out;
  }
  // Brings the stage to its first demonstration. The screen button is pressed before the shop
  // opens because process() awaits its opening line before it starts the purchase. The ticks
  // between the actions let the coroutine move on.
  void to_the_shop() {
    start();
    host().guide().show_main_screen({900, 10, 80, 60});
    sim().ticks(60);
    host().ui().press("scrn_btn");
    sim().ticks(6);
    host().guide().open_shop();
    host().framework().fire_quest_event("button_shop:click", 1);
    sim().ticks(6);
  }
};

TEST_F(PlotPurchaseTest, NewPlotsGoBesideTheLastColumn) {
  start();
  sim().ticks(60);
  const std::vector<host::Point> p = calculate_new_plots_positions(processor());
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].x, 14);
  // The column comes out with the largest y first, so index 1 means y 14 and index 3 means y 10.
  EXPECT_EQ(p[0].y, 14) << "the column read top first";
  EXPECT_EQ(p[2].y, 10);
  EXPECT_EQ(plot_index(processor()), 1) << "progress 6";
  progress(3);
  EXPECT_EQ(plot_index(processor()), 1) << "never below 1";
  progress(8);
  EXPECT_EQ(plot_index(processor()), 3);
  EXPECT_EQ(calculate_plot_size(processor()).width, 2);
}

TEST_F(PlotPurchaseTest, EachDemonstrationSendsItsStepAndMarksTheTargetCells) {
  to_the_shop();
  EXPECT_EQ(processor().get_magnet_effect_rate(), 0.56);
  EXPECT_FALSE(processor().reopen_shop()) << "the first purchase";
  EXPECT_EQ(cells(), "14,14,2,2 ") << "the first new position";
  // The plot let go in the shop: the demonstration starts again, same step.
  host().guide().shop()->pick_up("farm_plot");
  // Putting the item back triggers a second demonstration. Progress is still 6, so the index is 1
  // and the step number stays at 3.
  host().guide().shop()->put_back("farm_plot");
  EXPECT_THAT(funnel(), ElementsAre("step1_propose_buy_1_farm_plot", "step2_open_shop",
                                    "step3_buy_1_farm_plot", "step3_buy_1_farm_plot"));
}

TEST_F(PlotPurchaseTest, TheSecondPurchaseRaisesTheStepAtEachDemonstration) {
  to_the_shop();
  host().guide().shop()->pick_up("farm_plot");
  host().guide().shop()->buy("farm_plot");
  sim().tick();
  sim::FieldObjectDecl placed;
  placed.id = 21;
  placed.type_name = "farm_plot";
  placed.state = 3;
  host().guide().place(placed, host::Point{14, 14});
  // Placing the plot makes seven on the field, which completes the first purchase, while progress
  // 7 moves the plot index to 2. Both are needed to reach the second position.
  progress(7);
  sim().ticks(20);
  host().ui().press("scrn_btn");
  sim().ticks(6);
  EXPECT_TRUE(journal().contains("ui_main.on_button_shop_pressed")) << "the stage opens the shop";
  EXPECT_TRUE(processor().reopen_shop());
  host().guide().shop()->pick_up("farm_plot");
  host().guide().shop()->put_back("farm_plot");
  // The step number goes from 3 to 5 at the first demonstration of the second purchase, and to 7
  // when the item is put back.
  EXPECT_THAT(funnel(), ElementsAre("step1_propose_buy_1_farm_plot", "step2_open_shop",
                                    "step3_buy_1_farm_plot", "step4_propose_buy_new_farm_plots",
                                    "step5_buy_2_farm_plot", "step7_buy_2_farm_plot"));
  EXPECT_EQ(cells(), "14,12,2,2 ") << "the second new position";
}

TEST_F(PlotPurchaseTest, ARerunWithTheFirstPlotPlacedGoesOnWithTheSecondPurchase) {
  // A seventh plot standing before the start makes the stage skip its opening line and first
  // purchase, so steps 1 to 3 are absent from the funnel.
  plot(21, {14, 14});
  config.host.tutorial.quests[kQuest].total_progress = 7;
  start();
  host().guide().show_main_screen({900, 10, 80, 60});
  sim().ticks(60);
  EXPECT_THAT(funnel(), ElementsAre("step4_propose_buy_new_farm_plots"));
}

TEST_F(PlotPurchaseTest, AResetPutsBackTheMagnetTheCellsAndTheShopReopening) {
  to_the_shop();
  ASSERT_EQ(processor().get_magnet_effect_rate(), 0.56);
  // Ends the run in the middle of the first purchase, so the values below can only come from the
  // stage's scope guard and not from its normal end.
  layer().game().field.reset();
  sim().ticks(2);
  EXPECT_EQ(processor().get_magnet_effect_rate(), 0.34);
  EXPECT_TRUE(processor().reopen_shop());
  EXPECT_EQ(cells(), "");
}

}  // namespace
}  // namespace moravale::stages
