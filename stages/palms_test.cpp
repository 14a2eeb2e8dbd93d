// The palm stages run as the processor runs them: their modules from the
// bundle, their quests on the simulated host, the player's hand on the palms
// through the simulated host's palm pieces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/palm_stages_host.h"
#include "host/script/table.h"
#include "sim/stages_palms_host.h"
#include "sim/tutorial_guide_host.h"
#include "stages/stage_8.h"
#include "testing/sim_layer_test.h"
#include "tutorial/processor.h"

namespace moravale::stages {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
namespace state = host::kel_object_state;

constexpr double kBuyQuest = 11006;
constexpr double kWaterQuest = 11007;
constexpr double kSpeedupQuest = 11008;
constexpr double kPickQuest = 11009;
constexpr double kGrove = 40;

class PalmStagesTest : public moravale::testing::SimLayerTest {
 protected:
  void quest(double id, std::string event, double goal, double progress = 0) {
    auto& q = config.host.tutorial.quests[id];
    q.started = true;
    q.active = true;
    q.total_progress = progress;
    q.goal = goal;
    q.progress_events[std::move(event)] = 1;
  }
  void palm(double id, double palm_state, host::Rect rect) {
    object(id, "rhinoceros_palm", palm_state);
    config.host.tutorial_kit.screen_rects[script::number_to_text(id)] = rect;
  }
  void object(double id, std::string type, double object_state) {
    sim::FieldObjectDecl o;
    o.id = id;
    o.type_name = std::move(type);
    o.state = object_state;
    sim::edit_field_objects(config.host.npc.field_objects).push_back(o);
  }
  void grove(host::Rect rect) {
    object(kGrove, "coconut_grove", 2);
    config.host.tutorial_kit.screen_rects[script::number_to_text(kGrove)] = rect;
  }
  void palm_info() {
    auto info = script::Table::make();
    auto tags = script::Table::make();
    tags->push(script::Value("in_yard_object"));
    tags->push(script::Value("rhinoceros_palm"));
    info->set("quest_tags", script::Value(tags));
    config.host.object_infos["rhinoceros_palm"] = script::Value(info);
  }

  tutorial::Processor& tutorial() {
    auto p = std::dynamic_pointer_cast<tutorial::Processor>(layer().game().tutorial);
    EXPECT_TRUE(p);
    return *p;
  }
  double progress(double id) { return host().tutorial().change_quest(id).total_progress.value_or(-1); }
  void tap_through() {
    host().ui().press("scrn_btn");
    sim().ticks(2);
  }
  void tap_palm(double id) {
    host().ui().dispatch([&] {
      const script::TableRef record = host().palms().palm_record(id);
      if (tutorial().is_action_allowed(script::Value(record),
                                       host::kel::kel_action::action_show_craft_menu))
        host().palms().open_bubble(id);
    });
  }
  std::shared_ptr<host::Widget> top(std::string_view tag) {
    return host().ui().top_desktop()->find_child(tag, true);
  }
};

}  // namespace
}  // namespace moravale::stages
