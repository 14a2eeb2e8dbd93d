/*
 * Runs the camera helper on a simulated host and checks what happens and in which order. The
 * fixture starts the layer, loads the module and empties the journal; a test then calls the
 * operation through the script table and compares the filtered journal lines. A counter on the
 * field object shows separately that its click callback ran.
 */
#include "runtime/mora_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/script/table.h"
#include "testing/sim_layer_test.h"

namespace moravale::runtime {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A field with the whale's "train" on it, whose taps are counted.
class MoraUtilsTest : public testing::SimLayerTest {
 protected:
  // The object has to be in the configuration before start() builds the world. Starting is left to
  // begin(), so that a test can also start the layer without loading the module.
  void SetUp() override { config.host.npc.interactive_objects = {"train"}; }
  void begin() {
    start();
    train_ = host().world().objects.find("train");
    ASSERT_TRUE(train_);
    // Counts runs of the object's own callback, which the journal line of the tap alone would not
    // prove.
    train_->set_click_callback(script::Function([this](script::Args) {
      ++taps_;
      return script::Value();
    }));
    layer().load_script("mora_utils.lua");
    // Drops the start-up lines, so the expectations cover the test's own calls.
    journal().clear();
  }
  script::Function operation() {
    auto utils = layer().globals().get("mora_utils").as_table();
    // A missing table gives an empty function, which the callers' truth checks report as a failure
    // instead of a crash.
    return utils ? utils->get_function("move_camera_to_interactive_and_click") : script::Function();
  }
  std::shared_ptr<host::Dialog> open_dialog() {
    auto& fw = host().framework();
    auto dialog =
        host().cclasses().create_scriptable_dialog(fw.windows().desktop(), "ui_yes_no_dlg.lua");
    dialog->do_modal();
    return dialog;
  }
  // The operation called as a dialog's button would call it.
  void call(const script::Value& dialog, const script::Value& object) {
    const script::Function move = operation();
    ASSERT_TRUE(move);
    // The tests read the journal right after this returns, so the delayed destruction and its
    // callback must have run by then.
    host().ui().dispatch([&] { script::call(move, dialog, object); });
  }
  std::vector<std::string> camera_and_taps() {
    std::vector<std::string> out;
    for (const std::string& line : journal().lines()) {
      // Other host lines are left out, since ElementsAre demands an exact list; the journal's
      // order is kept.
      if (line.starts_with("scene_view.") || line.starts_with("field.tap_interactive_object") ||
          line.starts_with("destroyed ") || line.starts_with("print [mora_utils]")) {
        out.push_back(line);
      }
    }
    return out;
  }
  script::Value train_value() { return script::Value(script::ObjectRef(train_)); }

  std::shared_ptr<sim::SimInteractiveObject> train_;
  int taps_ = 0;
};

TEST_F(MoraUtilsTest, TheCameraGoesToTheObjectAndTapsItOnceTheDialogHasGone) {
  begin();
  auto dialog = open_dialog();
  journal().clear();
  call(script::Value(script::ObjectRef(dialog)), train_value());
  // The order is the point: the dialog is gone before the camera moves, and the camera moves
  // before the tap.
  EXPECT_THAT(camera_and_taps(),
              ElementsAre("destroyed ui_yes_no_dlg", "scene_view.focus_on_interactive_object train",
                          "field.tap_interactive_object train"));
  EXPECT_EQ(taps_, 1) << "the object's own action runs";
  EXPECT_FALSE(host().ui().find_dialog("ui_yes_no_dlg"));
}

TEST_F(MoraUtilsTest, WithoutADialogTheTapComesAtOnce) {
  begin();
  call(script::Value(), train_value());
  EXPECT_THAT(camera_and_taps(), ElementsAre("scene_view.focus_on_interactive_object train",
                                             "field.tap_interactive_object train"));
  EXPECT_EQ(taps_, 1);
}

TEST_F(MoraUtilsTest, WithoutAnObjectOnlyTheDialogCloses) {
  begin();
  auto dialog = open_dialog();
  journal().clear();
  call(script::Value(script::ObjectRef(dialog)), script::Value());
  // The message stands first because it is logged before the dialog is told to close.
  EXPECT_THAT(camera_and_taps(),
              ElementsAre("print [mora_utils] move_camera_to_interactive_and_click: no object",
                          "destroyed ui_yes_no_dlg"));
  EXPECT_EQ(taps_, 0);
}

TEST_F(MoraUtilsTest, TheTableIsThereOnlyOnceTheModuleIsLoaded) {
  start();
  EXPECT_TRUE(layer().globals().get("mora_utils").is_nil()) << "not part of the start-up sequence";
  // Checks that start-up did not request the module either, beyond the global being nil.
  EXPECT_THAT(lines("request_module mora_utils"), IsEmpty());
  layer().load_script("mora_utils.lua");
  EXPECT_TRUE(operation());
}

}  // namespace
}  // namespace moravale::runtime
