// The processor's characters on stage and its dialogs, through test stages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "core/services/character.h"
#include "core/services/story_quests.h"
#include "testing/sim_layer_test.h"
#include "tutorial/processor.h"
#include "tutorial/running_stage_test_support.h"
#include "tutorial/stage_list.h"
#include "ui/fader.h"

namespace moravale::tutorial {
namespace {

using script::Table;
using script::TableRef;
using script::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

// The quest characters' registry holding one character until it is asked.
class FakeQuests final : public services::StoryQuests {
 public:
  void update_needing_quests() override {}
  void reset_need_show_map() override {}
  // Records the name before comparing it, so tests also see the requests that were refused. The
  // held character is moved out, so a second request for the same name gets null.
  std::shared_ptr<services::Character> get_npc_from_npc_order_persons(
      std::string_view name) override {
    asked.emplace_back(name);
    if (name != held_name) return nullptr;
    return std::move(held);
  }
  std::string held_name;
  std::shared_ptr<services::Character> held;
  std::vector<std::string> asked;
};

// Builds the list shape the character settings use for an action: entry 1 is a step whose
// "animation" table carries the name.
TableRef anim_steps(const char* name) {
  auto anim = Table::make();
  anim->set("name", Value(name));
  auto step = Table::make();
  step->set("animation", Value(anim));
  auto list = Table::make();
  list->set(1, Value(step));
  return list;
}

// A character with a "show" and an "idle" action but no "move_out". Its type must be the one SetUp
// registers, or no character can be made from it.
TableRef guide(const char* name = "guide") {
  auto t = Table::make();
  t->set("type", Value("garrow"));
  t->set("name", Value(name));
  t->set("show", Value(anim_steps("wave")));
  t->set("idle", Value(anim_steps("idle")));
  return t;
}

TableRef show_args(TableRef npc, bool background = false, bool skipifexist = false) {
  auto t = Table::make();
  t->set("npc", Value(std::move(npc)));
  t->set("background", Value(background));
  t->set("skipifexist", Value(skipifexist));
  return t;
}

class CharactersTest : public moravale::testing::SimLayerTest {
 protected:
  // Tests that loop over cases call this again after clearing the configuration, so everything a
  // case needs has to be set here or in the loop body. The "wave" of 1000 ms lasts 20 ticks, far
  // longer than the few ticks most tests run, so a show that finishes early must have been
  // hurried.
  void SetUp() override {
    testing::running_stage_farm(config);
    auto info = Table::make();
    info->set("model_path", Value("garrow_model"));
    config.host.object_infos["garrow"] = Value(info);
    config.host.npc.animation_ms["wave"] = 1000;
  }
  void step(const char* op, Value arg) {
    // Appends to the script of the stage at index 18, so steps run in the order of the calls. Call
    // it before start(), which builds the host from the configuration.
    config.host.tutorial.stages[std::string(game_stages()[18].script)].steps.push_back(
        {op, std::move(arg)});
  }
  // The cast's pointer is a temporary, but the reference stays good because the game holds the
  // processor. Fetch it again after another start(), which replaces the whole layer.
  Processor& tutorial() { return *std::dynamic_pointer_cast<Processor>(layer().game().tutorial); }
  std::vector<std::string> stage_lines() { return lines("stage mora_tutorial_new_stage_18: "); }
  bool shown(const std::string& what) {
    return journal().contains("stage mora_tutorial_new_stage_18: " + what);
  }
};

TEST_F(CharactersTest, ANewCharacterIsHurriedAtOnceAFoundOneWaitsForAFaderTap) {
  // Two equal steps take different paths: the first has to create the character, the second finds
  // it under the same name.
  step("show_npc", Value(show_args(guide())));
  step("show_npc", Value(show_args(guide())));
  start();
  // Three ticks are too few for the 20 tick "wave", so the second show is still waiting when the
  // counts are taken.
  sim().ticks(3);
  EXPECT_THAT(lines("npc garrow_model: force"), SizeIs(1)) << "the new one is hurried";
  EXPECT_TRUE(shown("show_npc guide -> shown"));
  const std::size_t before =
      lines("stage mora_tutorial_new_stage_18: show_npc guide -> shown").size();
  EXPECT_EQ(before, 1u) << "the second waits for its show";
  EXPECT_FALSE(tutorial().npc().at("guide").just_created);
  // The click handler answers true here, which shows that the waiting show took the tap.
  host().ui().dispatch([&] { EXPECT_TRUE(tutorial().fader().on_click(true)); });
  EXPECT_THAT(lines("npc garrow_model: force"), SizeIs(2)) << "the tap hurries it";
  sim().ticks(2);
  EXPECT_THAT(lines("stage mora_tutorial_new_stage_18: show_npc guide -> shown"), SizeIs(2));
  EXPECT_TRUE(journal().contains("print tutorial npc garrow action idle start "));
  EXPECT_FALSE(lines("scene_view.phi = 0.39269908169872").empty()) << "the camera followed";
}

TEST_F(CharactersTest, SkipIfExistHurriesAFoundCharacterWithoutATap) {
  step("show_npc", Value(show_args(guide())));
  // The last argument is skipifexist; it replaces the tap that the second show needs in the test
  // above.
  step("show_npc", Value(show_args(guide(), false, true)));
  start();
  sim().ticks(4);
  EXPECT_THAT(lines("npc garrow_model: force"), SizeIs(2));
  EXPECT_THAT(lines("stage mora_tutorial_new_stage_18: show_npc guide -> shown"), SizeIs(2));
}

TEST_F(CharactersTest, ABackgroundShowAnswersAtOnceAndAResetEndsItsMove) {
  step("show_npc", Value(show_args(guide())));
  step("show_npc", Value(show_args(guide(), true)));
  // Keeps the stage from ending, so the background show is still playing when the run is ended by
  // hand below.
  step("wait_event", Value("never"));
  start();
  sim().ticks(3);
  EXPECT_THAT(lines("stage mora_tutorial_new_stage_18: show_npc guide -> shown"), SizeIs(2));
  EXPECT_TRUE(shown("wait_event never")) << "the stage went on while the show plays";
  // The tap handler went as soon as the move began: a tap hurries nothing.
  host().ui().dispatch([&] { tutorial().fader().on_click(true); });
  EXPECT_THAT(lines("npc garrow_model: force"), SizeIs(1));
  host().ui().dispatch([&] { tutorial().end_stage_thread(); });
  // Compared with a later count instead of zero, since the first show may already have started an
  // idle of its own.
  const std::size_t idles = lines("print tutorial npc garrow action idle start ").size();
  // 30 ticks are 1.5 s, longer than the 1 s "wave", so an idle would have started by now if the
  // move had outlived its run.
  sim().ticks(30);
  EXPECT_EQ(lines("print tutorial npc garrow action idle start ").size(), idles)
      << "the move of the ended run starts no idle";
}

TEST_F(CharactersTest, ATypeThatCannotBeMadeIsLoggedAndShowsNothing) {
  auto config_of_unknown = Table::make();
  // Without a name in the settings, the journal line below shows the type in its place. The stage
  // still goes on to its end.
  config_of_unknown->set("type", Value("unknown_type"));
  step("show_npc", Value(show_args(config_of_unknown)));
  start();
  sim().ticks(3);
  EXPECT_TRUE(shown("show_npc unknown_type -> none"));
  EXPECT_TRUE(journal().contains("print [mora_tutorial:show_npc] no npc to show"));
  EXPECT_TRUE(shown("returns"));
}

TEST_F(CharactersTest, AQuestCharacterOfTheSameNameIsTakenOverFromTheRegistry) {
  // Holds the stage back until the fake registry is in place. The registry can only be installed
  // after start(), because the layer doesn't exist before it.
  step("wait_event", Value("go"));
  step("npc", Value(guide("valka_guide")));
  step("npc", Value(guide("other")));
  start();
  auto quests = std::make_shared<FakeQuests>();
  layer().game().npc_order_quests = quests;
  sim().ticks(2);
  quests->held_name = "valka_guide";
  // The processor makes a real character for the registry to hold; the checks below rely on it not
  // appearing as just created once it is taken over.
  quests->held = tutorial().create_npc("valka_guide", "garrow", guide("valka_guide"));
  ASSERT_TRUE(quests->held);
  // Keeps a second pointer for the comparisons, because the fake gives its own away when asked.
  const auto handed = quests->held;
  host().ui().dispatch([&] { host().framework().fire_quest_event("go", 1); });
  sim().ticks(2);
  EXPECT_THAT(quests->asked, ElementsAre("valka_guide", "other"));
  ASSERT_TRUE(tutorial().npc().contains("valka_guide"));
  EXPECT_EQ(tutorial().npc().at("valka_guide").npc, handed);
  EXPECT_FALSE(tutorial().npc().at("valka_guide").just_created);
  EXPECT_TRUE(tutorial().npc().at("other").just_created) << "no registry character: made";
  // And handed back to the registry on its request.
  EXPECT_EQ(tutorial().get_npc_from_tutorial("valka_guide"), handed);
  EXPECT_FALSE(tutorial().npc().contains("valka_guide"));
}

TEST_F(CharactersTest, RemoveNpcByNameDestroysAndForgets) {
  step("npc", Value(guide()));
  step("remove_npc", Value("guide"));
  // A name that isn't on stage is included to show that removing it does no harm.
  step("remove_npc", Value("nobody"));
  start();
  sim().ticks(3);
  EXPECT_FALSE(tutorial().npc().contains("guide"));
  EXPECT_THAT(lines("field.remove_interactive_object"), Not(IsEmpty()));
}

// A character whose configuration has a walk-out plays it when the stage
// removes its characters, listed by the visitor controller meanwhile: the
// walk's end destroys it, or a field reset while it walks lets the
// controller destroy it; the stage's run after the reset adds one model
// again and walks it out too. No character is left on the field.
TEST_F(CharactersTest, ACharacterThatWalksOutIsDestroyedAtTheWalksEndOrByAFieldReset) {
  for (const bool reset_midway : {false, true}) {
    SCOPED_TRACE(reset_midway ? "a field reset while it walks" : "the walk ends");
    // Starts each case from an empty configuration; otherwise the second case would add its steps
    // after those of the first.
    config = {};
    SetUp();
    // The walk lasts 20 ticks, so after the 3 ticks below the character is still on its way when
    // the field is reset.
    config.host.npc.animation_ms["walk"] = 1000;
    TableRef walker = guide();
    walker->set("move_out", Value(anim_steps("walk")));
    step("show_npc", Value(show_args(walker, false, true)));
    step("remove_all_npc", Value(true));
    step("wait_event", Value("never"));
    start();
    sim().ticks(3);
    ASSERT_TRUE(shown("remove_all_npc"));
    EXPECT_THAT(lines("print tutorial npc garrow action move_out start "), SizeIs(1));
    EXPECT_THAT(lines("field.remove_interactive_object garrow_model"), IsEmpty()) << "it walks";
    // The processor lets go of the character as soon as the walk begins, so from here on something
    // else has to destroy it.
    EXPECT_TRUE(tutorial().npc().empty());
    if (reset_midway) {
      layer().game().field.reset();
      EXPECT_THAT(lines("field.remove_interactive_object garrow_model"), SizeIs(1))
          << "the controller's reset destroys it";
    }
    // 120 ticks are 6 s, enough for the walk and, after a reset, for the stage to run again and
    // finish a second walk.
    sim().ticks(120);
    // With the reset there are two starts, two models added and two removed, but one completed
    // walk, because the first was cut short. Without it each of these counts is one.
    const std::size_t runs = reset_midway ? 2 : 1;
    EXPECT_THAT(lines("print tutorial npc garrow action move_out complete "), SizeIs(1))
        << "the walk not cut short by a reset ends";
    EXPECT_THAT(lines("print tutorial npc garrow action move_out start "), SizeIs(runs));
    EXPECT_EQ(lines("field.add_interactive_object garrow_model").size(), runs)
        << "one model per run";
    EXPECT_EQ(lines("field.remove_interactive_object garrow_model").size(), runs) << "none is left";
  }
}

// The dialog is set to wait, so its step must not return until the dialog closes, and both ways of
// closing it must release the stage.
TEST_F(CharactersTest, AWaitingCharacterDialogEndsOnItsNextButtonOrWhenDestroyed) {
  for (const bool by_next : {true, false}) {
    SCOPED_TRACE(by_next ? "next" : "destroyed");
    config = {};
    SetUp();
    auto dialog = Table::make();
    dialog->set("text", Value("Hello"));
    dialog->set("npc_model", Value("valka_1"));
    dialog->set("wait", Value(true));
    dialog->set("next_button", Value(false));
    step("npc_dialog", Value(dialog));
    start();
    sim().ticks(3);
    ASSERT_TRUE(tutorial().is_npc_dialog_opened());
    // The line is written when the step returns, so its absence shows that the stage is still
    // waiting.
    EXPECT_FALSE(shown("npc_dialog -> open"));
    const auto next = host().ui().find("next_button");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->get("visible").as_bool(), false) << "the full tutorial hides it";
    if (by_next) {
      // The next button is hidden by the settings, so this case closes the dialog through the
      // window's button.
      host().ui().press("window_button");
    } else {
      host().ui().find_dialog("ui_tutorial_npc_dialog")->end_dialog();
    }
    sim().ticks(2);
    EXPECT_TRUE(shown("returns"));
  }
}

TEST_F(CharactersTest, TheFinalDialogIsMadeOnTheDesktopWithItsPart) {
  step("final_dialog", Value(3));
  // The stage waits for the event that closing the dialog fires, which ties the close to the
  // stage's progress.
  step("wait_event", Value("tutorial:close_final_dialog"));
  start();
  sim().ticks(3);
  EXPECT_TRUE(journal().contains("ui_final_tutorial_dlg part_number 3"));
  host().ui().dispatch([&] { host().ui().close("ui_final_tutorial_dlg"); });
  sim().ticks(2);
  EXPECT_TRUE(shown("event tutorial:close_final_dialog came"));
}

TEST_F(CharactersTest, AFinalDialogThatCannotBeMadeIsLogged) {
  // Makes the creation fail, so the step has to log the failure.
  config.host.uncreatable_dialogs.insert("ui_final_tutorial_dlg");
  step("final_dialog", Value(1));
  start();
  sim().ticks(3);
  EXPECT_TRUE(journal().contains(
      "print [mora_tutorial:show_final_dialog] can't create ui_final_tutorial_dlg"));
}

TEST_F(CharactersTest, TheFactoryWidgetCoversTheOverlayWithItsContainerAtTheBottom) {
  step("factory_npc", Value("Flour!"));
  start();
  sim().ticks(3);
  const auto widget = host().ui().find("ui_factory_npc_widget");
  ASSERT_TRUE(widget);
  // The expected places are worked out from the simulated desktop, so the test doesn't depend on
  // its size. For a width of 1000 the 600 wide container would start at x 200.
  const host::Rect screen = *host().ui().top_desktop()->rect();
  EXPECT_EQ(widget->rect()->w, screen.w);
  const auto container = widget->find_child("popup_container", true, false);
  EXPECT_EQ(container->rect()->x, (screen.w - 600) / 2);
  EXPECT_EQ(container->rect()->y, screen.h - 160);
  EXPECT_EQ(widget->find_child("npc_text", true, false)->get("caption").to_text(), "Flour!");
}

TEST_F(CharactersTest, TheCharacterBubbleShowsTheTailForItsSettings) {
  struct Row {
    const char* name;
    bool left, side;
    const char* tail;
  };
  // The four rows cover every pairing of the two settings: with "side" the tail is on the right or
  // left, without it at the bottom.
  const Row rows[] = {
      {"left and side", true, true, "tr_right"},
      {"side", false, true, "tr_left"},
      {"left", true, false, "tr_bottom_left"},
      {"neither", false, false, "tr_bottom_right"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    auto args = Table::make();
    args->set("npc", Value(guide()));
    args->set("text", Value("Over here"));
    args->set("left", Value(row.left));
    args->set("side", Value(row.side));
    step("npc_bubble", Value(args));
    // The same bubble again, to check that a new one replaces the old: two are attached and one is
    // destroyed.
    step("npc_bubble", Value(args));
    step("wait_event", Value("never"));
    start();
    sim().ticks(3);
    EXPECT_THAT(lines("stage mora_tutorial_new_stage_18: npc_bubble -> a bubble"), SizeIs(2));
    EXPECT_THAT(lines("destroy ui_tutorial_npc_bubble"), SizeIs(1)) << "the first one went";
    EXPECT_THAT(lines("npc garrow_model: attach_widget ui_tutorial_npc_bubble 0,0,3"), SizeIs(2));
    const auto bubble = tutorial().npc_bubble();
    ASSERT_TRUE(bubble);
    // Checks all four tails in every row, so a wrong tail left visible fails as surely as a
    // missing one.
    for (const char* tail : {"tr_right", "tr_left", "tr_bottom_left", "tr_bottom_right"}) {
      EXPECT_EQ(bubble->find_child(tail, true, false)->get("visible").as_bool(),
                std::string(tail) == row.tail)
          << tail;
    }
    const auto label = bubble->find_child("description_text_label", true, false);
    const auto bg = bubble->find_child("bg", true, false);
    // The label's x serves as the margin on both sides: a label at x 10 and 200 wide needs a
    // background of 220.
    EXPECT_EQ(bg->rect()->w, label->rect()->w + 2 * label->rect()->x);
  }
}

TEST_F(CharactersTest, ABubbleLayoutMissingAPartAnswersNothing) {
  // Replaces the bubble's layout with one that has the background and the label but none of the
  // four tails.
  config.host.layouts["ui_tutorial_npc_bubble"] = sim::LayoutDecl{
      {sim::WidgetDecl{"bg", std::vector<double>{0, 0, 10, 10}, {}, {}},
       sim::WidgetDecl{"description_text_label", std::vector<double>{0, 0, 10, 10}, {}, {}}}};
  auto args = Table::make();
  args->set("npc", Value(guide()));
  step("npc_bubble", Value(args));
  start();
  sim().ticks(3);
  EXPECT_TRUE(shown("npc_bubble -> nothing"));
  EXPECT_TRUE(journal().contains("print [tutorial:show_npc_bubble] no items!!!!!"));
  // The incomplete bubble must not stay behind on the desktop.
  EXPECT_FALSE(host().ui().top_desktop()->find_child("ui_tutorial_npc_bubble", true, false));
}

}  // namespace
}  // namespace moravale::tutorial
