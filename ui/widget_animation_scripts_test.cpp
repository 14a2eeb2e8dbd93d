/*
 * Drives the widget scripts on a simulated host and checks both the transforms at chosen ticks of
 * 50 ms and the lines the host writes to its journal. A typical test builds a panel with one
 * button, gives it a script environment, calls a script function there and steps the clock. The
 * helpers empty the journal once set-up is done, so the counts in a test cover only what the test
 * itself caused. Expected values are worked out from the step time and the button's 60 x 33 size.
 */
#include "ui/widget_animation_scripts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/layer.h"
#include "sim/animation.h"
#include "testing/sim_layer_test.h"

namespace moravale::ui {
namespace {

using V = script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

constexpr double kH = 33;  // the button's height: the jump's offsets are 22, 5.5 and -12

class WidgetScriptsTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    start();
    journal().clear();
  }

  // "panel" on the desktop with the button "btn" (60 x 33) and, when asked,
  // its light overlay.
  WidgetRef button(bool with_light = true) {
    sim::WidgetDecl btn{"btn", std::vector<double>{100, 200, 60, kH}, {}, {}};
    if (with_light) {
      // The light starts hidden, so a test can tell the jump's own switch to visible from the
      // state it was built in.
      btn.children.push_back(
          sim::WidgetDecl{"light", std::vector<double>{0, 0, 60, kH}, {{"visible", V(false)}}, {}});
    }
    host().host_config().layouts["panel"] = sim::LayoutDecl{{btn}};
    WidgetRef root = host().framework().windows().desktop()->create_child({0, 0, 400, 300});
    host().framework().json_ui_manager().build_from_resource("panel", root);
    // Drops the lines written while the panel was built; tests count "create_from_resource" lines
    // and must see only the bursts.
    journal().clear();
    return root->find_child("btn");
  }
  // The host runs a widget script for `widget` in an environment of its own.
  script::EnvRef attach(std::string_view module, const WidgetRef& widget) {
    return sim::attach_widget_script(host(), module,
                                     std::dynamic_pointer_cast<sim::SimWidget>(widget));
  }
  static void call(const script::EnvRef& env, std::string_view fn, std::vector<V> args) {
    env->call(fn, script::Args(args));
  }
  static V object(const WidgetRef& w) { return V(script::ObjectRef(w)); }
  static sim::SimTransform& tf(const WidgetRef& w) {
    // The shared pointer made here is gone when the call returns, so the reference is good only as
    // long as the widget keeps its transform.
    return *std::dynamic_pointer_cast<sim::SimTransform>(w->transform());
  }
  sim::SimAnimation& animation() { return host().ui().animation(); }
};

TEST_F(WidgetScriptsTest, TheJumpHopsStretchesBurstsSquashesAndLands) {
  WidgetRef btn = button();
  auto env = attach("jump_animation.lua", btn);
  ASSERT_NE(env, nullptr);
  // Set before `run`, because `run` is what reads it.
  env->set("step_time", V(0.3));
  call(env, "run", {object(btn), V(false)});
  // t = 0.3: a pause of 0.1 s, then grow (0.3 s, the lift in 0.15 s),
  // stretch (0.3 s), the burst, squash (0.15 s), land (0.15 s).
  struct Check {
    int tick;
    double y;
    double width;
    double height;
  };
  // Ticks are absolute. Tick 2 (0.1 s) ends the pause; tick 5 (0.25 s) has the lift complete but
  // the growth only half done, 0.15 of 0.3 s; tick 8 ends the growth, 14 the stretch, 17 the
  // squash and 20 (1.0 s) the landing.
  const Check checks[] = {
      {2, 0, 1, 1},
      {5, 22, 1 + (112.0 / 101 - 1) * 0.15 / 0.3, 1 + (112.0 / 101 - 1) * 0.15 / 0.3},
      {8, 22, 112.0 / 101, 112.0 / 101},
      {14, 5.5, 1, 55.0 / 33},
      {17, -12, 112.0 / 101, 20.0 / 33},
      {20, 0, 1, 1},
  };
  int at = 0;
  for (const Check& c : checks) {
    // Advances by the difference to the last check, for example 5 - 2 = 3 ticks for the second
    // row.
    sim().ticks(c.tick - at);
    at = c.tick;
    SCOPED_TRACE("tick " + std::to_string(c.tick));
    EXPECT_NEAR(tf(btn).offset().y, c.y, 1e-9);
    EXPECT_NEAR(tf(btn).scale_width(), c.width, 1e-9);
    EXPECT_NEAR(tf(btn).scale_height(), c.height, 1e-9);
  }
  // Only the body reports an end: the light goes on resting at 0.2 and so never finishes.
  EXPECT_EQ(lines("animation.finished"), std::vector<std::string>{"animation.finished btn"});
  EXPECT_EQ(lines("create_from_resource"),
            std::vector<std::string>{"create_from_resource boom_animation under panel"});
}

TEST_F(WidgetScriptsTest, TheLightFadesInShowsItselfAndRestsAtAFifth) {
  WidgetRef btn = button();
  WidgetRef light = btn->find_child("light");
  auto env = attach("jump_animation.lua", btn);
  call(env, "run", {object(btn), V(false)});
  // t = 0.2: fade in from t/3 for t, visible 0.1 s after t/3.
  sim().ticks(3);  // 0.15 s
  // The light shows at 0.2 / 3 + 0.1 = 0.167 s, which lies between the third tick (0.15 s) and the
  // fourth (0.2 s).
  EXPECT_FALSE(light->get("visible").truthy());
  sim().ticks(1);  // 0.2 s
  EXPECT_TRUE(light->get("visible").truthy());
  sim().ticks(1);  // 0.25 s
  // The fade-in runs from 0.067 s to 0.267 s, so at 0.25 s it is 0.183 / 0.2 done and alpha is
  // about 0.642.
  EXPECT_NEAR(tf(light).alpha(), 0.7 * (0.25 - 0.2 / 3) / 0.2, 1e-9);
  sim().ticks(1);  // 0.3 s: the fade to 0.2 began at t/3 + t
  EXPECT_NEAR(tf(light).alpha(), 0.7 - 0.5 * (0.3 - 0.2 / 3 - 0.2) / 0.2, 1e-9);
  sim().ticks(4);  // 0.5 s
  // The settling ends at t/3 + 2t = 0.467 s, before this tick.
  EXPECT_NEAR(tf(light).alpha(), 0.2, 1e-9);
  sim().ticks(40);
  EXPECT_NEAR(tf(light).alpha(), 0.2, 1e-9);
  EXPECT_EQ(animation().running(tf(light)), 1u) << "it rests for ever";
  EXPECT_TRUE(lines("animation.cancel_animation light").empty()) << "not asked to cancel";
  call(env, "run", {object(btn), V(true)});
  EXPECT_EQ(lines("animation.cancel_animation light").size(), 1u);
  // One and not two: the resting animation of the first run was cancelled before the new one was
  // added.
  EXPECT_EQ(animation().running(tf(light)), 1u);
}

TEST_F(WidgetScriptsTest, TheDurationIsElevenThirdsOfTheStepTime) {
  WidgetRef btn = button(false);
  auto env = attach("jump_animation.lua", btn);
  // Before the first `run` the default step applies: 0.2 * 11 / 3 = 0.7333.
  EXPECT_EQ(env->call("get_duration")->to_text(), "0.73333333333333");
  call(env, "run", {object(btn), V(false)});
  // The body ends at t/3 + 3t = 0.667 s, between tick 13 (0.65 s) and tick 14 (0.7 s). The
  // duration also counts a closing t/3, in which the body no longer moves.
  sim().ticks(13);
  EXPECT_TRUE(lines("animation.finished").empty());
  sim().ticks(1);  // the body moves for 2/3 s only
  EXPECT_EQ(lines("animation.finished"), std::vector<std::string>{"animation.finished btn"});

  env->set("step_time", V(0.3));
  EXPECT_EQ(env->call("get_duration")->to_text(), "0.73333333333333") << "read at the next run";
  call(env, "run", {object(btn), V(false)});
  EXPECT_EQ(env->call("get_duration")->to_text(), "1.1");
  // A nil `step_time` does not bring the default back; the step read by the previous run is kept.
  env->set("step_time", V());
  call(env, "run", {object(btn), V(false)});
  EXPECT_EQ(env->call("get_duration")->to_text(), "1.1") << "it stays";
}

TEST_F(WidgetScriptsTest, ResetRightAfterRunRestsEverythingAndMakesNoBurst) {
  WidgetRef btn = button();
  auto env = attach("jump_animation.lua", btn);
  call(env, "run", {object(btn), V(false)});
  // At 0.2 s the light is already visible and the body is still growing, so the reset has
  // something to undo on both.
  sim().ticks(4);
  call(env, "reset", {object(btn)});
  // One more tick shows that no animation is left to write over the rest values.
  sim().ticks(1);
  EXPECT_NEAR(tf(btn).scale_width(), 1, 1e-9);
  EXPECT_NEAR(tf(btn).scale_height(), 1, 1e-9);
  EXPECT_NEAR(tf(btn).offset().y, 0, 1e-9);
  EXPECT_EQ(tf(btn->find_child("light")).alpha(), 0);
  EXPECT_TRUE(btn->find_child("light")->get("visible").truthy()) << "its visibility stays";
  // The burst was due at t/3 + 2t = 0.467 s. Two more seconds go well past that, so its absence
  // shows that the reset cancelled it.
  sim().ticks(40);
  EXPECT_TRUE(lines("create_from_resource").empty());
}

TEST_F(WidgetScriptsTest, EachJumpLeavesItsOwnBurstCentredBehindItsSiblings) {
  WidgetRef btn = button(false);
  WidgetRef parent = btn->parent();
  auto env = attach("jump_animation.lua", btn);
  call(env, "run", {object(btn), V(false)});
  // One second is longer than the body's 0.667 s, so the first jump is over before the second
  // begins.
  sim().ticks(20);
  call(env, "run", {object(btn), V(false)});
  sim().ticks(20);
  auto sim_parent = std::dynamic_pointer_cast<sim::SimWidget>(parent);
  int bursts = 0;
  for (const auto& c : sim_parent->children()) {
    if (c->tag_text() != "btn_boom_animation") continue;
    ++bursts;
    // The default resource is 100 x 40; the button 60 x 33 at (100, 200).
    EXPECT_EQ(c->rect()->x, 100 - 50 + 30);
    EXPECT_EQ(c->rect()->y, 200 - 20 + 16.5);
  }
  EXPECT_EQ(bursts, 2);
  // The front of the child list is the back of the drawing order, where `send_to_back` puts a
  // burst.
  EXPECT_EQ(sim_parent->children().front()->tag_text(), "btn_boom_animation");
  EXPECT_EQ(lines("send_to_back").size(), 2u);
  EXPECT_EQ(parent->find_child("boom_animation"), nullptr) << "each was retagged";
}

TEST_F(WidgetScriptsTest, NoBurstWithoutAParent) {
  // Made directly and not through a layout, so it has no parent to hold a burst.
  auto orphan = std::make_shared<sim::SimWidget>(host().ui(), "orphan");
  jump_burst(layer(), orphan);
  jump_burst(layer(), nullptr);
  EXPECT_TRUE(lines("create_from_resource").empty());
}

TEST_F(WidgetScriptsTest, AJumpWithoutALightMovesOnlyTheBody) {
  WidgetRef btn = button(false);
  auto env = attach("jump_animation.lua", btn);
  call(env, "run", {object(btn), V(false)});
  // All phases of the body are composed into a single animator, hence one line. The nil widget
  // below must leave that count as it is.
  EXPECT_EQ(lines("animation.add_animator").size(), 1u);
  call(env, "run", {V(), V(false)});
  EXPECT_EQ(lines("animation.add_animator").size(), 1u);
}

TEST_F(WidgetScriptsTest, ThePulseBreathesForEverAfterItsWait) {
  struct Row {
    const char* name;
    V wait_before;
    int first_peak_tick;  // 0.3 s after the wait
  };
  // After the default wait the peak falls at 1.167 s, between two ticks. At tick 23 (1.15 s) the
  // height is about 1.189 and the width about 1.094, which is why the checks below allow a margin.
  // With no wait the peak is exactly at tick 6.
  const Row rows[] = {
      {"13/15 s without wait_before", V(), 23},  // 0.8667 + 0.3 s, at the 50 ms tick
      {"at once with wait_before 0", V(0), 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WidgetRef btn = button(false);
    auto env = attach("pulse_animation.lua", btn);
    if (!row.wait_before.is_nil()) env->set("wait_before", row.wait_before);
    // Emptied again after attaching, so that only lines written by `run` are looked at.
    journal().clear();
    call(env, "run", {object(btn)});
    EXPECT_TRUE(lines("animation.cancel_animation").empty()) << "added beside what runs";
    sim().ticks(row.first_peak_tick - 1);
    EXPECT_LT(tf(btn).scale_height(), 1.2);
    sim().ticks(1);
    EXPECT_NEAR(tf(btn).scale_width(), 1.1, 1e-2);
    EXPECT_NEAR(tf(btn).scale_height(), 1.2, 2e-2);
    // A beat of 0.9 s is 18 ticks, so ten beats end in the same phase, near the peak.
    sim().ticks(18 * 10);  // ten beats later
    EXPECT_GT(tf(btn).scale_height(), 1.15);
    EXPECT_EQ(animation().running(tf(btn)), 1u);
    EXPECT_TRUE(lines("animation.finished").empty());
  }
  EXPECT_NEAR(kPulseWait, 13.0 / 15.0, 1e-12);
}

TEST_F(WidgetScriptsTest, PressFeedbackScalesFromTheRestScaleAndCallsBack) {
  WidgetRef btn = button(false);
  auto dialog_env = script::Env::make(layer().globals_ref());
  layer().load_script("set_scale_on_press.lua", *dialog_env);
  // The rest scale must be in place before the set-up call, which reads it.
  tf(btn).set_scale_width(0.5);
  tf(btn).set_scale_height(0.5);
  std::vector<std::string> calls;
  const V on_press(script::Function([&](script::Args) {
    calls.push_back("press");
    // Thrown after the call is noted: the press must count, while the error must not reach the
    // host. The return after it gives the lambda its result type.
    throw std::runtime_error("dropped");
    return V();
  }));
  const V on_release(script::Function([&](script::Args) {
    calls.push_back("release");
    return V();
  }));
  call(dialog_env, "set_scales_on_press", {object(btn), on_press, on_release});
  tf(btn).set_scale_width(2);  // read once, at set-up

  journal().clear();
  ASSERT_TRUE(host().ui().press("btn", "press_action"));
  EXPECT_EQ(calls, std::vector<std::string>{"press"});
  // The anchor is the button's centre, 60 / 2 and 33 / 2.
  EXPECT_TRUE(journal().contains("set btn.transform.anchor = {1=30,2=16.5}"));
  EXPECT_TRUE(lines("animation.cancel_animation").empty());
  // The animation starts from 0.5, the scale at set-up, and not from the 2 set since then.
  EXPECT_EQ(lines("animation.add_animator"),
            std::vector<std::string>{"animation.add_animator btn scale 0.5>0.92 0.05"});
  sim().ticks(1);
  EXPECT_NEAR(tf(btn).scale_width(), 0.92, 1e-9);
  ASSERT_TRUE(host().ui().press("btn", "release_action"));
  sim().ticks(1);
  EXPECT_NEAR(tf(btn).scale_height(), 0.5, 1e-9);
  EXPECT_EQ(calls, (std::vector<std::string>{"press", "release"}));
}

TEST_F(WidgetScriptsTest, PressFeedbackTakesItsScaleAndSpeedAndNeedsAWidget) {
  WidgetRef btn = button(false);
  set_scales_on_press(layer(), btn, script::Function(), script::Function(), 0.8, 0.2);
  set_scales_on_press(layer(), nullptr, script::Function(), script::Function());
  set_zoom_out_in_animation(layer(), nullptr, script::Function());
  host().ui().press("btn", "press_action");
  EXPECT_EQ(lines("animation.add_animator"),
            std::vector<std::string>{"animation.add_animator btn scale 1>0.8 0.2"});
}

TEST_F(WidgetScriptsTest, TheZoomOutInBumpsTheButtonThenCallsBack) {
  WidgetRef btn = button(false);
  auto dialog_env = script::Env::make(layer().globals_ref());
  layer().load_script("set_scale_on_press.lua", *dialog_env);
  int called = 0;
  call(dialog_env, "set_zoom_out_in_animation", {object(btn), V(script::Function([&](script::Args) {
                                                   ++called;
                                                   return V();
                                                 }))});
  journal().clear();
  host().ui().press("btn");
  // No tick has passed yet: the callback runs within the press and does not wait for the bump to
  // end.
  EXPECT_EQ(called, 1);
  EXPECT_EQ(lines("animation.add_animator"),
            std::vector<std::string>{
                "animation.add_animator btn sequency(scale 1>0.92 0.05,scale 0.92>1 0.05)"});
  // Each half of the bump takes 0.05 s, exactly one tick.
  sim().ticks(1);
  EXPECT_NEAR(tf(btn).scale_width(), 0.92, 1e-9);
  sim().ticks(1);
  EXPECT_NEAR(tf(btn).scale_width(), 1, 1e-9);
}

}  // namespace
}  // namespace moravale::ui
