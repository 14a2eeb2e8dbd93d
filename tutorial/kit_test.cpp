/*
 * Tests Kit through the simulated host: the extended character dialog with its effect on the
 * arrow, the room check and the camera. Dialog layouts and failures are set up in the host's
 * configuration, and outcomes are read from widgets, the dialog's "config" record and the log. The
 * room check is a coroutine, so its tests start it as a thread and tick the simulation until it
 * answers.
 */
#include "tutorial/kit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/script/error.h"
#include "sim/ui.h"
#include "testing/sim_layer_test.h"

namespace moravale::tutorial {
namespace {

using script::Table;
using script::Value;
using ::testing::ElementsAre;

sim::WidgetDecl widget(std::string tag, std::vector<double> rect) {
  sim::WidgetDecl d;
  d.tag = std::move(tag);
  d.rect = std::move(rect);
  return d;
}

sim::LayoutDecl layout(std::initializer_list<const char*> tags) {
  sim::LayoutDecl decl;
  // All widgets share one rectangle, since these tests look at tags and properties and not at
  // placement.
  for (const char* t : tags) decl.widgets.push_back(widget(t, {0, 0, 100, 40}));
  return decl;
}

class KitTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    config.host.layouts["ui_tutorial_npc_dialog"] =
        layout({"bg", "content_area", "text", "next_button", "window_button"});
    start();
    kit_ = std::make_unique<Kit>(layer());
  }
  Kit& kit() { return *kit_; }
  // The host's view of the dialog, as opposed to the one the kit keeps, so a test can check the
  // two apart.
  std::shared_ptr<sim::SimDialog> dialog() {
    return host().ui().find_dialog("ui_tutorial_npc_dialog");
  }
  // Runs `task` as a script thread; the result lands in `out`.
  script::ThreadHandle run(script::Task<bool> task, std::optional<bool>& out) {
    // The result is written through a reference, so the optional must outlive the thread; the
    // tests declare it before the handle. While it is empty the task has not returned.
    return host().scripting_server().start_thread(
        [](script::Task<bool> t, std::optional<bool>& o) -> script::Task<> {
          o = co_await std::move(t);
        }(std::move(task), out));
  }

 private:
  std::unique_ptr<Kit> kit_;
};

TEST_F(KitTest, ExtDialogOpensOnceAndRefillsTheKeptDialog) {
  ExtNpcDialogConfig dialog_config;
  dialog_config.text = "First";
  dialog_config.npc_model = "garrow_1";
  dialog_config.button_caption = "Next";
  auto next = kit().show_ext_npc_dialog(dialog_config);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->tag(), "next_button");
  EXPECT_EQ(next->get("caption").as_string(), "Next");
  auto d = kit().npc_dialog();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->parent(), host().ui().top_desktop());
  EXPECT_TRUE(d->scripting_object().get("dont_close_by_back_button").truthy());
  // The record is what the dialog was given, here with the model under "model" and not under the
  // config's own field name.
  auto record = d->scripting_object().get("config").as_table();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->get_string("model"), "garrow_1");
  EXPECT_EQ(record->get_string("text"), "First");

  dialog_config.text = "Second";
  kit().show_ext_npc_dialog(dialog_config);
  // The same pointer and a single open dialog show that the second call changed the text in place.
  EXPECT_EQ(kit().npc_dialog(), d) << "the kept dialog is refilled";
  EXPECT_EQ(host().ui().open_dialogs().size(), 1u);
  EXPECT_EQ(d->find_child("text", true, false)->get("caption").as_string(), "Second");
}

TEST_F(KitTest, ExtDialogPortraitIsTheCharactersModelElseTheGivenOne) {
  auto info = Table::make();
  info->set("model_path", Value("garrow_model"));
  host().host_config().object_infos["garrow"] = Value(info);
  // An empty action table is enough, as no action is played and just the model matters.
  auto npc = kit().create_npc({"garrow", std::nullopt, Table::make()});
  ASSERT_TRUE(npc);
  struct Row {
    const char* name;
    bool with_npc;
    std::optional<std::string> npc_type;
    std::optional<std::string> model;
  };
  // The fallback model is given in each row. With a character its own model wins; a type with no
  // visitor, or no type at all, falls back to the given one.
  const std::vector<Row> rows = {
      {"character", true, std::nullopt, "garrow_model"},
      {"no visitor of the type", false, "valka", "fallback_model"},
      {"model only", false, std::nullopt, "fallback_model"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ExtNpcDialogConfig dialog_config;
    dialog_config.text = "Hi";
    dialog_config.npc_model = "fallback_model";
    dialog_config.npc_type = row.npc_type;
    if (row.with_npc) dialog_config.dlg_npc = npc;
    kit().show_ext_npc_dialog(dialog_config);
    // Fetched again for each row, because the call before it may have refilled the dialog with a
    // new record.
    auto record = kit().npc_dialog()->scripting_object().get("config").as_table();
    EXPECT_EQ(record->get_string("model"), row.model);
  }
}

TEST_F(KitTest, ExtDialogAnswersTheNextButtonOrTheWindowButton) {
  struct Row {
    const char* name;
    sim::LayoutDecl layout;
    std::optional<bool> next_button;
    std::optional<std::string> answer;
  };
  // A next button is the answer even when hidden. Without one, the window button is the answer if
  // the layout also has "next_label"; alone it gives null.
  const std::vector<Row> rows = {
      {"next hidden", layout({"content_area", "next_button", "window_button"}), false,
       "next_button"},
      {"window and label",
       layout({"content_area", "window_button", "next_label"}),
       {},
       "window_button"},
      {"window only", layout({"content_area", "window_button"}), {}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The layout applies to a newly made dialog, so each row closes its dialog and ticks before
    // the next begins.
    host().host_config().layouts["ui_tutorial_npc_dialog"] = row.layout;
    ExtNpcDialogConfig dialog_config;
    dialog_config.content = "some_layout";
    dialog_config.next_button = row.next_button;
    auto answer = kit().show_ext_npc_dialog(dialog_config);
    EXPECT_EQ(answer ? answer->tag() : std::nullopt, row.answer);
    // An empty optional does not equal false, so this runs for the first row alone. That matters
    // for the last row, whose answer is null and must not be dereferenced.
    if (row.next_button == false) {
      EXPECT_EQ(answer->get("visible").as_bool(), false);
    }
    kit().close_ext_npc_dialog(true);
    sim().tick();
  }
}

TEST_F(KitTest, ExtDialogHidesTheArrowAndClosingShowsItAgain) {
  // Creates the arrow up front, so there is one to hide and show.
  kit().get_arrow();
  kit().show_ext_npc_dialog({});
  EXPECT_EQ(kit().arrow().widget()->get("visible").as_bool(), false);
  kit().close_ext_npc_dialog(false);
  EXPECT_EQ(kit().arrow().widget()->get("visible").as_bool(), true);
  // The kit forgets its dialog at once, while the host's copy is checked a tick later, after its
  // ending has run.
  EXPECT_FALSE(kit().npc_dialog());
  sim().tick();
  EXPECT_FALSE(dialog()) << "ended normally";
}

TEST_F(KitTest, CloseWithoutADialogOnlyLogs) {
  // Hidden beforehand, to show that a close with no dialog open leaves the arrow's state alone.
  kit().get_arrow().hide();
  kit().close_ext_npc_dialog(false);
  EXPECT_THAT(lines("print close_ext_npc_dialog"), ElementsAre("print close_ext_npc_dialog"));
  EXPECT_EQ(kit().arrow().widget()->get("visible").as_bool(), false);
}

TEST_F(KitTest, DialogEndedByItsOwnCloseButtonCountsAsNone) {
  ExtNpcDialogConfig dialog_config;
  dialog_config.text = "Hi";
  dialog_config.add_close_btn = true;
  kit().show_ext_npc_dialog(dialog_config);
  // Holding this reference keeps the old dialog's address in use, so the later inequality cannot
  // fail through a reused address.
  auto first = kit().npc_dialog();
  // Presses the dialog's own close action inside a UI dispatch, bypassing the kit, which has to
  // notice the ending by itself.
  host().ui().dispatch([&] { first->scripting_object().call("on_close_button_action"); });
  sim().tick();
  EXPECT_FALSE(kit().npc_dialog());
  dialog_config.text = "Again";
  ASSERT_TRUE(kit().show_ext_npc_dialog(dialog_config));
  auto second = kit().npc_dialog();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first) << "a new dialog, not a refill of the gone one";
  EXPECT_TRUE(second->is_attached());
}

TEST_F(KitTest, ExtDialogThatCannotBeMadeGivesNothing) {
  // Makes the host refuse the dialog. The kit must then neither keep one nor hide the arrow, as no
  // closing would follow to show it again.
  host().host_config().uncreatable_dialogs.insert("ui_tutorial_npc_dialog");
  kit().get_arrow();
  EXPECT_FALSE(kit().show_ext_npc_dialog({}));
  EXPECT_FALSE(kit().npc_dialog());
  EXPECT_NE(kit().arrow().widget()->get("visible").as_bool(), false) << "the arrow stays";
}

TEST_F(KitTest, CheckRoomVisitsOnlyAnotherRoomOfTheOwnFarm) {
  struct Row {
    const char* name;
    double room_now;
    std::string owner;
    double room;
    bool answer;
  };
  // Room 1 is asked for in each row. A visit needs both a different room on show and the farm
  // being the player's own, which "1001" stands for here.
  const std::vector<Row> rows = {
      {"other room", 0, "1001", 1, true},
      {"room shown", 1, "1001", 1, false},
      {"friend's farm", 0, "2002", 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config.host.player.room_id = row.room_now;
    config.host.player.owner_id = row.owner;
    start();
    // Built on the layer just started; the fixture's kit was made for the one before.
    Kit kit(layer());
    std::optional<bool> answer;
    auto thread = run(kit.check_room(row.room), answer);
    sim().ticks(2);
    EXPECT_EQ(answer, row.answer);
    // The log has to agree with the answer: one visit for true and none for false.
    EXPECT_EQ(lines("visit_room").size(), row.answer ? 1u : 0u);
  }
}

TEST_F(KitTest, CheckRoomWaitsOutTheLoadingScreenBeforeAndAfter) {
  // The visit brings up a loading screen of its own for 1000 ms.
  config.host.tutorial_kit.visit_room_loader_ms = 1000;
  start();
  Kit kit(layer());
  auto loader = host().ui().top_desktop()->create_child({0, 0, 10, 10});
  // The check recognises a loading screen by this tag, so a plain child widget can stand in for
  // one.
  loader->set("tag", Value("background_loader"));
  std::optional<bool> answer;
  auto thread = run(kit.check_room(1), answer);
  sim().ticks(10);
  EXPECT_TRUE(lines("visit_room").empty()) << "waiting while the loader shows";
  loader->destroy();
  sim().ticks(3);
  EXPECT_THAT(lines("visit_room"), ElementsAre("visit_room 1"));
  // The visit has been made but its loading screen still shows, so there is no answer yet.
  EXPECT_FALSE(answer) << "the visit's own loading screen is waited out too";
  // These ticks outlast the 1000 ms screen.
  sim().ticks(25);
  EXPECT_EQ(answer, true);
}

TEST_F(KitTest, CameraTargetsAndZoomsBetweenTheViewLimits) {
  KitCamera camera = kit().create_camera();
  camera.set_target({3, 4, 0});
  camera.set_target2({5, 6, 0}, true);
  camera.set_args(0.5, 0.25);
  host::SceneView& view = host().framework().scene_view();
  // The same expression as in set_args, so the results can be compared exactly, without a
  // tolerance.
  const double zoom = view.min_zoom() + (view.max_zoom() - view.min_zoom()) * 0.25;
  EXPECT_EQ(host().kit().zoom(), zoom);
  EXPECT_EQ(host().kit().phi(), 0.5);
  // The order counts too: the angle is set before the zoom.
  EXPECT_THAT(lines("scene_view."),
              ElementsAre("scene_view.scroll_pos = 3,4,0", "scene_view.set_scroll_pos 5,6,0 true",
                          "scene_view.phi = 0.5",
                          "scene_view.set_zoom " + script::number_to_text(zoom) + " true"));

  // With the field switched off, the camera's constructor throws instead of giving a camera with
  // nothing to steer.
  host().host_config().tutorial_kit.field = false;
  EXPECT_THROW(kit().create_camera(), script::ScriptError);
}

}  // namespace
}  // namespace moravale::tutorial
