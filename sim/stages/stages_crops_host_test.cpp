/*
 * Checks the crop tools and site puts by the states they leave in the field and by the journal's
 * exact lines. Each test declares its objects in config, calls start() to build the layer from it,
 * acts, then reads back by id or journal prefix. Objects and silo counts are set before start().
 */
#include "sim/stages/stages_crops_host.h"

#include <gmock/gmock.h>

#include <string>

#include "sim/sim_layer.h"
#include "sim/tutorial_guide_host.h"

namespace moravale::sim {
namespace {

using ::testing::ElementsAre;

// A field with plots and sites and no tutorial run: the gate lets all pass.
class CropToolsTest : public ::testing::Test {
 protected:
  void object(double id, std::string type, double state) {
    FieldObjectDecl o;
    o.id = id;
    o.type_name = std::move(type);
    o.state = state;
    edit_field_objects(config.host.npc.field_objects).push_back(o);
  }
  void start() {
    sim_ = std::make_unique<SimLayer>(config);
    sim_->start();
  }
  // The record carries just an id, which is all these tests give the guide to open the tool
  // bubble.
  void open_bubble(double id) {
    auto record = script::Table::make();
    record->set("id", script::Value(id));
    sim_->host().guide().show_object_bubble(script::Value(record));
  }
  // Gives -1 for an unknown id, a value none of the tests uses as a state.
  double state(double id) {
    for (const FieldObjectDecl& o : sim_->host().host_config().npc.field_objects) {
      if (o.id == id) return o.state;
    }
    return -1;
  }
  std::vector<std::string> lines(std::string_view prefix) {
    return sim_->journal().with_prefix(prefix);
  }

  // Declared before sim_, so it is destroyed after the layer built from it.
  SimConfig config;
  std::unique_ptr<SimLayer> sim_;
};

// The first drag finds no bubble, so it changes no state and fires no event: the three events
// listed come from the second. That one meets a ripe plot, a growing one and the unknown id 7, and
// goes on past those it cannot work.
TEST_F(CropToolsTest, TheSickleHarvestsRipePlotsOnlyAndNeedsAnOpenBubble) {
  object(1, "farm_plot", 1);
  object(2, "farm_plot", 2);
  start();
  drag_tool_over_plots(*sim_, "sickle", {1});
  EXPECT_THAT(lines("input refused"), ElementsAre("input refused drag sickle: no tool bubble"));
  EXPECT_EQ(state(1), 1);

  open_bubble(1);
  drag_tool_over_plots(*sim_, "sickle", {1, 2, 7});
  EXPECT_THAT(lines("drag sickle over"),
              ElementsAre("drag sickle over plot 1: harvested, state 3",
                          "drag sickle over plot 2: nothing to do in state 2",
                          "drag sickle over 7: no plot"));
  EXPECT_EQ(state(1), 3);
  EXPECT_THAT(lines("fire_quest_event"), ElementsAre("fire_quest_event bubble:move_tool 1",
                                                     "fire_quest_event farm_plot:pick 1",
                                                     "fire_quest_event bubble:move_tool_end 1"));
  EXPECT_FALSE(sim_->host().ui().top_desktop()->find_existing("tool_bubble"))
      << "the tool left the bubble";
}

// One seed for two empty plots: the first takes the count from 1 to 0, the second stays in state
// 3.
TEST_F(CropToolsTest, SeedsSowEmptyPlotsWhileTheSiloHoldsThem) {
  object(1, "farm_plot", 3);
  object(2, "farm_plot", 3);
  config.host.market.silo["dandelion_seed"] = script::Value(1);
  start();
  open_bubble(1);
  drag_tool_over_plots(*sim_, "dandelion_seed", {1, 2});
  EXPECT_THAT(lines("drag dandelion_seed over"),
              ElementsAre("drag dandelion_seed over plot 1: sown, state 2",
                          "drag dandelion_seed over plot 2: no dandelion_seed left"));
  EXPECT_EQ(state(2), 3);
  EXPECT_EQ(sim_->host().host_config().market.silo["dandelion_seed"].as_number(), 0);
}

// Site 2 has no object info, so its first put leads to state 2 and its second is turned down
// there. Site 3 becomes its building at once through its info. The two refused puts fire nothing,
// which leaves two events for four calls.
TEST_F(CropToolsTest, APutOnASiteFiresItsEventAndMovesItOn) {
  object(2, "silo_buildsite", 0);
  object(3, "barn_buildsite", 0);
  object(4, "farm_plot", 3);
  auto info = script::Table::make();
  info->set("auto_complete_build", script::Value(true));
  config.host.object_infos["barn_buildsite"] = script::Value(info);
  start();
  put_on_site(*sim_, 2);
  put_on_site(*sim_, 2);
  put_on_site(*sim_, 3);
  put_on_site(*sim_, 4);
  EXPECT_THAT(lines("put on"),
              ElementsAre("put on silo_buildsite 2: waits for completion",
                          "put on silo_buildsite 2: nothing to put in state 2",
                          "put on barn_buildsite 3: becomes barn", "put on 4: no building site"));
  EXPECT_THAT(lines("fire_quest_event"), ElementsAre("fire_quest_event silo_buildsite:put 1",
                                                     "fire_quest_event barn_buildsite:put 1"));
}

}  // namespace
}  // namespace moravale::sim
