// The notice dialogs on the simulated host: the hard-update rewards and their
// pop-ups, the reload notice, and the ways the trees announcement ends.
#include "ui/notice_dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/layer.h"
#include "sim/services.h"
#include "testing/sim_layer_test.h"

namespace moravale::ui {
namespace {

using script::Value;

// Runs the notices on a simulated host: the fixture fills the host's configuration with layouts
// and object infos, opens a module as a dialog, and the tests press its widgets and compare what
// was recorded. There are two records, the journal of what reached the host and the fixture's own
// events list, filled by stub functions placed in a dialog's environment. Tests that compare whole
// lists over several rounds clear these records or set the fixture up again for each round.
sim::WidgetDecl widget(std::string tag) {
  return sim::WidgetDecl{std::move(tag), std::nullopt, {}, {}};
}

// The two fields surface in different places: shop_image_path becomes the image's texture_name,
// and product_name appears as the pop-up's alert_text.
Value object_info(std::string_view image, std::string_view product) {
  auto t = script::Table::make();
  t->set("shop_image_path", Value(image));
  t->set("product_name", Value(product));
  return Value(t);
}

// Numbers the widgets from 1 to 3, matching the three rewards. With a longer reward array this
// bound has to grow too, since the dialog silently skips a reward whose widgets are absent.
sim::LayoutDecl hard_update_layout() {
  sim::LayoutDecl layout;
  for (int i = 1; i <= 3; ++i) {
    layout.widgets.push_back(widget("reward_image_" + std::to_string(i)));
    layout.widgets.push_back(widget("reward_image_popup_" + std::to_string(i)));
  }
  layout.widgets.push_back(widget("button_done"));
  return layout;
}

class NoticeDialogsTest : public testing::SimLayerTest {
 protected:
  // Also called directly by a test that damages the configuration, so it has to restore every
  // entry such a test may remove.
  void SetUp() override {
    start();
    auto& cfg = host().host_config();
    cfg.layouts["ui_hard_update"] = hard_update_layout();
    cfg.layouts["ui_announce_trees"] = sim::LayoutDecl{{widget("button_done")}};
    cfg.layouts["ui_reload_game_blocking"] = sim::LayoutDecl{{widget("reload_text")}};
    cfg.object_infos["update_reward_tools"] = object_info("tools.png", "Tools");
    cfg.object_infos["update_reward_decor"] = object_info("decor.png", "Decor");
    cfg.object_infos["update_reward_barn_1"] = object_info("barn.png", "Barn");
    // Drops the lines written while starting, so the exact comparisons see only what the test
    // causes.
    journal().clear();
  }

  // Opens a notice as the host or the checker does: create on the desktop,
  // prepare its environment, show.
  std::shared_ptr<host::Dialog> open(std::string_view module_file,
                                     const std::function<void(script::Env&)>& prepare = {}) {
    auto d = layer().host().cclasses().create_scriptable_dialog(
        layer().host().framework().windows().desktop(), module_file);
    if (!d) return nullptr;
    // Has to happen before do_modal, during which on_init_dialog runs: functions and parameters
    // set here are in place when the buttons are wired.
    if (prepare) prepare(d->scripting_object());
    d->do_modal();
    return d;
  }

  // Makes a stub that appends its name to events on each call, so a function that runs twice shows
  // up twice. It holds the fixture by pointer and must not be called after the test ends.
  Value noting(std::string name) {
    return Value(script::Function([this, name](script::Args) {
      events.push_back(std::move(name));
      return Value();
    }));
  }

  // One list for all stubs, so it shows their order relative to each other as well as their
  // number.
  std::vector<std::string> events;
};

// ------------------------------------------------------------- hard update

TEST_F(NoticeDialogsTest, HardUpdateShowsItsThreeRewardsInTheFixedOrder) {
  auto d = open("ui_hard_update.lua");
  ASSERT_NE(d, nullptr);
  // The search text matches the image and the pop-up widgets alike, so one list fixes the whole
  // order: texture, press, release, move for reward 1, then the same for 2 and 3.
  EXPECT_EQ(lines("set reward_image_"),
            (std::vector<std::string>{"set reward_image_1.texture_name = tools.png",
                                      "set reward_image_popup_1.press_action = function",
                                      "set reward_image_popup_1.release_action = function",
                                      "set reward_image_popup_1.move_action = function",
                                      "set reward_image_2.texture_name = decor.png",
                                      "set reward_image_popup_2.press_action = function",
                                      "set reward_image_popup_2.release_action = function",
                                      "set reward_image_popup_2.move_action = function",
                                      "set reward_image_3.texture_name = barn.png",
                                      "set reward_image_popup_3.press_action = function",
                                      "set reward_image_popup_3.release_action = function",
                                      "set reward_image_popup_3.move_action = function"}));
  EXPECT_EQ(lines("print"), std::vector<std::string>{"print [ui_hard_update] on_init_dialog"});

  // The module's `items_to_give` gives the same list.
  auto given = d->scripting_object().call("items_to_give");
  ASSERT_TRUE(given.has_value());
  auto list = given->as_table();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->length(), 3);
  for (std::int64_t i = 1; i <= 3; ++i) {
    // The script list counts from 1 and the array from 0, so i = 1 is compared with
    // kHardUpdateRewards[0].
    EXPECT_EQ(list->get(i).as_string(), kHardUpdateRewards[static_cast<std::size_t>(i - 1)]);
  }
}

TEST_F(NoticeDialogsTest, HardUpdateRewardPopUpsShowAndHide) {
  open("ui_hard_update.lua");
  journal().clear();
  ASSERT_TRUE(host().ui().press("reward_image_popup_2", "press_action"));
  ASSERT_TRUE(host().ui().press("reward_image_popup_2", "release_action"));
  // The release has already hidden the pop-up, yet the move hides it again: the action does not
  // check whether one is showing, hence two hide_popup lines below.
  ASSERT_TRUE(host().ui().press("reward_image_popup_2", "move_action"));
  EXPECT_EQ(lines("dialogs."),
            (std::vector<std::string>{
                "dialogs.show_popup reward_image_popup_2 "
                "{alert_level=1,alert_text=\"Decor\",posture=0,type_name=\"update_reward_decor\"}",
                "dialogs.hide_popup", "dialogs.hide_popup"}));
}

TEST_F(NoticeDialogsTest, HardUpdateLeavesOutARewardWithMissingParts) {
  struct Row {
    const char* name;
    std::function<void(sim::HostConfig&)> break_second;
  };
  // The returned function keeps its own copy of the tag, because it runs after this helper has
  // returned. Tags are compared whole, so dropping reward_image_2 leaves reward_image_popup_2 in
  // place.
  const auto drop_widget = [](std::string tag) {
    return [tag](sim::HostConfig& cfg) {
      std::erase_if(cfg.layouts["ui_hard_update"].widgets,
                    [&](const sim::WidgetDecl& w) { return w.tag == tag; });
    };
  };
  // One row for each of the three conditions that make the dialog skip a reward.
  const Row rows[] = {
      {"no object info",
       [](sim::HostConfig& cfg) { cfg.object_infos.erase("update_reward_decor"); }},
      {"no image widget", drop_widget("reward_image_2")},
      {"no pop-up widget", drop_widget("reward_image_popup_2")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Puts back what the row before removed. Without it the second row would still lack the object
    // info and would pass even if the missing image widget were not handled.
    SetUp();
    // Has to come after SetUp, which would undo it, and before the dialog opens and reads the
    // configuration.
    row.break_second(host().host_config());
    open("ui_hard_update.lua");
    EXPECT_EQ(lines("set reward_image_1.texture_name"),
              std::vector<std::string>{"set reward_image_1.texture_name = tools.png"});
    EXPECT_EQ(lines("set reward_image_3.texture_name"),
              std::vector<std::string>{"set reward_image_3.texture_name = barn.png"});
    // In the row without a pop-up widget the image does exist, so this shows that nothing is set
    // until all the parts are found.
    EXPECT_TRUE(lines("set reward_image_2").empty());
    EXPECT_TRUE(lines("set reward_image_popup_2").empty());
    EXPECT_EQ(lines("print"), std::vector<std::string>{"print [ui_hard_update] on_init_dialog"})
        << "nothing is logged beyond the initialisation line";
    // The done button is wired after the reward loop, so this press shows that a skipped reward
    // does not cut the initialisation short.
    ASSERT_TRUE(host().ui().press("button_done"));
  }
}

TEST_F(NoticeDialogsTest, HardUpdateDoneButtonEndsTheDialog) {
  open("ui_hard_update.lua");
  ASSERT_TRUE(host().ui().press("button_done"));
  EXPECT_EQ(lines("end_dialog"), std::vector<std::string>{"end_dialog ui_hard_update"});
  EXPECT_EQ(host().ui().find_dialog("ui_hard_update"), nullptr);
  EXPECT_TRUE(lines("error:").empty());
}

// ------------------------------------------------------------------ reload

TEST_F(NoticeDialogsTest, ReloadNoticeOnlyBuildsItsLayout) {
  open("ui_reload_game_blocking.lua");
  // Lets the host run on for a while, so the last check shows that the notice does not end by
  // itself.
  sim().ticks(3);
  EXPECT_EQ(
      lines("load_content"),
      std::vector<std::string>{"load_content ui_reload_game_blocking ui_reload_game_blocking"});
  // The dialogs' log lines (the ticks also place the ambient sounds).
  EXPECT_EQ(lines("print [ui_"),
            std::vector<std::string>{"print [ui_reload_game_blocking] on_init_dialog"});
  EXPECT_TRUE(lines("set ").empty()) << "no action, no property of its own";
  EXPECT_NE(host().ui().find_dialog("ui_reload_game_blocking"), nullptr)
      << "it stays until the host closes it";
}

// -------------------------------------------------------- trees announcement

TEST_F(NoticeDialogsTest, TreesAnnouncementEndsByDoneOrFrameClose) {
  struct Row {
    const char* name;
    bool frame_close;
    bool with_close_callback;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {"done button", false, true, {"end_dialog", "close_callback"}},
      {"frame close button", true, true, {"end_dialog", "close_callback"}},
      {"done without close_callback", false, false, {"end_dialog"}},
      {"frame close without close_callback", true, false, {"end_dialog"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    events.clear();
    journal().clear();
    // As the checker does: its own `end_dialog` learns that the dialog ended.
    open("ui_announce_trees.lua", [&](script::Env& env) {
      env.set("end_dialog", noting("end_dialog"));
      if (row.with_close_callback) env.set("close_callback", noting("close_callback"));
    });
    ASSERT_TRUE(row.frame_close ? host().ui().close("ui_announce_trees")
                                : host().ui().press("button_done"));
    // Checks order as well as count: the environment's end_dialog runs first, then close_callback
    // if the row supplies one.
    EXPECT_EQ(events, row.events);
    // This line is the host's own record of the end, separate from the stub of the same name in
    // events.
    EXPECT_EQ(lines("end_dialog"), std::vector<std::string>{"end_dialog ui_announce_trees"});
    EXPECT_EQ(host().ui().find_dialog("ui_announce_trees"), nullptr);
    EXPECT_EQ(lines("print"), std::vector<std::string>{"print [ui_announce_trees] on_init_dialog"});
    EXPECT_TRUE(lines("error:").empty());
  }
}

TEST_F(NoticeDialogsTest, TreesAnnouncementEndsOnceWhenPressedAgainBeforeDestruction) {
  auto d = open("ui_announce_trees.lua", [&](script::Env& env) {
    env.set("end_dialog", noting("end_dialog"));
    env.set("close_callback", noting("close_callback"));
  });
  ASSERT_NE(d, nullptr);
  auto done = d->find_child("button_done");
  // Takes the actions out as plain functions, so they can be called again once the buttons can no
  // longer be pressed through the host.
  script::Function press_done = done->get("action").as_function();
  script::Function press_close = d->get("close_button_action").as_function();
  ASSERT_TRUE(press_done);
  ASSERT_TRUE(press_close);
  // Gives up the test's own reference, which would otherwise keep the dialog alive past its end.
  d.reset();
  // All three calls share one dispatch, so the later two arrive before the dialog is destroyed.
  // The first ends it and sets ended_; the other two return at that flag, leaving two events
  // instead of six.
  host().ui().dispatch([&] {
    press_done();
    press_done();
    press_close();
  });
  EXPECT_EQ(events, (std::vector<std::string>{"end_dialog", "close_callback"}));
  EXPECT_EQ(host().ui().find_dialog("ui_announce_trees"), nullptr);
  // A stale action after destruction does nothing.
  press_close();
  // Still the two events from the first press.
  EXPECT_EQ(events.size(), 2u);
  EXPECT_TRUE(lines("error:").empty());
}

TEST_F(NoticeDialogsTest, TreesAnnouncementButtonsRunAReplacedCloseFunction) {
  for (bool frame_close : {false, true}) {
    SCOPED_TRACE(frame_close ? "frame close" : "done");
    events.clear();
    open("ui_announce_trees.lua", [&](script::Env& env) {
      // Takes the place of the module's own function, which is what ends the dialog and calls
      // close_callback. So only "replacement" is recorded and the dialog stays open.
      env.set("on_close_dialog", noting("replacement"));
      env.set("close_callback", noting("close_callback"));
    });
    ASSERT_TRUE(frame_close ? host().ui().close("ui_announce_trees")
                            : host().ui().press("button_done"));
    EXPECT_EQ(events, std::vector<std::string>{"replacement"});
    auto d = host().ui().find_dialog("ui_announce_trees");
    ASSERT_NE(d, nullptr) << "the replacement did not end it";
    // Ends it by hand, so the next round does not find a leftover dialog of the same name.
    d->end_dialog();
  }
}

TEST_F(NoticeDialogsTest, NoticesAreFoundUnderTheirModuleNames) {
  for (std::string_view module :
       {"ui_hard_update", "ui_reload_game_blocking", "ui_announce_trees"}) {
    SCOPED_TRACE(module);
    auto d = open(std::string(module) + ".lua");
    ASSERT_NE(d, nullptr);
    // Both sides are cast to host::Widget so that the two pointers have one type and can be
    // compared for identity.
    EXPECT_EQ(std::dynamic_pointer_cast<host::Widget>(host().ui().find_dialog(module)),
              std::dynamic_pointer_cast<host::Widget>(d));
    // The journal is not cleared between rounds; the module name in the search text keeps them
    // apart. It appears twice because module and layout share one name.
    EXPECT_EQ(lines("load_content " + std::string(module) + " " + std::string(module)).size(), 1u);
    d->end_dialog();
  }
}

}  // namespace
}  // namespace moravale::ui
