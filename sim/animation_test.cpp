/*
 * Plays animator trees on a widget's transform inside a simulated host and checks the values, the
 * event counts and the journal after chosen numbers of ticks. A fixture makes animators by class
 * name, as scripts would, hands the finished tree to the host's animation manager, then steps the
 * host. Nothing moves between ticks, so every expected number follows from the 50 ms tick and the
 * lengths in the tree. The later tests cover how an animation ends early (cancelled, widget
 * destroyed or freed, event raising), then missing classes, the journal text and transform
 * properties by name.
 */
#include "sim/animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/script/error.h"
#include "sim/sim_host.h"

namespace moravale::sim {
namespace {

using host::Point;

// Each test gets a new host and one widget, so journal entries and running animators never carry
// over from another test.
class SimAnimationTest : public ::testing::Test {
 protected:
  SimAnimationTest()
      : widget_(std::dynamic_pointer_cast<SimWidget>(
            host_.ui().desktop()->create_child(host::Rect{0, 0, 100, 40}))) {
    // The tag is the name the journal gives the transform, hence "btn" in the expected lines.
    widget_->init_prop("tag", script::Value("btn"));
  }

  // Null when the host lacks the class; one test relies on that.
  std::shared_ptr<host::Animator> make(std::string_view cls, std::vector<script::Value> args = {}) {
    return host_.cclasses().new_animator(cls, script::Args(args));
  }
  // A child that the list refuses fails the test here, rather than showing up later as odd timing.
  std::shared_ptr<host::Animator> seq(bool loop,
                                      std::vector<std::shared_ptr<host::Animator>> children) {
    auto s = make("animation_animator_sequency", {script::Value(loop)});
    for (auto& c : children) EXPECT_TRUE(s->add(c));
    return s;
  }
  std::shared_ptr<host::Animator> group(std::vector<std::shared_ptr<host::Animator>> children) {
    auto g = make("animation_animator_group", {script::Value(false)});
    for (auto& c : children) EXPECT_TRUE(g->add(c));
    return g;
  }
  std::shared_ptr<host::Animator> pause(double s) {
    return make("animation_animator_pause", {script::Value(s)});
  }
  std::shared_ptr<host::Animator> move(Point from, Point to, double s) {
    return make("animation_animator_translate",
                {host::to_value(from), host::to_value(to), script::Value(s)});
  }
  // `fn` is copied into the closure, but what it captured by reference is not: a test's counters
  // must outlive the ticks that may fire the event.
  std::shared_ptr<host::Animator> event(std::function<void()> fn) {
    return make("animation_animator_event", {script::Value(script::Function([fn](script::Args) {
                  fn();
                  return script::Value();
                }))});
  }
  // Adds through the host's framework interface, while `animation()` reaches the simulation class
  // for its counts and descriptions. The tests need both to lead to the same manager.
  void start(std::shared_ptr<host::Animator> a) {
    host_.framework().windows().animation().add_animator(widget_->transform(), std::move(a));
  }
  // Needs a living widget: once it is destroyed its transform is null, and there is nothing to
  // dereference.
  SimTransform& tf() { return *std::dynamic_pointer_cast<SimTransform>(widget_->transform()); }
  void ticks(int n) {
    for (int i = 0; i < n; ++i) host_.begin_tick();
  }
  SimAnimation& animation() { return host_.ui().animation(); }

  // Declared before `widget_` because the constructor creates the widget from the host; it is also
  // destroyed after it.
  SimHost host_;
  std::shared_ptr<SimWidget> widget_;
};

TEST_F(SimAnimationTest, SequenceHandsLeftoverTimeToTheNextChild) {
  // Ticks are 50 ms: the pause ends 20 ms into the third tick, so the move
  // has run 30 of its 100 ms by then.
  start(seq(false, {pause(0.12), move({0, 0}, {10, 0}, 0.1)}));
  // `ticks` is how many more to run, not the total; `x` is the offset after them. The last row
  // runs three ticks past the end to show that the value holds.
  struct Row {
    int ticks;
    double x;
  };
  const Row rows[] = {{1, 0}, {1, 0}, {1, 3}, {1, 8}, {1, 10}, {3, 10}};
  int at = 0;
  for (const Row& row : rows) {
    ticks(row.ticks);
    at += row.ticks;
    SCOPED_TRACE("tick " + std::to_string(at));
    EXPECT_NEAR(tf().offset().x, row.x, 1e-9);
  }
  // Comparing the whole list also proves that the finish is journaled once, not again on the idle
  // ticks.
  EXPECT_EQ(host_.journal().with_prefix("animation.finished"),
            std::vector<std::string>{"animation.finished btn"});
  EXPECT_EQ(animation().running(), 0u);
}

TEST_F(SimAnimationTest, GroupRunsChildrenTogetherUntilTheLongestEnds) {
  start(group({move({0, 0}, {0, 10}, 0.1),
               make("animation_animator_alpha",
                    {script::Value(1), script::Value(0), script::Value(0.2)})}));
  ticks(1);
  EXPECT_NEAR(tf().offset().y, 5, 1e-9);
  EXPECT_NEAR(tf().alpha(), 0.75, 1e-9);
  // Three ticks are 150 ms: the 100 ms move has ended and stays at 10, while alpha has done three
  // quarters of its 200 ms, 1 - 0.75 = 0.25. The group still counts as running until the fourth
  // tick.
  ticks(2);
  EXPECT_NEAR(tf().offset().y, 10, 1e-9);
  EXPECT_NEAR(tf().alpha(), 0.25, 1e-9);
  EXPECT_EQ(animation().running(tf()), 1u);
  ticks(1);
  EXPECT_NEAR(tf().alpha(), 0, 1e-9);
  EXPECT_EQ(animation().running(tf()), 0u);
}

// Lists longer than the few children they hold in place: every child plays,
// in order, and the tree is written whole.
TEST_F(SimAnimationTest, LongListsPlayEveryChild) {
  std::vector<std::shared_ptr<host::Animator>> steps;
  // Each move lasts exactly one tick and starts where the one before ended, so x equals the tick
  // number whether or not the next move has already begun.
  for (int i = 0; i < 5; ++i) {
    const double x = i;
    steps.push_back(move({x, 0}, {x + 1, 0}, 0.05));
  }
  const auto tween = [&](std::string_view cls, double from, double to) {
    return make(cls, {script::Value(from), script::Value(to), script::Value(0.1)});
  };
  // With two children held in place, four of the sequence's six and the last of this group's three
  // land in the overflow vector, so both kinds of list read from it.
  steps.push_back(
      group({tween("animation_animator_alpha", 1, 0), tween("animation_animator_rotate", 0, 90),
             tween("animation_animator_scale_height", 1, 3)}));
  start(seq(false, steps));
  EXPECT_EQ(animation().describe(tf()),
            std::vector<std::string>{
                "sequency(translate 0,0>1,0 0.05,translate 1,0>2,0 0.05,translate 2,0>3,0 "
                "0.05,translate 3,0>4,0 0.05,translate 4,0>5,0 0.05,group(alpha 1>0 0.1,rotate "
                "0>90 0.1,scale_height 1>3 0.1))"});
  for (int tick = 1; tick <= 5; ++tick) {
    ticks(1);
    SCOPED_TRACE("tick " + std::to_string(tick));
    EXPECT_NEAR(tf().offset().x, tick, 1e-9);
  }
  // The sixth tick is the group's first: 50 of 100 ms, so each value is halfway, such as 1 + (3 -
  // 1) / 2 = 2 for the height.
  ticks(1);
  EXPECT_NEAR(tf().alpha(), 0.5, 1e-9);
  EXPECT_NEAR(tf().rotation(), 45, 1e-9);
  EXPECT_NEAR(tf().scale_height(), 2, 1e-9);
  ticks(1);
  EXPECT_NEAR(tf().rotation(), 90, 1e-9);
  EXPECT_EQ(host_.journal().with_prefix("animation.finished"),
            std::vector<std::string>{"animation.finished btn"});
}

TEST_F(SimAnimationTest, LoopsRepeatAndARoundWithoutTimeRunsOncePerTick) {
  int beats = 0;
  // A round takes two ticks, so ten ticks give five beats.
  start(seq(true, {pause(0.1), event([&] { ++beats; })}));
  ticks(10);
  EXPECT_EQ(beats, 5);
  int instant = 0;
  // A round of this loop uses up no time, so repeating it until the tick's time was spent would
  // never end; one round per tick gives 3. It runs beside the first loop, as adding does not
  // replace what already runs on the transform.
  start(seq(true, {event([&] { ++instant; })}));
  ticks(3);
  EXPECT_EQ(instant, 3);
  EXPECT_EQ(animation().running(tf()), 2u) << "loops never finish";
}

TEST_F(SimAnimationTest, FromCurrentAnimatorsStartWhereTheTransformIsWhenTheyBegin) {
  tf().set_offset({8, 4});
  tf().set_scale_width(0.5);
  tf().set_scale_height(0.5);
  start(seq(false, {pause(0.1), group({make("animation_animator_translate_from_current",
                                            {host::to_value(Point{0, 0}), script::Value(0.1)}),
                                       make("animation_animator_scale_from_current",
                                            {script::Value(1.5), script::Value(0.1)})})}));
  ticks(1);
  // Separates the two possible starts: halfway to 0 from 4 is 2, but from the 8 that held when the
  // tree was added it would be 4.
  tf().set_offset({4, 4});  // moved before the group begins
  // The first of these ticks ends the pause with nothing left over, and the second takes the group
  // halfway. The single scale value drives width and height alike: 0.5 to 1.5 gives 1.0.
  ticks(2);
  EXPECT_NEAR(tf().offset().x, 2, 1e-9);
  EXPECT_NEAR(tf().scale_width(), 1.0, 1e-9);
  EXPECT_NEAR(tf().scale_height(), 1.0, 1e-9);
}

TEST_F(SimAnimationTest, ZeroLengthAnimatorsApplyTheirEndAtTheFirstTick) {
  start(seq(false, {move({0, 0}, {45, 0}, 0),
                    make("animation_animator_rotate",
                         {script::Value(0), script::Value(-360), script::Value(0)})}));
  EXPECT_EQ(tf().offset().x, 0) << "nothing happens before the first tick";
  ticks(1);
  EXPECT_EQ(tf().offset().x, 45);
  EXPECT_EQ(tf().rotation(), -360);
}

TEST_F(SimAnimationTest, CancelDropsRunningAndStartingAnimatorsAndTheirEvents) {
  int fired = 0;
  start(seq(false, {pause(0.1), event([&] { ++fired; })}));
  ticks(1);
  // Added after the tick, so it still waits to start while the first is running; the cancel has to
  // reach both.
  start(seq(false, {event([&] { ++fired; })}));
  animation().cancel_animation(widget_->transform());
  ticks(5);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(animation().running(), 0u);
  EXPECT_TRUE(host_.journal().contains("animation.cancel_animation btn"));
  EXPECT_TRUE(host_.journal().with_prefix("animation.finished").empty());
}

TEST_F(SimAnimationTest, AnEventThatCancelsItsOwnAnimationStopsItThereAndAddsAfresh) {
  std::vector<std::string> fired;
  auto& manager = animation();
  // Events take no time, so "second" would fire in the same tick if the cancel did not stop the
  // sequence at once. The animator added inside the event must survive that cancel, because it
  // comes after it.
  start(seq(false, {event([&] {
                      fired.push_back("first");
                      manager.cancel_animation(widget_->transform());
                      start(seq(false, {event([&] { fired.push_back("restarted"); })}));
                    }),
                    event([&] { fired.push_back("second"); })}));
  ticks(1);
  EXPECT_EQ(fired, std::vector<std::string>{"first"}) << "the new one starts next tick";
  ticks(1);
  EXPECT_EQ(fired, (std::vector<std::string>{"first", "restarted"}));
}

TEST_F(SimAnimationTest, ADestroyedWidgetsAnimationStopsSilently) {
  int fired = 0;
  start(seq(false, {pause(0.1), event([&] { ++fired; })}));
  ticks(1);
  widget_->destroy();
  EXPECT_EQ(widget_->transform(), nullptr);
  ticks(5);
  EXPECT_EQ(fired, 0);
  // Counts over all transforms, since the widget no longer has one to ask about.
  EXPECT_EQ(animation().running(), 0u);
  EXPECT_TRUE(host_.journal().with_prefix("animation.finished").empty());
  EXPECT_TRUE(host_.journal().with_prefix("error").empty());
}

// A widget that the tree lets go of, unlike a destroyed one, is simply
// freed; its transform outlives it in the animation, which then stops.
TEST_F(SimAnimationTest, AFreedWidgetsAnimationStopsSilently) {
  auto loose = std::dynamic_pointer_cast<SimWidget>(
      host_.ui().desktop()->create_child(host::Rect{0, 0, 10, 10}));
  int fired = 0;
  host_.framework().windows().animation().add_animator(
      loose->transform(), seq(false, {pause(0.1), event([&] { ++fired; })}));
  ticks(1);
  // Shows that the animation was really running, so that the zero below means it was dropped.
  EXPECT_EQ(animation().running(), 1u);
  // Both the tree's reference and the local one must go before the widget is freed.
  host_.ui().desktop()->remove_child(loose.get());
  loose.reset();
  ticks(5);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(animation().running(), 0u);
  EXPECT_TRUE(host_.journal().with_prefix("animation.finished").empty());
  EXPECT_TRUE(host_.journal().with_prefix("error").empty());
}

TEST_F(SimAnimationTest, AnEventThatRaisesIsLoggedAndTheAnimationGoesOn) {
  // The zero-length move after the raising event shows in the same tick that the sequence went on.
  start(seq(false, {event([] { throw script::ScriptError("boom"); }), move({0, 0}, {1, 0}, 0)}));
  ticks(1);
  EXPECT_TRUE(host_.journal().contains("errlog animation event error: boom"));
  EXPECT_EQ(tf().offset().x, 1);
}

TEST_F(SimAnimationTest, ClassesTheHostLacksGiveNothing) {
  EXPECT_EQ(make("animation_animator_wobble"), nullptr);
  EXPECT_EQ(make("tolv_widget"), nullptr);
  animation().remove_class("animation_animator_pause");
  EXPECT_EQ(pause(1), nullptr);
  // Compared before the next `pause`, which asks for the removed class again.
  EXPECT_EQ(host_.journal().with_prefix("new_animator"),
            (std::vector<std::string>{"new_animator animation_animator_wobble -> missing class",
                                      "new_animator tolv_widget -> missing class",
                                      "new_animator animation_animator_pause -> missing class"}));
  EXPECT_EQ(pause(2), nullptr) << "the class stays missing";
  EXPECT_FALSE(move({0, 0}, {1, 1}, 1)->add(seq(false, {}))) << "only lists take children";
}

TEST_F(SimAnimationTest, AddingJournalsTheTree) {
  start(seq(false, {pause(0.3), group({move({0, 0}, {45, 0}, 0.5), event([] {})})}));
  EXPECT_EQ(
      host_.journal().with_prefix("animation.add_animator"),
      std::vector<std::string>{
          "animation.add_animator btn sequency(pause 0.3,group(translate 0,0>45,0 0.5,event))"});
  // Describes the tree before any tick, so animators still waiting to start are included.
  EXPECT_EQ(animation().describe(tf()),
            std::vector<std::string>{"sequency(pause 0.3,group(translate 0,0>45,0 0.5,event))"});
}

TEST_F(SimAnimationTest, TransformPropertiesAreReadAndWrittenByName) {
  host::Transform& t = *widget_->transform();
  t.set("anchor", host::to_value(Point{50, 20}));
  t.set("scale", script::Value(0.5));
  // The order matters: "scale" sets both sides, then this changes the height alone, leaving 0.5 by
  // 2. Reading "scale" back gives the width.
  t.set("scale_height", script::Value(2));
  t.set("rotation", script::Value(90));
  t.set("alpha", script::Value(0.25));
  t.set("offset", host::to_value(Point{3, 4}));
  t.set("wobble", script::Value(1));
  // A refused write leaves the old value, so alpha is still 0.25 below.
  t.set("alpha", script::Value("half"));
  EXPECT_EQ(host::point_of(t.get("anchor"))->x, 50);
  EXPECT_EQ(t.get("scale").as_number(), 0.5);
  EXPECT_EQ(t.get("scale_width").as_number(), 0.5);
  EXPECT_EQ(t.get("scale_height").as_number(), 2);
  EXPECT_EQ(tf().describe(), "visible=true offset=3,4 scale=0.5,2 rotation=90 alpha=0.25");
  EXPECT_TRUE(t.get("wobble").is_nil());
  // Exactly two errors, both from writes: reading the unknown property just above gave nil and
  // journaled none.
  EXPECT_EQ(host_.journal().with_prefix("error"),
            (std::vector<std::string>{"error: unknown transform property wobble of btn",
                                      "error: set btn.transform.alpha = half (bad value)"}));
  EXPECT_TRUE(host_.journal().contains("set btn.transform.anchor = {1=50,2=20}"));
}

}  // namespace
}  // namespace moravale::sim
