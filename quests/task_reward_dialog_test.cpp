/*
 * Runs the hand-in dialog in a simulated host and checks its widgets, the logged host calls and
 * the opener's two actions. The fixture builds the `info` table and opens the dialog with actions
 * that record their name and whether the dialog could still be found. That mark lets the tests
 * tell an action run during closing from one run after the dialog has gone. A tick of the
 * simulation lets a pending close finish.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "quests/guide_test_support.h"
#include "quests/task_guide.h"

namespace moravale::quests::testing {
namespace {

using script::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TaskRewardDialogTest : public QuestsGuideTest {
 protected:
  script::TableRef info(std::vector<std::string> types) {
    auto t = script::Table::make();
    t->set("npc_type", Value("pemble"));
    t->set("title", Value("Fresh milk"));
    t->set("description", Value("Thank you!"));
    auto presents = script::Table::make();
    double count = 1;
    for (const auto& type : types) {
      auto p = script::Table::make();
      p->set("reward_type", Value(type));
      // Counts follow the position in the list: for milk, gems and coins they are 1, 2 and 3, so a
      // caption shows which entry filled an icon.
      p->set("count", Value(count++));
      p->set("is_new", Value(false));
      presents->push(Value(p));
    }
    t->set("presents", Value(presents));
    return t;
  }
  script::Function record(std::string what) {
    // `what` is copied because the function runs after record() has returned. `this` is captured
    // too, so the fixture must outlive the dialog.
    return script::Function([this, what](script::Args) {
      events.push_back(what +
                       (host().ui().find_dialog("ui_npc_task_reward_dialog") ? " (open)" : ""));
      return Value();
    });
  }
  std::shared_ptr<sim::SimDialog> open(const script::TableRef& i) {
    host().ui().dispatch(
        [&] { open_task_reward_dialog(layer(), i, record("taken"), record("not taken")); });
    return host().ui().find_dialog("ui_npc_task_reward_dialog");
  }
  std::vector<std::string> events;
};

TEST_F(TaskRewardDialogTest, ShowsTheTaskAndItsRewardsInThePresetOfTheirCount) {
  start_with_layouts();
  // The portrait needs an object info for the `npc_type` that info() writes; without one
  // show_portrait() stops before calling the factory.
  auto pemble = script::Table::make();
  pemble->set("model_path", Value("pemble_1"));
  host().host_config().object_infos["pemble"] = Value(pemble);
  auto d = open(info({"milk", "gems", "coins"}));
  ASSERT_TRUE(d);
  EXPECT_EQ(caption(find(d, "task_title")), "Fresh milk");
  EXPECT_EQ(caption(find(d, "task_text")), "Thank you!");
  EXPECT_THAT(
      lines("build_from_resource ui_npc_task_reward_icons_"),
      ElementsAre("build_from_resource ui_npc_task_reward_icons_3_preset into reward_icons"));
  // A type the object factory does not know hides its icon; the order is the list's.
  auto icons = find(d, "reward_icons");
  EXPECT_EQ(find(find(icons, "reward_icon_1"), "present_icon")->get("texture_name").to_text(),
            "milk_icon");
  EXPECT_FALSE(visible(find(icons, "reward_icon_2")));
  // Hiding the second icon does not shift the third: coins keeps its own place and its count of 3.
  EXPECT_EQ(caption(find(find(icons, "reward_icon_3"), "reward_count")), "3");
  EXPECT_FALSE(visible(find(find(icons, "reward_icon_1"), "new_indicator")));
  // Two pop-ups for three rewards: gems, unknown to the object factory, gets none.
  EXPECT_THAT(lines("mora_ui_utils.set_widget_popup"),
              ElementsAre("mora_ui_utils.set_widget_popup icon_touch_widget type_name=milk "
                          "posture=0 alert_level=1 alert_text=milk product",
                          "mora_ui_utils.set_widget_popup icon_touch_widget type_name=coins "
                          "posture=0 alert_level=1 alert_text=coins product"));
  EXPECT_TRUE(find(d, "person_image"));
}

TEST_F(TaskRewardDialogTest, TheTakeButtonClosesFirstThenRunsTheActionOnce) {
  start_with_layouts();
  auto d = open(info({"milk"}));
  // Both presses share one dispatch, so the second comes before the dialog has gone and meets the
  // flag set by the first.
  host().ui().dispatch([&] {
    host().ui().press("btn_take_reward");
    host().ui().press("btn_take_reward");
  });
  // The dialog can still be found while the action runs, since ending it does not remove it at
  // once.
  EXPECT_THAT(events, ElementsAre("taken (open)"));
  EXPECT_TRUE(d->closing() || d->destroyed());
  sim().ticks(1);
  // The dialog is gone after the tick, and its destroy callback has added no "not taken".
  EXPECT_THAT(events, ElementsAre("taken (open)"));
  EXPECT_FALSE(host().ui().find_dialog("ui_npc_task_reward_dialog"));
}

TEST_F(TaskRewardDialogTest, GoneWithoutItsTakeButtonTheOpenerHearsOfIt) {
  struct Row {
    const char* name;
    bool with_info;
    bool close;
  };
  // The second row needs no close call: without `info` the dialog ends itself during
  // initialisation.
  const Row rows[] = {{"closed by its frame", true, true}, {"no info", false, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Configuration and events are reset so that a row does not see what the one before it left.
    config = {};
    events.clear();
    start_with_layouts();
    open(row.with_info ? info({"milk"}) : nullptr);
    if (row.close) host().ui().close("ui_npc_task_reward_dialog");
    sim().ticks(1);
    // No "(open)" here: when the destroy callback runs, the dialog can no longer be found.
    EXPECT_THAT(events, ElementsAre("not taken"));
    EXPECT_FALSE(host().ui().find_dialog("ui_npc_task_reward_dialog"));
  }
  EXPECT_THAT(lines("print [ui_npc_task_reward_dialog] error"),
              ElementsAre("print [ui_npc_task_reward_dialog] error: got no dialog info"));
}

}  // namespace
}  // namespace moravale::quests::testing
