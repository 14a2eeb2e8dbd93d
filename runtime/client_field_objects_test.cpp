// The client field objects and the factory fader on the simulated host.
#include "runtime/client_field_objects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layer.h"
#include "runtime/factory_fader.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using script::Value;

// Builds a bridge object info with a model, the position 40,12 and the given room numbers as a
// script list. The tests vary only the rooms; the position comes back in the expected
// `set_transform` line.
Value bridge_info(std::initializer_list<double> rooms) {
  auto list = script::Table::make();
  for (double r : rooms) list->push(Value(r));
  auto info = script::Table::make();
  info->set("model_path", Value("bridge_model"));
  info->set("position_x", Value(40));
  info->set("position_y", Value(12));
  info->set("available_rooms", Value(list));
  return Value(info);
}

class ClientFieldObjectsTest : public testing::SimLayerTest {
 protected:
  // The journal is cleared after the module has loaded, so the line counts in the tests cover only
  // what the test itself triggers.
  void start_with_module() {
    start();
    layer().load_script("tolv_client_objects.lua");
    journal().clear();
  }
  // Looks the object up by its global name at each call, so it follows the layer of the latest
  // start. The result is dereferenced unchecked: the module must be loaded first.
  ClientFieldObjects& objects() {
    return *layer().global_object<ClientFieldObjects>("client_objects");
  }
};

// Relies on the simulated host's defaults, room 0 and no bridge object info, which are the two
// conditions for the fake bridge.
TEST_F(ClientFieldObjectsTest, OnTheFarmWithoutABridgeTypeAFakeBridgeAnswersComingSoon) {
  start_with_module();
  objects().process();
  EXPECT_EQ(
      lines("tolv3d_interactive_object#1"),
      (std::vector<std::string>{"tolv3d_interactive_object#1.name = fake_bridge",
                                "tolv3d_interactive_object#1.add_model main district_bridge_1",
                                "tolv3d_interactive_object#1.set_transform translate 62,30,0",
                                "tolv3d_interactive_object#1.set_click_callback",
                                "tolv3d_interactive_object#1.main.set_animation building_1 once"}));
  EXPECT_EQ(lines("field.add_interactive_object"),
            std::vector<std::string>{"field.add_interactive_object tolv3d_interactive_object"});
  EXPECT_TRUE(objects().fake_bridge_placed());
  ASSERT_TRUE(objects().objects().has_value());
  // The map exists because `process` creates it before trying any type, and it is empty because a
  // fake bridge is not recorded as an entry.
  EXPECT_TRUE(objects().objects()->empty()) << "neither type made an object; both are tried again";

  // Both types are tried again here, and the bridge type reaches `place_fake_bridge` each time;
  // only the flag keeps the count at one.
  objects().process();
  objects().process();
  EXPECT_EQ(lines("new tolv3d_interactive_object").size(), 1u) << "one fake bridge";

  journal().clear();
  ASSERT_TRUE(host().world().objects.find("fake_bridge")->click());
  // The tooltip belongs to the bridge's field point 62,30, which the simulated view converts to
  // the screen point 620,300.
  EXPECT_EQ(lines("show_tooltip"), std::vector<std::string>{"show_tooltip Coming soon at 620,300"});
}

// Two conditions must meet for a fake bridge: room 0 and no object info. The first row fails on
// the room, the other two on the info, since an info that yields no bridge still rules out the
// fake one.
TEST_F(ClientFieldObjectsTest, WhereTheGameHasNoBridgeNothingIsPlaced) {
  struct Row {
    const char* name;
    double room;
    std::optional<Value> info;
    std::size_t placed;
  };
  const Row rows[] = {
      {"the ranch without a bridge type", 1, std::nullopt, 0},
      {"a bridge not available in the room", 0, bridge_info({1}), 0},
      {"a bridge without a model", 0, Value(script::Table::make()), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.host.player.room_id = row.room;
    // The fixture's configuration is shared by the rows, so the info of the previous row has to go
    // before the next start.
    config.host.object_infos.clear();
    if (row.info) config.host.object_infos["district_bridge"] = *row.info;
    start_with_module();
    objects().process();
    EXPECT_EQ(lines("field.add_interactive_object").size(), row.placed);
    EXPECT_FALSE(objects().fake_bridge_placed());
  }
}

// Room 1 is in the list {0, 1}, so the real bridge is made. Its type name serves as both object
// name and model name, while the model path and position come from the info.
TEST_F(ClientFieldObjectsTest, TheDistrictBridgeIsMadeFromItsObjectInfo) {
  config.host.object_infos["district_bridge"] = bridge_info({0, 1});
  config.host.player.room_id = 1;
  start_with_module();
  objects().process();
  EXPECT_EQ(lines("tolv_district_bridge_object#1."),
            (std::vector<std::string>{
                "tolv_district_bridge_object#1.name = district_bridge",
                "tolv_district_bridge_object#1.add_model district_bridge bridge_model",
                "tolv_district_bridge_object#1.set_transform translate 40,12,0"}));
  EXPECT_EQ(lines("print created object with type - "),
            std::vector<std::string>{"print created object with type - district_bridge"});
  ASSERT_TRUE(objects().objects()->contains("district_bridge"));
  objects().process();
  EXPECT_EQ(lines("new tolv_district_bridge_object").size(), 1u) << "made once";
}

// The second `process` finds the milestone's entry and does not ask the controller again, so the
// count stays at one.
TEST_F(ClientFieldObjectsTest, TheRanchMilestoneComesFromItsController) {
  config.host.runtime.ranch_milestone_controller = true;
  start_with_module();
  objects().process();
  EXPECT_EQ(lines("ranch_milestone_controller.create_ranch_milestone").size(), 1u);
  ASSERT_TRUE(objects().objects()->contains("ranch_milestone"));
  objects().process();
  EXPECT_EQ(lines("ranch_milestone_controller.create_ranch_milestone").size(), 1u);
}

// Covers `reset` with no map, where it only logs, and then after a `process` that made a milestone
// with an entry and a fake bridge without one. Only the object with an entry is taken off the
// field.
TEST_F(ClientFieldObjectsTest, ResetTakesTheObjectsOffAndForgetsTheFakeBridge) {
  config.host.runtime.ranch_milestone_controller = true;
  start_with_module();
  objects().reset();
  EXPECT_EQ(lines("print reset client_objects").size(), 1u);
  EXPECT_FALSE(objects().objects().has_value()) << "a reset before any process changes nothing";

  objects().process();
  ASSERT_TRUE(objects().fake_bridge_placed());
  journal().clear();
  objects().on_field_reset();
  EXPECT_EQ(lines("print reset client_objects").size(), 1u);
  EXPECT_EQ(lines("field.remove_interactive_object"),
            std::vector<std::string>{"field.remove_interactive_object tolv3d_interactive_object"})
      << "the milestone leaves; the fake bridge object stays";
  EXPECT_FALSE(objects().objects().has_value());
  EXPECT_FALSE(objects().fake_bridge_placed());
  objects().process();
  // The journal was cleared before the reset, so both lines come from the last `process`. The
  // simulated milestone has the same class name as the fake bridge, which is why the count is 2.
  EXPECT_EQ(lines("new tolv3d_interactive_object").size(), 2u)
      << "a new milestone and a new fake bridge";
}

TEST_F(ClientFieldObjectsTest, AvailabilityFollowsTheRoomOnScreen) {
  config.host.player.room_id = 1;
  start_with_module();
  const script::TableRef info = bridge_info({1}).as_table();
  EXPECT_TRUE(objects().is_object_available_in_room(info));
  EXPECT_TRUE(objects().is_district_bridge_can_show(info));
  // Changes the room on the running host, not in the start configuration: the room is read at each
  // call, so the same info stops being available at once.
  host().host_config().player.room_id = 0;
  EXPECT_FALSE(objects().is_object_available_in_room(info));
  EXPECT_FALSE(objects().is_object_available_in_room(nullptr));
}

// `on_click` must return false for both argument values, which leaves the tap to others.
TEST(FactoryFaderTest, NoTapIsHandled) {
  sim::SimLayer sim;
  sim.start();
  const auto& fader = sim.layer().game().factory_fader;
  ASSERT_NE(fader, nullptr);
  EXPECT_FALSE(fader->on_click(true));
  EXPECT_FALSE(fader->on_click(false));
}

}  // namespace
}  // namespace moravale::runtime
