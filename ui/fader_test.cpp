/*
 * Checks the fader controller against a simulated host that writes widget and framework calls to a
 * text journal. The fixture starts the host, makes an inactive controller and empties the journal,
 * so a test begins without the lines of the start. The tests compare journal lines, the state of
 * the simulated widget, and the controller's own hole rectangle and tap answers. Several empty the
 * journal again after their setup, because the exact line lists would otherwise include it. The
 * last test holds an activation guard inside a coroutine and leaves it in four ways.
 */
#include "ui/fader.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/layer.h"
#include "host/script/task.h"
#include "sim/tutorial_fader.h"
#include "testing/sim_layer_test.h"

namespace moravale::ui {
namespace {

using WidgetRef = std::shared_ptr<host::Widget>;

// Gives each test a fresh controller in `fader`, still without a widget, plus helpers that read
// the simulated widgets and the journal.
class FaderTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    start();
    fader = Fader::create(layer());
    journal().clear();
  }

  // The main screen: "ui_main" on the desktop holding "button_shop".
  WidgetRef main_screen(bool with_button = true) {
    // The button sits at 10,20 with size 60x30 inside a root at 100,50, so its screen rectangle
    // starts at 110,70; the tests below rely on these sums. With `with_button` false the root is
    // built empty, which lets a path fail at its second tag.
    sim::LayoutDecl decl;
    if (with_button)
      decl.widgets.push_back(
          sim::WidgetDecl{"button_shop", std::vector<double>{10, 20, 60, 30}, {}, {}});
    host().host_config().layouts["ui_main"] = decl;
    WidgetRef root = host().framework().windows().desktop()->create_child({100, 50, 400, 300});
    host().framework().json_ui_manager().build_from_resource("ui_main", root);
    journal().clear();
    return root;
  }
  std::shared_ptr<sim::SimTutorialFader> widget() const {
    // The cast gives access to what only the simulated widget offers, such as `tap` and
    // `focus_tags`. It yields null while the controller has no live widget.
    return std::dynamic_pointer_cast<sim::SimTutorialFader>(fader->widget());
  }
  std::vector<std::shared_ptr<sim::SimTutorialFader>> on_top() {
    return sim::faders_under(*host().ui().top_desktop());
  }
  std::vector<std::string> events() { return lines("fire_quest_event"); }

  std::shared_ptr<Fader> fader;
};

TEST_F(FaderTest, SetHoleAllOnAnInactiveControllerMakesAndShowsTheWidgetOverTheScreen) {
  EXPECT_EQ(fader->widget(), nullptr);
  fader->set_hole_all();
  ASSERT_NE(widget(), nullptr);
  EXPECT_EQ(on_top().size(), 1u);
  EXPECT_TRUE(widget()->get("attached").truthy());
  EXPECT_TRUE(widget()->get("visible").truthy());
  EXPECT_TRUE(widget()->has_script());
  // The order is part of the check: script, parent and rectangle are in place before the widget
  // becomes visible. `draw_fade` is written twice, once by `activate(false)` and once at the end
  // of `set_hole_all`.
  EXPECT_EQ(journal().lines(), (std::vector<std::string>{
                                   "tolv_tutorial_fader.new top_desktop",
                                   "fader.set_script tolv_tutorial_fader",
                                   "set_parent tolv_tutorial_fader -> top_desktop",
                                   "set tolv_tutorial_fader.rect = {1=0,2=0,3=1024,4=768}",
                                   "set tolv_tutorial_fader.draw_fade = false",
                                   "set tolv_tutorial_fader.visible = true",
                                   "fader.set_hole 0,0,1024,768",
                                   "set tolv_tutorial_fader.draw_fade = false",
                               }));
  // The simulated screen is 1024x768 from the origin, so the centre is 512,384 and the top edge
  // lies at 0 + 768.
  EXPECT_EQ(fader->get_hole_center()->x, 512);
  EXPECT_EQ(fader->get_hole_center()->y, 384);
  EXPECT_EQ(fader->get_hole_top()->y, 768);
}

TEST_F(FaderTest, ActivateWithFadeOpensTheWidgetsHoleButKeepsTheHoleRectangle) {
  EXPECT_FALSE(fader->get_hole_center().has_value()) << "no hole set yet";
  // Set before there is a widget, so only the controller records it. The values below come from
  // this rectangle: centre 10 + 30 / 2 = 25 and 20 + 40 / 2 = 40, top edge 20 + 40 = 60.
  fader->set_hole(host::Rect{10, 20, 30, 40});
  fader->activate(true);
  // The widget's hole spans the full width of 1024 while the controller still reports the smaller
  // rectangle; the two are separate state.
  EXPECT_EQ(widget()->hole()->w, 1024);
  EXPECT_TRUE(lines("set tolv_tutorial_fader.draw_fade").empty()) << "the widget keeps its own";
  EXPECT_EQ(fader->get_hole_center()->x, 25);
  EXPECT_EQ(fader->get_hole_center()->y, 40);
  EXPECT_EQ(fader->get_hole_top()->x, 25);
  EXPECT_EQ(fader->get_hole_top()->y, 60);
}

TEST_F(FaderTest, AOneShotHandlerRunsInsteadOfTheClickActionOnce) {
  fader->set_click_action(std::string(kFaderClick));
  int ran = 0;
  fader->set_on_click(script::Function([&](script::Args) {
    ++ran;
    return script::Value();
  }));
  // The handler takes precedence, so the click action set above stays silent for this tap. Only
  // the second tap, with the handler cleared, fires the event.
  EXPECT_TRUE(fader->on_click(true));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(fader->on_click(true));
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(events(), std::vector<std::string>{"fire_quest_event fader:click 1"});
}

// The outer handler stores the inner one while it runs, and the clearing on the way out of
// `on_click` removes it. The second tap therefore finds no handler and fires the click action,
// which gives exactly one event for two taps.
TEST_F(FaderTest, AHandlerSetFromInsideTheHandlerIsClearedWithIt) {
  int inner = 0;
  fader->set_on_click(script::Function([&](script::Args) {
    fader->set_on_click(script::Function([&](script::Args) {
      ++inner;
      return script::Value();
    }));
    return script::Value();
  }));
  fader->set_click_action(std::string("tutorial:tap"));
  fader->on_click(false);
  fader->on_click(false);
  EXPECT_EQ(inner, 0);
  EXPECT_EQ(events(), std::vector<std::string>{"fire_quest_event tutorial:tap 1"});
}

TEST_F(FaderTest, AHandlerThatRaisesIsClearedAllTheSame) {
  int ran = 0;
  fader->set_on_click(script::Function([&](script::Args) -> script::Value {
    ++ran;
    throw std::runtime_error("stage error");
  }));
  // The error passes through `on_click` to the caller, and the handler is cleared while the stack
  // unwinds. The next tap finds neither handler nor action and is simply consumed, so `ran` stays
  // at 1.
  EXPECT_THROW(fader->on_click(true), std::runtime_error);
  EXPECT_TRUE(fader->on_click(true));
  EXPECT_EQ(ran, 1);
}

TEST_F(FaderTest, TheClickActionDecidesEveryOtherTap) {
  struct Row {
    const char* name;
    std::optional<std::string> action;
    bool in_hole;
    bool consumed;
    std::vector<std::string> events;
  };
  const Row rows[] = {
      {"no action swallows", std::nullopt, true, true, {}},
      {"the empty text swallows", "", false, true, {}},
      {"bypass_hole lets a tap in the hole through", "bypass_hole", true, false, {}},
      {"bypass_hole swallows a tap outside", "bypass_hole", false, true, {}},
      {"a quest event is fired, inside",
       "fader:click",
       true,
       true,
       {"fire_quest_event fader:click 1"}},
      {"a quest event is fired, outside",
       "camera:move",
       false,
       true,
       {"fire_quest_event camera:move 1"}},
  };
  // One controller serves all rows: `set_click_action` replaces the previous action, with
  // `nullopt` clearing it, and no row leaves a one-shot handler behind. The cleared journal keeps
  // the events of one row out of the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    fader->set_click_action(row.action);
    EXPECT_EQ(fader->on_click(row.in_hole), row.consumed);
    EXPECT_EQ(events(), row.events);
  }
}

TEST_F(FaderTest, AfterDeactivationTheFirstTapIsSwallowedWithoutAnEvent) {
  fader->set_click_action(std::string(kFaderClick));
  fader->activate(false);
  fader->deactivate();
  fader->activate(false);
  // `deactivate` armed an empty handler, which survives the new activation. This tap uses it up
  // without an event; the next one reaches the click action and fires the only event counted
  // below.
  EXPECT_TRUE(widget()->tap({5, 5}));
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(widget()->tap({5, 5}));
  EXPECT_EQ(events().size(), 1u);

  // Clearing the handler first restores the click action at once.
  fader->deactivate();
  fader->activate(false);
  // Without this call the tap below would be taken by the empty handler from the second
  // `deactivate`, and the expected event would be missing.
  fader->set_on_click(script::Function());
  journal().clear();
  EXPECT_TRUE(widget()->tap({5, 5}));
  EXPECT_EQ(events(), std::vector<std::string>{"fire_quest_event fader:click 1"});
}

TEST_F(FaderTest, ReactivationMakesANewWidgetAndTheOldOneStaysHidden) {
  fader->set_hole(host::Rect{1, 2, 3, 4});
  fader->set_click_action(std::string("bypass_hole"));
  fader->set_hole_all();
  // Holding the old widget here keeps it alive after the controller lets go, so its hidden state
  // can still be checked.
  auto first = widget();
  fader->block_all(true);
  fader->deactivate();
  EXPECT_EQ(fader->widget(), nullptr);
  EXPECT_FALSE(first->get("visible").truthy());
  EXPECT_FALSE(first->tap({5, 5})) << "a hidden fader receives nothing";

  fader->activate(false);
  auto second = widget();
  EXPECT_NE(second, first);
  EXPECT_FALSE(first->get("visible").truthy());
  // `activate(false)` writes `draw_fade` but sets no hole, so the new widget has none, even though
  // the controller still remembers one.
  EXPECT_FALSE(second->hole().has_value()) << "the widget's hole starts afresh";
  EXPECT_TRUE(second->get("block_all").is_nil());
  // The width is 1024 rather than 3 because `set_hole_all` replaced the first rectangle {1, 2, 3,
  // 4}.
  EXPECT_EQ(fader->hole_rect()->w, 1024) << "the controller's rectangle survives";
  // The empty handler armed by `deactivate` would consume the next tap and hide whether the
  // `bypass_hole` action is still set.
  fader->set_on_click(script::Function());
  EXPECT_FALSE(fader->on_click(true)) << "so does the click action";
}

TEST_F(FaderTest, AWidgetTheHostDestroyedIsGoneAndTheNextActivationMakesANewOne) {
  fader->set_click_action(std::string(kFaderClick));
  fader->set_hole_all();
  auto first = widget();
  // `first` still owns the object, so the controller's weak reference can be locked; it is the
  // `attached` check that makes the widget count as gone.
  first->destroy();
  journal().clear();
  EXPECT_EQ(fader->widget(), nullptr);
  fader->block_all(true);
  fader->reset_focus_widget();
  fader->deactivate();
  EXPECT_TRUE(lines("error").empty()) << "nothing is asked of a destroyed widget";
  // `deactivate` hides a live widget, so the absence of any property write shows that it too
  // skipped the destroyed one.
  EXPECT_TRUE(lines("set ").empty());
  fader->set_hole_all();
  ASSERT_NE(widget(), nullptr);
  // `first` is still held, so the new widget cannot have the same address and the comparison is
  // reliable.
  EXPECT_NE(widget(), first);
  EXPECT_EQ(on_top().size(), 1u);
}

TEST_F(FaderTest, TwoControllersHaveAWidgetEachAtTheSameTime) {
  auto flight = Fader::create(layer());
  fader->set_hole_all();
  flight->activate(false);
  EXPECT_EQ(on_top().size(), 2u);
  flight->set_click_action(std::string("bypass_hole"));
  fader->set_click_action(std::string(kFaderClick));
  auto flight_widget = std::dynamic_pointer_cast<sim::SimTutorialFader>(flight->widget());
  // The flight's widget was activated without a hole, so the tap counts as outside and
  // `bypass_hole` consumes it. No event appears, although the other controller has an action that
  // would fire one.
  EXPECT_TRUE(flight_widget->tap({5, 5})) << "no hole on the flight's fader: outside";
  EXPECT_TRUE(events().empty());
  EXPECT_TRUE(widget()->tap({5, 5}));
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(FaderTest, ATapInTheHoleGoesThroughWithBypassHole) {
  fader->activate(false);
  fader->set_hole(host::Rect{100, 100, 50, 50});
  fader->set_click_action(std::string(kBypassHole));
  fader->set_on_click(script::Function());
  // The hole covers 100 to 150 on both axes, so 120,130 lies inside and goes through, while 10,10
  // lies outside and is consumed.
  EXPECT_FALSE(widget()->tap({120, 130}));
  EXPECT_TRUE(widget()->tap({10, 10}));
  EXPECT_EQ(lines("fader.tap"),
            (std::vector<std::string>{"fader.tap 120,130 in_hole=true", "fader.tap -> through",
                                      "fader.tap 10,10 in_hole=false", "fader.tap -> consumed"}));
}

TEST_F(FaderTest, FocusOnWidgetFindsItByTagListOrWidget) {
  WidgetRef root = main_screen();
  WidgetRef button = root->find_child("button_shop");
  fader->activate(false);
  journal().clear();
  struct Row {
    const char* name;
    WidgetPath path;
  };
  // One row for each alternative of `WidgetPath`; all three must lead to the same button, focus
  // call and hole rectangle.
  const Row rows[] = {
      {"a tag", std::string("button_shop")},
      {"a list", std::vector<std::string>{"ui_main", "button_shop"}},
      {"the widget", button},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    EXPECT_TRUE(fader->focus_on_widget(row.path, false, true));
    EXPECT_EQ(widget()->focus_widget(), button);
    EXPECT_EQ(
        lines("fader.set_focus_widget"),
        std::vector<std::string>{"fader.set_focus_widget button_shop reparent=false hole=true"});
    EXPECT_TRUE(journal().contains("set tolv_tutorial_fader.draw_fade = false"));
    // The recorded hole is in screen coordinates: root 100,50 plus button 10,20 gives 110,70.
    EXPECT_EQ(fader->hole_rect()->x, 110);
    EXPECT_EQ(fader->hole_rect()->y, 70);
  }
}

TEST_F(FaderTest, AWidgetPathThatFindsNothingIsLoggedWithThePathShown) {
  main_screen(false);
  struct Row {
    const char* name;
    WidgetPath path;
    std::string line;
  };
  // The logged path stops at the first tag that was not found, so a missing "ui_shop" hides the
  // second tag. An empty list adds nothing to the text, which leaves the message ending in a
  // space.
  const Row rows[] = {
      {"the last tag missing", std::vector<std::string>{"ui_main", "button_shop"},
       "print not found widget /ui_main/button_shop"},
      {"the first tag missing", std::vector<std::string>{"ui_shop", "button_shop"},
       "print not found widget /ui_shop"},
      {"a tag", std::string("button_shop"), "print not found widget button_shop"},
      {"an empty list", std::vector<std::string>{}, "print not found widget "},
      {"no widget", WidgetRef(), "print not found widget nil"},
  };
  // A rectangle that no widget here has, so a hole changed by a failed search would show up in the
  // `x` check.
  fader->set_hole(host::Rect{1, 1, 1, 1});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    journal().clear();
    EXPECT_FALSE(fader->focus_on_widget(row.path, false, true));
    EXPECT_EQ(lines("print"), std::vector<std::string>{row.line});
    EXPECT_EQ(fader->hole_rect()->x, 1) << "the hole stays";
  }
}

TEST_F(FaderTest, FocusWithAHoleIsRecordedWhileInactive) {
  main_screen();
  EXPECT_TRUE(fader->focus_on_widget(std::string("button_shop"), false, true));
  EXPECT_EQ(fader->widget(), nullptr);
  EXPECT_EQ(fader->hole_rect()->x, 110);
  // The button's screen rectangle starts at x = 110 and is 60 wide, so the centre is 110 + 60 / 2
  // = 140.
  EXPECT_EQ(fader->get_hole_center()->x, 140);
  EXPECT_TRUE(lines("fader.").empty());
  EXPECT_TRUE(lines("tolv_tutorial_fader").empty());
}

TEST_F(FaderTest, SetHoleWidgetFollowsAListPathAndKeepsTheHoleWhenNotFound) {
  main_screen();
  fader->activate(false);
  fader->set_hole_widget({"ui_main", "nothing"});
  EXPECT_EQ(lines("print"), std::vector<std::string>{"print not found widget /ui_main/nothing"});
  // `activate(false)` sets no hole and the search failed, so neither the controller nor the widget
  // has one yet.
  EXPECT_FALSE(fader->hole_rect().has_value());
  EXPECT_FALSE(widget()->hole().has_value());
  fader->set_hole_widget({"ui_main", "button_shop"});
  EXPECT_EQ(fader->hole_rect()->y, 70);
  EXPECT_EQ(widget()->hole()->y, 70);
}

TEST_F(FaderTest, WithoutAWidgetOnlyTheControllersOwnStateChanges) {
  main_screen();
  fader->set_hole(host::Rect{5, 6, 7, 8});
  // The loose widget has no screen rectangle and the next argument is null; both calls return
  // without touching the recorded hole.
  fader->set_hole(std::make_shared<sim::SimWidget>(host().ui(), "loose"));
  fader->set_hole(WidgetRef());
  // This is the last call that records a hole: the button's x of 110 replaces the 5 set at the
  // start, and none of the calls after it change the rectangle.
  fader->set_hole_widget({"ui_main", "button_shop"});
  fader->reset_focus_widget();
  fader->grab_field();
  fader->block_all(true);
  fader->focus_on_widgets_with_tag("button_shop");
  fader->focus_on_additional_widget_by_tag("button_shop");
  EXPECT_TRUE(lines("fader.").empty());
  EXPECT_TRUE(lines("set ").empty());
  EXPECT_TRUE(lines("tolv_tutorial_fader").empty());
  EXPECT_EQ(fader->hole_rect()->x, 110) << "the last recorded hole";
}

TEST_F(FaderTest, FocusByTagResetAndBlockAllReachTheWidget) {
  fader->activate(false);
  journal().clear();
  fader->focus_on_widgets_with_tag("shop_item");
  fader->focus_on_additional_widget_by_tag("shop_close");
  // The additional tag joins the one already set instead of replacing it.
  EXPECT_EQ(widget()->focus_tags(), (std::vector<std::string>{"shop_item", "shop_close"}));
  fader->block_all(true);
  fader->reset_focus_widget();
  // `block_all` is the one call here without a `draw_fade` line after it. Resetting the focus
  // passes a null widget, which the journal shows as "nothing".
  EXPECT_EQ(journal().lines(), (std::vector<std::string>{
                                   "fader.set_focus_widgets_with_tag shop_item",
                                   "set tolv_tutorial_fader.draw_fade = false",
                                   "fader.add_aditional_widget_by_tag shop_close",
                                   "set tolv_tutorial_fader.draw_fade = false",
                                   "set tolv_tutorial_fader.block_all = true",
                                   "fader.set_focus_widget nothing reparent=false hole=false",
                                   "set tolv_tutorial_fader.draw_fade = false",
                               }));
  EXPECT_EQ(widget()->focus_widget(), nullptr);
}

TEST_F(FaderTest, GrabFieldMakesTheSceneViewTheFocus) {
  fader->activate(false);
  // Gives the widget focus tags first, so the empty list below shows that taking the scene view as
  // focus dropped them.
  fader->focus_on_widgets_with_tag("shop_item");
  journal().clear();
  fader->grab_field();
  EXPECT_TRUE(widget()->focus_on_field());
  EXPECT_TRUE(widget()->focus_tags().empty());
  EXPECT_EQ(journal().lines(),
            std::vector<std::string>{"fader.set_focus_widget scene_view reparent=false hole=false"})
      << "draw_fade is not touched";
}

// The ways in which the coroutine below can be left, one for each row of the guard test.
enum class Exit { end, early_return, error, dropped_thread };

// Holds an activation across a wait, then leaves the way `exit` says; a
// dropped thread never gets past the wait.
script::Task<> holding_the_fader(std::shared_ptr<Fader> fader, Exit exit, bool& was_active) {
  // The guard lives in the coroutine frame, so it is destroyed when the body finishes, returns
  // early or throws, and also when a suspended frame is destroyed.
  const FaderActivation active(std::move(fader), false);
  was_active = active.fader().widget() != nullptr;
  // Suspends while the guard is held, so the test can look at the active widget before the chosen
  // exit is taken.
  co_await script::next_tick();
  if (exit == Exit::early_return) co_return;
  if (exit == Exit::error) throw std::runtime_error("stage error");
  co_await script::next_tick();
}

TEST_F(FaderTest, AnActivationGuardDeactivatesOnEveryWayOut) {
  struct Row {
    const char* name;
    Exit exit;
  };
  const Row rows[] = {
      {"its end", Exit::end},
      {"an early return", Exit::early_return},
      {"an error", Exit::error},
      {"the thread dropped while it waits", Exit::dropped_thread},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Declared before `thread` because the coroutine keeps a reference to it; the thread is
    // destroyed first.
    bool was_active = false;
    auto thread = std::make_unique<script::Thread>(holding_the_fader(fader, row.exit, was_active));
    thread->resume(0);
    ASSERT_TRUE(was_active);
    // Keeps the widget alive past the deactivation, so its visibility can still be read at the end
    // of the row.
    auto shown = widget();
    ASSERT_NE(shown, nullptr);
    if (row.exit == Exit::dropped_thread) {
      // Destroys the thread while it is suspended at its first wait, so the rest of the body never
      // runs.
      thread.reset();
    } else {
      try {
        while (!thread->resume(0)) continue;
      } catch (const std::runtime_error&) {
        // An error thrown in the coroutine comes out of `resume`; only the error row may end up
        // here.
        EXPECT_EQ(row.exit, Exit::error);
      }
    }
    // All rows share one controller, so this also ensures that the next row starts inactive and
    // gets a widget of its own.
    EXPECT_EQ(fader->widget(), nullptr);
    EXPECT_FALSE(shown->get("visible").truthy());
  }
}

}  // namespace
}  // namespace moravale::ui
