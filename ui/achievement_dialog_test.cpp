// The achievement dialog on the simulated host: texts, icon, medal slots and
// medals, and the completion reported exactly once through accept or close,
// also when the host's values are missing or of the wrong type.
#include "ui/achievement_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "testing/sim_layer_test.h"

namespace moravale::ui {
namespace {

using script::Value;
using Params = std::vector<std::pair<std::string, Value>>;

// The order matters: the expected `shown` lists are compared with these tags index by index.
constexpr const char* kMedalWidgets[] = {"medal_widget_1", "medal_widget_2", "medal1", "medal2",
                                         "medal3"};

// Builds the layout the dialog loads. Passing false leaves out the four text labels and the icon,
// which the dialog skips silently when they are missing. The medal widgets and the accept button
// are there in both forms.
sim::LayoutDecl achievement_layout(bool with_optional_widgets = true) {
  sim::LayoutDecl layout;
  if (with_optional_widgets) {
    for (const char* tag : {"achievement_title", "achievement_goal", "bucks_award_lbl",
                            "exp_award_lbl", "achiv_icon"}) {
      layout.widgets.push_back(sim::WidgetDecl{tag, std::nullopt, {}, {}});
    }
  }
  for (const char* tag : kMedalWidgets) {
    // Medal widgets start hidden, so one that is found visible was shown by the dialog and not by
    // the layout.
    layout.widgets.push_back(sim::WidgetDecl{tag, std::nullopt, {{"visible", Value(false)}}, {}});
  }
  layout.widgets.push_back(sim::WidgetDecl{"accept_button", std::nullopt, {}, {}});
  return layout;
}

// Gives each test a started host with the achievement layout, helpers to open the dialog and look
// up its widgets, and a counter of completion reports.
class AchievementDialogTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // The layout goes into the configuration before `start()`, and the journal is emptied
    // afterwards, so that lines written during the start do not count in the log checks.
    config.host.layouts["ui_get_achievement"] = achievement_layout();
    start();
    journal().clear();
  }

  // Opens the dialog as the host does; `quest_complete` counts the reports
  // unless the parameters give their own.
  std::shared_ptr<host::Dialog> open(Params params = {}, bool with_quest_complete = true) {
    // The steps follow the order the dialog depends on: create it, write the parameters into its
    // environment, then run `do_modal`, by which time `on_init_dialog` must be able to read them.
    auto d = layer().host().cclasses().create_scriptable_dialog(
        layer().host().framework().windows().desktop(), "ui_get_achievement.lua");
    if (!d) return nullptr;
    if (with_quest_complete) {
      d->scripting_object().set("quest_complete", Value(script::Function([this](script::Args) {
                                  ++reports;
                                  return Value();
                                })));
    }
    // Written after the default `quest_complete`, so an entry of that name in `params` replaces
    // the counting function.
    for (auto& [name, value] : params) d->scripting_object().set(name, std::move(value));
    host().ui().dispatch([&] { d->do_modal(); });
    return d;
  }

  std::shared_ptr<sim::SimWidget> w(std::string_view tag) { return host().ui().find(tag); }
  bool visible(std::string_view tag) {
    auto x = w(tag);
    // A missing widget counts as not visible. Comparing with true also turns an absent or
    // non-boolean value into false.
    return x && x->get("visible").as_bool() == true;
  }
  bool open_now() { return host().ui().find_dialog("ui_get_achievement") != nullptr; }
  bool sending_to_wall(host::Dialog& d) {
    return d.scripting_object().get("is_sending_to_wall").as_bool() == true;
  }

  // Counts calls across all dialogs opened in one test, so a test that loops over rows has to
  // reset it.
  int reports = 0;
};

// The experience award is given as a number and the other texts as strings, which covers both
// kinds of value a label accepts. The expected dialog caption is the default text handed to the
// string lookup.
TEST_F(AchievementDialogTest, InitShowsTheTextsTheIconAndTheCaption) {
  auto d = open({{"achievement_title_v", Value("Master farmer")},
                 {"achievement_goal_v", Value("Harvest 100 crops")},
                 {"bucks_award_lbl_v", Value("25")},
                 {"exp_award_lbl_v", Value(100)}});
  ASSERT_TRUE(d);
  EXPECT_EQ(w("achievement_title")->get("caption").to_text(), "Master farmer");
  EXPECT_EQ(w("achievement_goal")->get("caption").to_text(), "Harvest 100 crops");
  EXPECT_EQ(w("bucks_award_lbl")->get("caption").to_text(), "25");
  EXPECT_EQ(w("exp_award_lbl")->get("caption").to_text(), "100");
  EXPECT_EQ(w("achiv_icon")->get("render_mode").as_number(), 1);
  EXPECT_EQ(w("achiv_icon")->get("texture_name").to_text(), "icon_achivement");
  EXPECT_EQ(d->get("caption").to_text(), "New achivment!");
  EXPECT_TRUE(w("accept_button")->get("action").as_function());
  EXPECT_TRUE(d->get("close_button_action").as_function());
  EXPECT_FALSE(sending_to_wall(*d));
  EXPECT_TRUE(lines("print").empty());
}

// The rows cover both sides of each limit. With two levels and medal 1, the first slot shows (2 >
// 1) and the second does not (2 > 2 fails); `medal1` and `medal2` show (1 >= 0, 1 >= 1) and
// `medal3` does not. A medal of -1 fails even the limit 0, while the slots still follow the level
// count.
TEST_F(AchievementDialogTest, LevelsAndTheMedalReachedChooseSlotsAndMedals) {
  struct Row {
    const char* name;
    Value max_level;
    Value medal;
    std::vector<bool> shown;  // medal_widget_1, medal_widget_2, medal1, medal2, medal3
  };
  const Row rows[] = {
      {"one level, first medal", Value(1), Value(0), {false, false, true, false, false}},
      {"two levels, second medal", Value(2), Value(1), {true, false, true, true, false}},
      {"three levels, all medals", Value(3), Value(2), {true, true, true, true, true}},
      {"no medal yet", Value(3), Value(-1), {true, true, false, false, false}},
      {"numbers as text", Value("3"), Value("1"), {true, true, true, true, false}},
      {"texts that are no numbers",
       Value("three"),
       Value("gold"),
       {false, false, false, false, false}},
      {"absent values", Value(), Value(), {false, false, false, false, false}},
      {"records instead of numbers",
       Value(script::Table::make()),
       Value(true),
       {false, false, false, false, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto d = open({{"max_ach_lvl", row.max_level}, {"medalN_v", row.medal}});
    ASSERT_TRUE(d);
    for (std::size_t i = 0; i < std::size(kMedalWidgets); ++i) {
      SCOPED_TRACE(kMedalWidgets[i]);
      EXPECT_EQ(visible(kMedalWidgets[i]), row.shown[i]);
    }
    // Each row's dialog is destroyed before the next one opens, because the widgets are looked up
    // by tag alone and the rows all use the same tags.
    host().ui().dispatch([&] { d->delay_destroy_dialog(); });
  }
  EXPECT_TRUE(lines("errlog").empty());
}

// Accept leaves the dialog open, so a close normally follows it and asks for a second report. The
// rows check that the count stays at 1 whichever action comes first and however often accept is
// pressed.
TEST_F(AchievementDialogTest, TheCompletionIsReportedOnceByAcceptOrClose) {
  struct Row {
    const char* name;
    std::vector<const char*> actions;  // "accept" or "close"
    bool wall;
  };
  const Row rows[] = {
      {"accept, then close", {"accept", "close"}, true},
      {"close without accepting", {"close"}, false},
      {"accept twice, then close", {"accept", "accept", "close"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reports = 0;
    auto d = open();
    ASSERT_TRUE(d);
    bool wall_at_close = false;
    for (const char* action : row.actions) {
      if (std::string(action) == "accept") {
        ASSERT_TRUE(host().ui().press("accept_button"));
        EXPECT_TRUE(open_now()) << "accepting does not end the dialog";
        EXPECT_EQ(reports, 1);
      } else {
        // Read just before the close, while the dialog is still open, to see what the host would
        // find in the flag at that moment.
        wall_at_close = sending_to_wall(*d);
        ASSERT_TRUE(host().ui().close("ui_get_achievement"));
      }
    }
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(open_now());
    EXPECT_EQ(wall_at_close, row.wall);
  }
}

// A second accept writes the same true value again and sends no further report.
TEST_F(AchievementDialogTest, TheWallFlagStaysSetOnceAccepted) {
  auto d = open();
  ASSERT_TRUE(d);
  host().ui().press("accept_button");
  EXPECT_TRUE(sending_to_wall(*d));
  EXPECT_EQ(d->scripting_object().call("get_is_quest_complete_sended")->as_bool(), true);
  host().ui().press("accept_button");
  EXPECT_TRUE(sending_to_wall(*d));
  EXPECT_EQ(reports, 1);
}

TEST_F(AchievementDialogTest, TheHostMayResetTheSentFlag) {
  auto d = open();
  ASSERT_TRUE(d);
  EXPECT_EQ(d->scripting_object().call("get_is_quest_complete_sended")->as_bool(), false);
  host().ui().press("accept_button");
  // Clearing the flag between two accepts lets the second one through: the first press makes
  // `reports` 1, the second makes it 2.
  host().ui().dispatch(
      [&] { d->scripting_object().call_with("set_is_quest_complete_sended", false); });
  host().ui().press("accept_button");
  EXPECT_EQ(reports, 2);
}

// Accept and close both try to report, yet one line is expected, because the first attempt marks
// the completion as sent even when there is nothing to call. A text in place of the function must
// take the same path as an absent one and raise no script error.
TEST_F(AchievementDialogTest, AMissingOrWrongQuestCompleteIsLoggedOnceAndTheDialogCloses) {
  struct Row {
    const char* name;
    Params params;
  };
  const Row rows[] = {
      {"absent", {}},
      {"a text", {{"quest_complete", Value("done")}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    // False keeps the default counting function out, so the row alone decides what
    // `quest_complete` holds.
    auto d = open(row.params, false);
    ASSERT_TRUE(d);
    host().ui().press("accept_button");
    host().ui().close("ui_get_achievement");
    EXPECT_FALSE(open_now());
    EXPECT_EQ(lines("print [ui_get_achievement]"),
              std::vector<std::string>{
                  "print [ui_get_achievement] no quest_complete to report the completion to"});
    EXPECT_TRUE(lines("error:").empty());
  }
}

// Here the host's function closes the dialog from inside the report. The close asks for another
// report while the first call is still running, and it is turned away because the sent flag was
// set before the call. The count therefore stays at 1 and the dialog still ends.
TEST_F(AchievementDialogTest, ACompletionThatClosesTheDialogIsNotReportedAgain) {
  std::shared_ptr<host::Dialog> d;
  d = open({{"quest_complete", Value(script::Function([&](script::Args) {
               ++reports;
               host().ui().close("ui_get_achievement");
               return Value();
             }))}},
           false);
  ASSERT_TRUE(d);
  host().ui().press("accept_button");
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(open_now());
  EXPECT_TRUE(lines("error:").empty());
}

// Opens the dialog on two reduced layouts: first without the labels and the icon, which must log
// nothing, then also without one slot and one medal, which must log both.
TEST_F(AchievementDialogTest, OptionalLabelsMayBeMissingButMedalWidgetsAreLogged) {
  host().host_config().layouts["ui_get_achievement"] = achievement_layout(false);
  ASSERT_TRUE(open({{"achievement_title_v", Value("Master farmer")}, {"max_ach_lvl", Value(3)}}));
  EXPECT_TRUE(lines("print").empty()) << "the labels and the icon are optional";

  auto& layout = host().host_config().layouts["ui_get_achievement"];
  std::erase_if(layout.widgets, [](const sim::WidgetDecl& w) {
    return w.tag == "medal2" || w.tag == "medal_widget_2";
  });
  journal().clear();
  ASSERT_TRUE(open({{"max_ach_lvl", Value(3)}, {"medalN_v", Value(2)}}));
  // The lines come in the order of the dialog's tables, slots before medals. `medal3` is still
  // shown afterwards, so a missing widget does not stop the ones after it.
  EXPECT_EQ(lines("print"),
            (std::vector<std::string>{"print [ui_get_achievement] not found medal_widget_2",
                                      "print [ui_get_achievement] not found medal2"}));
  EXPECT_TRUE(visible("medal3"));
}

}  // namespace
}  // namespace moravale::ui
