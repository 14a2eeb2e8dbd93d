#include "tutorial/skip_button.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "core/services/tutorial.h"
#include "host/script/error.h"
#include "testing/sim_layer_test.h"
#include "tutorial/processor.h"
#include "tutorial/running_stage_test_support.h"
#include "tutorial/stage_list.h"
#include "ui/fader.h"

namespace moravale::tutorial {
namespace {

using script::Value;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using WidgetRef = std::shared_ptr<host::Widget>;

// A running stage showing a system dialog with the skip slot, block "b7"
// active on both sides.
class SkipButtonTest : public moravale::testing::SimLayerTest {
 protected:
  void SetUp() override {
    testing::running_stage_farm(config);
    auto& steps = config.host.tutorial.stages[std::string(game_stages()[18].script)].steps;
    auto dialog = script::Table::make();
    dialog->set("text", Value("Skip?"));
    steps.push_back({"system_dialog", Value(dialog)});
    steps.push_back({"wait_event", Value("never")});
    block(Value("b7"));
    server(Value("b7"));
  }

 public:
  void loading() { config.host.tutorial.progress_window_visible = true; }
  void block(const script::Value& v) { config.host.tutorial_npc.active_block = v; }
  void server(const script::Value& v) { config.host.tutorial_npc.server_block = v; }

 protected:
  void live_server(const char* b) { host().host_config().tutorial_npc.server_block = Value(b); }
  Processor& tutorial() { return *std::dynamic_pointer_cast<Processor>(layer().game().tutorial); }
  void run_stage() {
    start();
    sim().ticks(3);
  }
  bool press_skip() { return host().ui().press("skip_button"); }
  std::vector<std::string> skips() { return lines("schedule tolv_tutorial_skip_command"); }
  WidgetRef overlay() {
    return host().ui().top_desktop()->find_child("waiting_dialog", true, false);
  }
};

TEST_F(SkipButtonTest, TheButtonIsBuiltOnlyWhileABlockIsActiveInTutorialModeAndNotLoading) {
  struct Row {
    const char* name;
    void (*setup)(SkipButtonTest&);
    bool built;
  };
  const Row rows[] = {
      {"active block", [](SkipButtonTest&) {}, true},
      {"empty block", [](SkipButtonTest& t) { t.block(Value("")); }, false},
      {"absent block", [](SkipButtonTest& t) { t.block(Value()); }, false},
      {"block not a text", [](SkipButtonTest& t) { t.block(Value(7)); }, false},
      {"loading", [](SkipButtonTest& t) { t.loading(); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    SetUp();
    row.setup(*this);
    start();
    sim().ticks(3);
    if (config.host.tutorial.progress_window_visible) {
      // The stage waits out the loading window; ask the builder directly.
      auto slot = host().ui().top_desktop()->create_child({0, 0, 10, 10});
      const auto answer =
          layer().globals().call_with("cerate_skip_tutorial_button", script::ObjectRef(slot));
      ASSERT_TRUE(answer);
      EXPECT_TRUE(answer->is_nil());
      continue;
    }
    const WidgetRef slot = host().ui().top_desktop()->find_child("skip_button_widget", true, false);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->find_child("skip_button", true, false) != nullptr, row.built);
    EXPECT_EQ(slot->rect()->w, 140) << "the slot keeps its rect";
  }
}

TEST_F(SkipButtonTest, OutsideTutorialModeTheBuilderAnswersNothing) {
  start();
  auto slot = host().ui().top_desktop()->create_child({0, 0, 10, 10});
  const auto answer =
      layer().globals().call_with("cerate_skip_tutorial_button", script::ObjectRef(slot));
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->is_nil());
  EXPECT_FALSE(slot->find_child("skip_button", true, false));
}

TEST_F(SkipButtonTest, APressSendsOneCommandAndPollsUntilTheServerReportsAnotherBlock) {
  run_stage();
  host().ui().dispatch([&] {
    EXPECT_TRUE(press_skip());
    EXPECT_TRUE(press_skip());
  });
  EXPECT_THAT(skips(), ElementsAre("schedule tolv_tutorial_skip_command \"b7\" 0"));
  ASSERT_TRUE(overlay());
  sim().ticks(25);
  EXPECT_TRUE(overlay()) << "the server still reports b7";
  EXPECT_TRUE(tutorial().active());
  live_server("b8");
  // The server completed the block's quest: nothing starts again.
  host().tutorial().change_quest(11018).active = false;
  host().tutorial().change_quest(11018).completed = true;
  sim().ticks(11);
  EXPECT_FALSE(overlay());
  EXPECT_FALSE(tutorial().active());
  EXPECT_FALSE(tutorial().started());
  EXPECT_FALSE(tutorial().has_stage_thread());
  EXPECT_FALSE(host().ui().top_desktop()->find_child("ui_tutorial_system_dialog", true, false));
  EXPECT_FALSE(tutorial().fader().widget());
  EXPECT_FALSE(tutorial().utils().get_arrow_nocreate()) << "the arrow was made and destroyed";
}

TEST_F(SkipButtonTest, TheTeardownRunsInItsOrder) {
  server(Value("b8"));
  run_stage();
  const std::size_t before = journal().lines().size();
  press_skip();
  sim().ticks(2);
  const std::vector<std::string>& all = journal().lines();
  auto at = [&](std::string_view line) {
    for (std::size_t i = before; i < all.size(); ++i) {
      if (all[i].find(line) == 0) return static_cast<long>(i);
    }
    ADD_FAILURE() << "no line " << line;
    return -1L;
  };
  const long order[] = {
      at("create_from_resource tutorial_arrow"),
      at("destroy ui_tutorial_system_dialog"),
      at("create_from_resource tutorial_cursor"),
      at("windows.close_all_modals"),
      at("end_dialog waiting_dialog"),
      at("on_tutorial_change_active_state false"),
  };
  for (std::size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
  EXPECT_FALSE(tutorial().utils().get_arrow_nocreate());
  EXPECT_FALSE(tutorial().utils().cursor().find_cursor());
}

TEST_F(SkipButtonTest, ARefusedRequestClosesTheOverlayAndShowsTheConnectionBox) {
  config.host.commands["tolv_tutorial_skip_command"].result = sim::CommandOutcome::Result::fail;
  run_stage();
  press_skip();
  sim().ticks(2);
  EXPECT_FALSE(overlay());
  const auto box = host().ui().find_dialog("ui_message_box");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->scripting_object().get("dlg_text").to_text(), "No internet connection");
  EXPECT_EQ(box->scripting_object().get("btn2_text").to_text(), "");
  EXPECT_TRUE(tutorial().active()) << "the tutorial goes on";
  EXPECT_TRUE(host().ui().press("btn0_red")) << "its one button";
  sim().tick();
  EXPECT_TRUE(press_skip()) << "the button can be pressed again";
  EXPECT_THAT(skips(), SizeIs(2));
}

TEST_F(SkipButtonTest, GoingOfflineWhileThePollWaitsEndsItWithTheOverlayClosed) {
  run_stage();
  press_skip();
  sim().ticks(3);
  host().host_config().offline = true;
  sim().ticks(12);
  EXPECT_FALSE(overlay());
  EXPECT_TRUE(host().ui().find_dialog("ui_message_box"));
  EXPECT_TRUE(tutorial().active()) << "the interface is not reset";
}

TEST_F(SkipButtonTest, AMissingCommandClassRaisesWithTheOverlayClosed) {
  config.host.missing_command_classes.insert("tolv_tutorial_skip_command");
  run_stage();
  auto button = host().ui().top_desktop()->find_child("skip_button", true, false);
  ASSERT_TRUE(button);
  const script::Function action = button->get("action").as_function();
  EXPECT_THROW(host().ui().dispatch([&] { action(); }), script::ScriptError);
  sim().tick();
  EXPECT_FALSE(overlay());
}

TEST_F(SkipButtonTest, APressAfterTheBlockEndedDoesNothing) {
  run_stage();
  host().host_config().tutorial_npc.active_block = Value("");
  press_skip();
  sim().tick();
  EXPECT_THAT(skips(), IsEmpty());
  EXPECT_FALSE(overlay());
}

TEST_F(SkipButtonTest, ASkipOnAFriendsFarmGoesHomeFirst) {
  config.host.player.owner_id = "2002";
  run_stage();
  press_skip();
  sim().ticks(2);
  EXPECT_THAT(lines("native.back_home"), SizeIs(1));
}

}  // namespace
}  // namespace moravale::tutorial
