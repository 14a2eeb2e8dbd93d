/*
 * Checks the registry of quest characters against a simulated host: showing, reusing, hiding,
 * removing and handing over characters, and their bubbles, effects and tap callbacks. The fixture
 * puts object infos and tracks into the host configuration, starts the simulation and then takes
 * the registry from the layer. A test calls the registry, lets simulated time pass with ticks
 * where a walk is involved, and compares the registry's answers with the host object or the
 * journal. What holds right after a call often differs from what holds after the ticks, so the
 * place of each tick matters.
 */
#include "quests/npc_persons.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "quests/npc_order_configs.h"
#include "sim/npc_world.h"
#include "testing/sim_layer_test.h"
#include "tutorial/processor.h"

namespace moravale::quests {
namespace {

using script::Table;
using script::TableRef;
using script::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A two-unit track: one second of walking in the simulated host.
constexpr const char* kTrack = "<spline><point pos='0;0;0' /><point pos='2;0;0' /></spline>";

class NpcPersonsTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // "roswyn" has a config row but gets no object info here; UnknownTypeOrTrackOrAnimation relies
    // on that for its nullptr.
    for (const char* type : {"pemble", "garrow", "zimba"}) {
      auto info = Table::make();
      // For pemble this gives pemble_model, the name under which the journal checks look for its
      // lines.
      info->set("model_path", Value(std::string(type) + "_model"));
      config.host.object_infos[type] = Value(info);
    }
    // Pemble alone has a second track. The test that asks zimba for track 2 expects a fallback to
    // track 1.
    for (const char* file :
         {"mora_npc_oder_track_pemble_1.xml", "mora_npc_oder_track_pemble_2.xml",
          "mora_npc_oder_track_zimba_1.xml", "mora_npc_oder_track_garrow_1.xml"}) {
      config.host.npc.tracks[file] = kTrack;
    }
    start();
    persons_ = npc_order_persons(layer());
    // A fatal failure in SetUp keeps googletest from running the test body, so persons() can
    // dereference the pointer unchecked.
    ASSERT_NE(persons_, nullptr);
  }
  NpcOrderPersons& persons() { return *persons_; }
  // Asks the host and not the registry, so a test can tell a character that was merely released
  // from one whose object is gone.
  sim::SimNpcObject* npc(std::string_view type) { return host().npc_world().find_npc(type); }
  // A character the tutorial placed, as a stage does through its `get_npc`.
  std::shared_ptr<services::Character> tutorial_npc(std::string_view type) {
    auto processor = std::dynamic_pointer_cast<tutorial::Processor>(layer().game().tutorial);
    EXPECT_NE(processor, nullptr);
    // The lookup gives nullptr for an unknown type and is dereferenced here, so the type must have
    // a config row.
    auto data = make_npc_order_config_table(*find_npc_order_config(type));
    return processor->get_npc(data);
  }

 private:
  std::shared_ptr<NpcOrderPersons> persons_;
};

// An action is a list whose entry 1 is a table. A show action names its track as plain text, while
// a hide action holds a table with the same file and a reverse flag, so one track serves both
// directions.
TEST_F(NpcPersonsTest, ConfigRowsNameTheirTracksAndActions) {
  EXPECT_EQ(npc_order_configs().size(), 11u);
  const TableRef pemble = make_npc_order_config_table(*find_npc_order_config("pemble"));
  for (const char* action : {"idle", "show_1", "hide_1", "show_2", "hide_2", "danger"}) {
    EXPECT_NE(pemble->get_table(action), nullptr) << action;
  }
  const TableRef show = pemble->get_table("show_2")->get(1).as_table();
  EXPECT_EQ(show->get_string("spline"), "mora_npc_oder_track_pemble_2.xml");
  const TableRef hide = pemble->get_table("hide_2")->get(1).as_table()->get_table("spline");
  EXPECT_EQ(hide->get_string("file"), "mora_npc_oder_track_pemble_2.xml");
  EXPECT_TRUE(hide->get("reverse").truthy());
  const TableRef roswyn = make_npc_order_config_table(*find_npc_order_config("roswyn"));
  EXPECT_EQ(roswyn->get_table("show_2"), nullptr);
  EXPECT_EQ(roswyn->get_table("danger"), nullptr);
  EXPECT_EQ(find_npc_order_config("nobody"), nullptr);
}

TEST_F(NpcPersonsTest, NewCharacterWalksInThenPlaysItsAnimationAndReports) {
  int shown = 0;
  auto made = persons().show_npc("pemble", "danger", 2, [&] { ++shown; });
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(persons().is_npc_used("pemble"));
  // The character is registered at once, but the report waits for the end of the walk.
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(persons().is_in_animation("pemble", "move"));
  sim().ticks(40);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(persons().is_in_animation("pemble", "danger"));
  EXPECT_TRUE(journal().contains("npc pemble_model: add_text_bubble_model"));
}

// Showing a type that already stands gives back the same character, whether the registry or the
// tutorial made it, and adds no object to the field.
TEST_F(NpcPersonsTest, ReusedCharacterStandsAtOnceWithTheNewConfig) {
  struct Row {
    const char* name;
    bool from_tutorial;
  };
  for (const Row& row : {Row{"registered", false}, Row{"placed by the tutorial", true}}) {
    SCOPED_TRACE(row.name);
    // Without this the zimba of the first row would still be registered in the second, which needs
    // one the registry does not hold yet.
    persons().remove_all_npc();
    std::shared_ptr<services::Character> before;
    if (row.from_tutorial) {
      before = tutorial_npc("zimba");
    } else {
      before = persons().show_npc("zimba", "", 1);
      sim().ticks(40);
    }
    ASSERT_NE(before, nullptr);
    const std::size_t objects = host().npc_world().field().npcs().size();
    int shown = 0;
    // No ticks run before the checks, so a count of 1 means the callback ran inside show_npc.
    auto again = persons().show_npc("zimba", "", 1, [&] { ++shown; });
    EXPECT_EQ(again, before);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(persons().is_in_animation("zimba", "idle_1"));
    EXPECT_EQ(host().npc_world().field().npcs().size(), objects);
    EXPECT_NE(again->action_table()->get_table("show_1"), nullptr);
  }
}

// A missing config row or host object gives nullptr and registers nothing; a missing track or
// animation falls back and still shows the character.
TEST_F(NpcPersonsTest, UnknownTypeOrTrackOrAnimation) {
  EXPECT_EQ(persons().show_npc("nobody", "idle", 1), nullptr);
  EXPECT_FALSE(persons().is_npc_used("nobody"));
  // A type with a config row but no object type on the host.
  EXPECT_EQ(persons().show_npc("roswyn", "idle", 1), nullptr);
  EXPECT_FALSE(persons().is_npc_used("roswyn"));
  // Zimba has neither track 2 nor "danger": track 1 and "idle" instead.
  ASSERT_NE(persons().show_npc("zimba", "danger", 2), nullptr);
  EXPECT_TRUE(journal().contains("print [mora_npc_order_persons] npc zimba has no track 2"));
  sim().ticks(40);
  EXPECT_TRUE(persons().is_in_animation("zimba", "idle_1"));
}

// Text wins over the icon, an empty text lets the icon through and clears the old text, and two
// empty strings show no bubble.
TEST_F(NpcPersonsTest, BubblesByTextThenIcon) {
  persons().show_npc("pemble", "", 1);
  sim::SimNpcObject* object = npc("pemble");
  ASSERT_NE(object, nullptr);
  persons().show_npc_bubble("pemble", "icon_a", "Hello");
  EXPECT_EQ(object->text_bubble(), "Hello");
  EXPECT_TRUE(persons().is_npc_bubble_showed("pemble"));
  EXPECT_TRUE(
      journal().contains("npc pemble_model: show_text_bubble \"Hello\" HelveticaNeueCyr-Medium.otf "
                         "20 0.003,0.443,0.765,1"));
  persons().show_npc_bubble("pemble", "icon_a", "");
  EXPECT_EQ(object->bubble(), "icon_a");
  EXPECT_EQ(object->text_bubble(), std::nullopt);
  persons().hide_npc_bubble("pemble");
  persons().show_npc_bubble("pemble", "", "");
  EXPECT_FALSE(persons().is_npc_bubble_showed("pemble"));
}

TEST_F(NpcPersonsTest, EffectsWithAndWithoutImageAreTappable) {
  persons().show_npc("pemble", "", 1);
  sim::SimNpcObject* object = npc("pemble");
  persons().show_npc_fx("pemble", "ready_fx");
  EXPECT_EQ(object->fx(), "ready_fx");
  EXPECT_EQ(object->fx_skin(), std::nullopt);
  EXPECT_TRUE(object->fx_clickable());
  // With an image the effect is the common npc_fx, and the two arguments become its skin, joined
  // by a space.
  persons().show_npc_fx("pemble", "geom-Trecker_for_building_shell-skin1", "wheat_bubble_icon");
  EXPECT_EQ(object->fx(), "npc_fx");
  EXPECT_EQ(object->fx_skin(), "geom-Trecker_for_building_shell-skin1 wheat_bubble_icon");
  persons().hide_npc_fx("pemble");
  EXPECT_EQ(object->fx(), std::nullopt);
}

TEST_F(NpcPersonsTest, TapCallbackAndFlag) {
  persons().show_npc("pemble", "", 1);
  int taps = 0;
  persons().set_click_callback("pemble", script::Function([&](script::Args) {
                                 ++taps;
                                 return Value();
                               }));
  EXPECT_TRUE(host().npc_world().tap("pemble"));
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(static_cast<bool>(persons().get_click_callback("pemble")));
  // An empty function clears the callback.
  persons().set_click_callback("pemble", {});
  EXPECT_FALSE(static_cast<bool>(persons().get_click_callback("pemble")));
  EXPECT_FALSE(persons().can_take_quest("pemble"));
  persons().switch_can_take_quest("pemble", true);
  EXPECT_TRUE(persons().can_take_quest("pemble"));
  persons().switch_can_take_quest("nobody", true);
  EXPECT_FALSE(persons().can_take_quest("nobody"));
}

TEST_F(NpcPersonsTest, HideRemovesOnlyWhenTheWalkOutEnds) {
  persons().show_npc("pemble", "", 2);
  sim().ticks(40);
  persons().hide_npc("pemble", 2);
  EXPECT_TRUE(persons().is_npc_used("pemble"));
  EXPECT_NE(npc("pemble"), nullptr);
  sim().ticks(40);
  EXPECT_FALSE(persons().is_npc_used("pemble"));
  EXPECT_EQ(npc("pemble"), nullptr);
}

// The walk out of the first pemble is cut short by remove_npc. Its end must not remove the second
// pemble, which is registered under the same type.
TEST_F(NpcPersonsTest, WalkOutOfARemovedCharacterLeavesItsSuccessorAlone) {
  persons().show_npc("pemble", "", 1);
  sim().ticks(40);
  persons().hide_npc("pemble", 1);
  persons().remove_npc("pemble");
  auto next = persons().show_npc("pemble", "", 1);
  // Elsewhere 40 ticks cover one walk, so 80 leave time for the old walk's end to show an effect.
  sim().ticks(80);
  EXPECT_EQ(persons().find("pemble"), next);
  EXPECT_NE(next->object(), nullptr);
}

// Handing over drops the character from the registry and hides its bubble but leaves the host
// object standing; a second request finds nothing.
TEST_F(NpcPersonsTest, HandOverKeepsTheCharacterStanding) {
  persons().show_npc("pemble", "", 1);
  sim().ticks(40);
  persons().show_npc_bubble("pemble", "", "Hi");
  auto handed = persons().get_npc_from_npc_order_persons("pemble");
  ASSERT_NE(handed, nullptr);
  EXPECT_FALSE(persons().is_npc_used("pemble"));
  EXPECT_NE(handed->object(), nullptr);
  EXPECT_FALSE(npc("pemble")->is_bubble_show());
  EXPECT_EQ(persons().get_npc_from_npc_order_persons("pemble"), nullptr);
  // Through the story quests, as the tutorial asks.
  persons().show_npc("zimba", "", 1);
  EXPECT_NE(layer().game().npc_order_quests->get_npc_from_npc_order_persons("zimba"), nullptr);
  EXPECT_FALSE(persons().is_npc_used("zimba"));
}

// A destroyed character stays listed in the registry, yet it is not handed over, and questions
// about its bubble or animation answer false.
TEST_F(NpcPersonsTest, HandOverNeedsALiveObject) {
  auto made = persons().show_npc("pemble", "", 1);
  made->destroy();
  EXPECT_TRUE(persons().is_npc_used("pemble"));
  EXPECT_EQ(persons().get_npc_from_npc_order_persons("pemble"), nullptr);
  EXPECT_FALSE(persons().is_npc_bubble_showed("pemble"));
  EXPECT_FALSE(persons().is_in_animation("pemble", "move"));
}

// Resetting the field must empty the registry too; later queries then answer as for an unknown
// type.
TEST_F(NpcPersonsTest, FieldResetRemovesEveryCharacter) {
  persons().remove_all_npc();
  persons().show_npc("pemble", "", 1);
  persons().show_npc("zimba", "", 1);
  layer().game().field.reset();
  EXPECT_EQ(persons().size(), 0u);
  EXPECT_EQ(npc("pemble"), nullptr);
  EXPECT_EQ(npc("zimba"), nullptr);
  EXPECT_FALSE(persons().is_npc_used("pemble"));
  EXPECT_FALSE(static_cast<bool>(persons().get_click_callback("pemble")));
  EXPECT_EQ(persons().get_npc_from_npc_order_persons("pemble"), nullptr);
}

}  // namespace
}  // namespace moravale::quests
