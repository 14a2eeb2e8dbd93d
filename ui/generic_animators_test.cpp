/*
 * Calls the script functions as a dialog would, on simulated widgets, and checks the animator
 * trees, widget state and journal lines that follow. The fixture builds a panel from declared
 * widgets, starts an animation through an environment's `animate_widget`, and moves time on in
 * ticks of 0.05 s. Animator trees can be read right after the call, while offsets, scales and
 * visibility need ticks first. The journal keeps growing, so tests clear it just before the call
 * whose lines they count.
 */
#include "ui/generic_animators.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "sim/animation.h"
#include "testing/sim_layer_test.h"
#include "ui/generic_animator_manager.h"

namespace moravale::ui {
namespace {

using V = script::Value;
using WidgetRef = std::shared_ptr<host::Widget>;

V n(double d) { return V(d); }
V pt(double x, double y) { return host::to_value(host::Point{x, y}); }
// A list; a nil item leaves a hole at its index.
V list(std::initializer_list<V> items) {
  auto t = script::Table::make();
  // Script lists count from 1, so list({n(0.1), n(0.2), V(true)}) has its begin at 1, its end at 2
  // and its value at 3.
  std::int64_t i = 1;
  for (const V& v : items) t->set(i++, v);
  return V(t);
}
// Nested calls form an animation table: widget tag, then track key such as "opacity", then the
// list of entries.
V record(std::initializer_list<std::pair<std::string_view, V>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return V(t);
}

class GenericAnimatorsTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // Drops what startup wrote, so the journal checks see the test's own calls.
    start();
    journal().clear();
  }

  static sim::WidgetDecl decl(std::string tag, bool visible = true) {
    // The last two numbers are the size, 60 by 30, from which the anchor test gets its centre of
    // 30, 15.
    sim::WidgetDecl d{std::move(tag), std::vector<double>{10, 20, 60, 30}, {}, {}};
    if (!visible) d.props["visible"] = V(false);
    return d;
  }
  // A root on the desktop tagged `tag`, holding the declared widgets.
  WidgetRef panel(std::vector<sim::WidgetDecl> widgets, const std::string& tag = "panel") {
    // The layout has to be in place before `build_from_resource` looks it up under the same name.
    // Tests that loop over rows pass a different tag per row, which gives each a layout and root
    // of its own.
    host().host_config().layouts[tag] = sim::LayoutDecl{std::move(widgets)};
    WidgetRef root = host().framework().windows().desktop()->create_child({0, 0, 400, 300});
    host().framework().json_ui_manager().build_from_resource(tag, root);
    return root;
  }
  static WidgetRef child(const WidgetRef& root, std::string_view tag) {
    return root->find_child(tag, true, false);
  }
  // Works for widgets of the simulated host, whose transform is a `SimTransform`; the cast result
  // is dereferenced directly.
  static sim::SimTransform& tf(const WidgetRef& w) {
    return *std::dynamic_pointer_cast<sim::SimTransform>(w->transform());
  }
  static bool visible(const WidgetRef& w) { return w->get("visible").truthy(); }
  sim::SimAnimation& animation() { return host().ui().animation(); }
  // One text per animator on the widget's transform, and an empty list when there is none. A tween
  // reads as kind, from>to and seconds: "alpha 0>1 0.1".
  std::vector<std::string> trees(const WidgetRef& w) { return animation().describe(tf(w)); }

  // `animate_widget` of an environment, called as a dialog would.
  void animate(const WidgetRef& root, V in_out, V phone, V table = V(), V anchor = V(),
               script::Env* env = nullptr) {
    // A null root is passed as nil, which is how the "no widget" case reaches the function.
    // Arguments left out arrive as nil too.
    const V args[] = {root ? V(script::ObjectRef(root)) : V(), in_out, phone, table, anchor};
    (env ? *env : layer().globals()).call("animate_widget", args);
  }
  // Relies on startup having loaded the module into the global environment.
  GenericAnimators& global() { return *generic_animators(layer().globals()); }
};

TEST_F(GenericAnimatorsTest, ATableKeyedByTheRootsOwnTagAnimatesTheRoot) {
  WidgetRef root = panel({decl("card")});
  // The table names the root's tag and not "card", so the child must end up with no running
  // animator.
  animate(root, V(), V(true),
          record({{"panel", record({{"opacity", list({list({n(0), n(0.2), n(1), n(0.5)})})}})}}));
  // The fade lasts 0.2 s, which is 4 ticks, so alpha has just reached its final 0.5.
  sim().ticks(4);
  EXPECT_NEAR(tf(root).alpha(), 0.5, 1e-9);
  EXPECT_EQ(animation().running(tf(child(root, "card"))), 0u);
}

// An entry is begin, end, value. Without an end the value set at begin stays; with one, the
// opposite is set there, and the opposite of nil is true.
TEST_F(GenericAnimatorsTest, VisibleEntriesSetTheVisibilityAtBeginAndTheOppositeAtEnd) {
  struct Check {
    // Counted from the start of the animation, not from the previous check.
    int tick;
    bool visible;
  };
  struct Row {
    const char* name;
    bool starts_visible;
    V entry;
    std::vector<Check> checks;
  };
  // The times fall on whole ticks: 0.5 s is tick 10, 0.2 s is tick 4 and 0.6 s is tick 12, so each
  // change is checked one tick before and on its tick.
  const Row rows[] = {
      {"hides at 0.5 s and stays hidden",
       true,
       list({n(0.5), V(), V(false)}),
       {{9, true}, {10, false}, {40, false}}},
      {"shows at 0.2 s and hides at 0.6 s",
       false,
       list({n(0.2), n(0.6), V(true)}),
       {{3, false}, {4, true}, {11, true}, {12, false}, {30, false}}},
      {"no value: nothing at begin, the opposite of nothing at end",
       false,
       list({n(0.1), n(0.2), V()}),
       {{2, false}, {4, true}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WidgetRef root = panel({decl("w", row.starts_visible)}, std::string("panel_") + row.name);
    animate(root, V(), V(true), record({{"w", record({{"visible", list({row.entry})}})}}));
    int at = 0;
    for (const Check& c : row.checks) {
      // Advances by the difference, since `tick` is absolute: checks at 9 and 10 run 9 ticks and
      // then 1.
      sim().ticks(c.tick - at);
      at = c.tick;
      EXPECT_EQ(visible(child(root, "w")), c.visible) << "at tick " << c.tick;
    }
  }
}

TEST_F(GenericAnimatorsTest, EventEntriesCallTheirFunctionAtBeginWithUpToThreeArguments) {
  struct Row {
    const char* name;
    std::vector<V> extra;  // the entry's fields after the function
    double begin;
    std::vector<std::string> args;
  };
  // With more than three arguments none is passed, so the row with four expects an empty list, not
  // the first three. A hole before a later argument still takes its place and arrives as nil.
  const Row rows[] = {
      {"one argument", {n(7)}, 1.2, {"7"}},
      {"no argument", {}, 2.5, {}},
      {"three arguments", {n(1), V("a"), V(true)}, 0.1, {"1", "a", "true"}},
      {"four are none", {n(1), n(2), n(3), n(4)}, 0.1, {}},
      {"a hole is passed as nothing", {V(), n(5)}, 0.1, {"nil", "5"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::vector<std::string>> calls;
    const V f(script::Function([&](script::Args a) {
      std::vector<std::string> texts;
      for (const V& v : a) texts.push_back(v.to_text());
      calls.push_back(texts);
      return V();
    }));
    // Filled by index: begin at 1, the function at 3 and its arguments from 4 on. Index 2, the
    // end, stays empty because an event happens once.
    auto entry = script::Table::make();
    entry->set(1, n(row.begin));
    entry->set(3, f);
    for (std::size_t i = 0; i < row.extra.size(); ++i) {
      entry->set(static_cast<std::int64_t>(4 + i), row.extra[i]);
    }
    WidgetRef root = panel({decl("w")}, std::string("panel_") + row.name);
    animate(root, V(), V(true), record({{"w", record({{"event", list({V(entry)})}})}}));
    // Adding 0.5 before the cast rounds to the nearest tick, so a product slightly below a whole
    // number is not cut down: 1.2 s gives tick 24 and 0.1 s gives tick 2.
    const int due = static_cast<int>(row.begin * 20 + 0.5);
    sim().ticks(due - 1);
    // One tick before it is due the function must not have run; the next tick has to bring exactly
    // one call.
    EXPECT_TRUE(calls.empty());
    sim().ticks(1);
    EXPECT_EQ(calls, std::vector<std::vector<std::string>>{row.args});
    // Two more seconds, to show that the event does not repeat.
    sim().ticks(40);
    EXPECT_EQ(calls.size(), 1u) << "once";
  }
}

TEST_F(GenericAnimatorsTest, TimingInsideATrack) {
  // In one track these two need a pause of 0.3 s between them, from the end at 0.2 to the begin at
  // 0.5.
  const V fwd = list({n(0.1), n(0.2), n(0), n(1)});
  const V back = list({n(0.5), n(0.6), n(1), n(0)});
  struct Row {
    const char* name;
    V widget_animation;
    std::vector<std::string> trees;
    // Empty unless a row sets it, so the other rows also check that nothing is printed.
    std::vector<std::string> log = {};
  };
  // A first begin of 0 still gives "pause 0", while a later entry that begins where the previous
  // one ended gets no pause. A begin of -0.2 with an end of 0.1 plays for the full 0.3 s at once.
  // Skipped entries do not move the clock: after one without an end, the next waits its whole 0.5
  // s. False skips one entry, but nil ends the track.
  const Row rows[] = {
      {"a pause of each begin less the previous end",
       record({{"opacity", list({fwd, back})}}),
       {"group(sequency(pause 0.1,alpha 0>1 0.1,pause 0.3,alpha 1>0 0.1))"}},
      {"a negative first begin has no pause",
       record({{"opacity", list({list({n(-0.2), n(0.1), n(0), n(1)})})}}),
       {"group(sequency(alpha 0>1 0.3))"}},
      {"back to back: a later begin of 0 has no pause",
       record(
           {{"position", list({list({n(0), n(0), pt(0, 0), pt(45, 0), pt(0, 0), pt(100, 0)}),
                               list({n(0), n(0.3), pt(45, 0), pt(0, 0), pt(100, 0), pt(0, 0)})})}}),
       {"group(sequency(pause 0,translate 0,0>45,0 0,translate 45,0>0,0 0.3))"}},
      {"after an entry without end: no pause, logged",
       record({{"visible", list({list({n(0.1), V(), V(true)}), list({n(0.5), V(), V(false)})})}}),
       {"group(sequency(pause 0.1,event,event))"},
       {"print invalid timing"}},
      {"a visible entry with an end",
       record({{"visible", list({list({n(0.2), n(0.6), V(true)})})}}),
       {"group(sequency(pause 0.2,event,pause 0.4,event))"}},
      {"a false entry is skipped",
       record({{"opacity", list({fwd, V(false), back})}}),
       {"group(sequency(pause 0.1,alpha 0>1 0.1,pause 0.3,alpha 1>0 0.1))"}},
      {"the first missing entry ends the track",
       record({{"opacity", list({fwd, V(), back})}}),
       {"group(sequency(pause 0.1,alpha 0>1 0.1))"}},
      {"an entry without its end is skipped",
       record({{"opacity", list({list({n(0.1), V(), n(0), n(1)}), back})}}),
       {"group(sequency(pause 0.5,alpha 1>0 0.1))"}},
      {"every tween key",
       record({{"rotation", list({list({n(0), n(1), n(0), n(90)})})},
               {"scale", list({list({n(0), n(1), n(1), n(2)})})},
               {"scale_width", list({list({n(0), n(1), n(1), n(0.5)})})}}),
       {"group(sequency(pause 0,rotate 0>90 1),sequency(pause 0,scale 1>2 1),sequency(pause 0,"
        "scale_width 1>0.5 1))"}},
      {"\"color\" builds nothing beside a working key",
       record({{"color", list({list({n(0), n(1), n(0), n(1)})})}, {"opacity", list({fwd})}}),
       {"group(sequency(pause 0.1,alpha 0>1 0.1))"}},
      {"only \"color\": an empty group",
       record({{"color", list({list({n(0), n(1), n(0), n(1)})})}}),
       {"group()"}},
      {"an empty track gives no sequence",
       record({{"opacity", list({})}, {"scale", list({list({n(0), n(1), n(1), n(2)})})}}),
       {"group(sequency(pause 0,scale 1>2 1))"}},
      {"no keys: nothing at all", record({}), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WidgetRef root = panel({decl("w")}, std::string("panel_") + row.name);
    journal().clear();
    animate(root, V(), V(true), record({{"w", row.widget_animation}}));
    // No tick has run yet, so the text shows the whole tree as built. A widget with just "color"
    // has an empty group, whereas one without keys has no animator at all.
    EXPECT_EQ(trees(child(root, "w")), row.trees);
    EXPECT_EQ(lines("print"), row.log);
  }
}

TEST_F(GenericAnimatorsTest, BackToBackPositionsJumpThenSlide) {
  WidgetRef root = panel({decl("w")});
  // The first entry lasts 0 s and jumps to 45; the second slides back to 0 in 0.3 s. The 100
  // offsets are for tablets and must not show here.
  animate(
      root, V(), V(true),
      record(
          {{"w",
            record({{"position",
                     list({list({n(0), n(0), pt(0, 0), pt(45, 0), pt(0, 0), pt(100, 0)}),
                           list({n(0), n(0.3), pt(45, 0), pt(0, 0), pt(100, 0), pt(0, 0)})})}})}}));
  sim().ticks(1);
  // One tick is a sixth of the 0.3 s slide: 45 - 45 / 6 = 37.5.
  EXPECT_NEAR(tf(child(root, "w")).offset().x, 37.5, 1e-9);
  sim().ticks(5);
  EXPECT_NEAR(tf(child(root, "w")).offset().x, 0, 1e-9);
}

TEST_F(GenericAnimatorsTest, ThePhoneSwitchPicksThePhoneOrTheTabletOffsets) {
  struct Row {
    const char* name;
    bool phone;
    double icon_x;
    double sign_y;
  };
  // After 2 ticks the icon is still at its starting offset, because its slide begins at 0.3 s. The
  // sign has already covered a third of its 35 or 80.
  const Row rows[] = {{"phone", true, 45, 35 - 35.0 / 3}, {"tablet", false, 100, 80 - 80.0 / 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WidgetRef root = panel({decl("exp_icon"), decl("market_button_sign")}, row.name);
    animate(root, V(true), V(row.phone));
    sim().ticks(2);
    EXPECT_NEAR(tf(child(root, "exp_icon")).offset().x, row.icon_x, 1e-9);
    EXPECT_NEAR(tf(child(root, "market_button_sign")).offset().y, row.sign_y, 1e-9);
    EXPECT_EQ(global().phone_switch(), row.phone);
  }
}

TEST_F(GenericAnimatorsTest, TheDefaultInAnimationFliesTheExperienceIconIn) {
  // All widgets start hidden, so those found visible later were shown by the animation.
  WidgetRef root =
      panel({decl("exp_label", false), decl("exp_icon", false), decl("exp_blur", false),
             decl("exp_shadow", false), decl("market_button_sign", false)});
  const WidgetRef icon = child(root, "exp_icon");
  const WidgetRef label = child(root, "exp_label");
  const WidgetRef blur = child(root, "exp_blur");
  animate(root, V(true), V(true));
  sim().ticks(1);  // 0.05 s
  EXPECT_TRUE(visible(icon));
  EXPECT_FALSE(visible(label));
  EXPECT_TRUE(visible(child(root, "market_button_sign")));
  // The width grows from 0.01 to 1 in 0.3 s, so one tick adds a sixth of 0.99.
  EXPECT_NEAR(tf(icon).scale_width(), 0.01 + 0.99 / 6, 1e-9);
  EXPECT_NEAR(tf(icon).offset().x, 45, 1e-9);
  sim().ticks(5);  // 0.3 s
  EXPECT_NEAR(tf(icon).scale_width(), 1, 1e-9);
  EXPECT_TRUE(visible(blur));
  EXPECT_NEAR(tf(blur).scale_width(), 0.01, 1e-6);
  sim().ticks(10);  // 0.8 s
  EXPECT_NEAR(tf(icon).offset().x, 0, 1e-9);
  // The turn runs from 0.3 s to 0.95 s. At 0.8 s, 0.5 s of its 0.65 s have passed, which is about
  // -276.9 degrees.
  EXPECT_NEAR(tf(icon).rotation(), -360 * 0.5 / 0.65, 1e-9);
  EXPECT_FALSE(visible(label));
  sim().ticks(3);  // 0.95 s
  EXPECT_NEAR(tf(icon).rotation(), -360, 1e-9);
  EXPECT_TRUE(visible(label));
  sim().ticks(1);  // 1.0 s
  EXPECT_NEAR(tf(blur).scale_width(), 1, 1e-9);
  EXPECT_NEAR(tf(child(root, "exp_shadow")).scale_width(), 1, 1e-9);
  // The longest track ends at 1.0 s, and by then no animator may be left on any widget.
  EXPECT_EQ(animation().running(), 0u);
}

TEST_F(GenericAnimatorsTest, TheDefaultOutAnimationLeavesTheLabelAlone) {
  WidgetRef root = panel({decl("exp_label"), decl("exp_icon"), decl("exp_blur"), decl("exp_shadow"),
                          decl("market_button_sign")});
  animate(root, V(false), V(false));
  // The "out" table has no "exp_label", so nothing is built for it and whatever was animating it
  // is not cancelled either.
  EXPECT_TRUE(trees(child(root, "exp_label")).empty());
  EXPECT_FALSE(journal().contains("animation.cancel_animation exp_label"));
  sim().ticks(6);
  // Half of the 0.6 s slide has passed after 6 ticks, so the icon is at 60, half of the tablet
  // offset of 120.
  EXPECT_NEAR(tf(child(root, "exp_icon")).offset().x, 120 * 0.3 / 0.6, 1e-9);
  EXPECT_FALSE(visible(child(root, "market_button_sign")));
  // That makes 18 ticks, or 0.9 s, with the icon still visible; the next tick, at 0.95 s, hides
  // it.
  sim().ticks(12);
  EXPECT_TRUE(visible(child(root, "exp_icon")));
  sim().ticks(1);
  EXPECT_FALSE(visible(child(root, "exp_icon")));
  EXPECT_NEAR(tf(child(root, "exp_icon")).scale_width(), 0.1, 1e-9);
}

TEST_F(GenericAnimatorsTest, AnimatingAgainCancelsOnlyTheWidgetsTheNewTableTouches) {
  WidgetRef root = panel({decl("a"), decl("b")});
  // A fade of 10 s, long enough to be still running when the second call comes.
  const V slow = list({list({n(0), n(10), n(1), n(0)})});
  animate(root, V(), V(true),
          record({{"a", record({{"opacity", slow}})}, {"b", record({{"opacity", slow}})}}));
  sim().ticks(2);
  // The first call cancels on both widgets before it adds, so those lines have to go before the
  // second call is counted.
  journal().clear();
  animate(root, V(), V(true),
          record({{"a", record({{"scale", list({list({n(0), n(1), n(1), n(2)})})}})}}));
  EXPECT_EQ(lines("animation.cancel_animation"),
            std::vector<std::string>{"animation.cancel_animation a"});
  EXPECT_EQ(trees(child(root, "a")),
            std::vector<std::string>{"group(sequency(pause 0,scale 1>2 1))"});
  EXPECT_EQ(animation().running(tf(child(root, "b"))), 1u);
  const double alpha_a = tf(child(root, "a")).alpha();
  sim().ticks(2);
  // Compared exactly: with the fade cancelled nothing changes alpha any more, and the new scale
  // track does not touch it.
  EXPECT_EQ(tf(child(root, "a")).alpha(), alpha_a) << "its opacity was cancelled";
  // The fade on "b" has run through both calls, 4 ticks or 0.2 s of its 10 s, giving 0.98.
  EXPECT_NEAR(tf(child(root, "b")).alpha(), 1 - 0.2 / 10, 1e-9);
}

TEST_F(GenericAnimatorsTest, NothingHappensWithoutAWidgetAPhoneSwitchOrATableAndADirection) {
  WidgetRef root = panel({decl("exp_icon")});
  const V table =
      record({{"exp_icon", record({{"opacity", list({list({n(0), n(1), n(0), n(1)})})}})}});
  struct Row {
    const char* name;
    WidgetRef widget;
    V in_out;
    V phone;
    V table;
  };
  // Each row lacks one thing while the others are given, except the last, which lacks both table
  // and direction.
  const Row rows[] = {
      {"no widget", nullptr, V(true), V(true), table},
      {"no phone switch", root, V(true), V(), table},
      {"neither table nor direction", root, V(), V(true), V()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    animate(row.widget, row.in_out, row.phone, row.table);
    EXPECT_TRUE(lines("animation.").empty());
  }
  // The value comes from the last row; the first two return before the switch is stored.
  EXPECT_EQ(global().phone_switch(), true) << "remembered before the table is chosen";
}

TEST_F(GenericAnimatorsTest, ATagWithoutAWidgetIsSkippedSilently) {
  WidgetRef root = panel({decl("a")});
  animate(root, V(), V(true),
          record({{"nowhere", record({{"opacity", list({list({n(0), n(1), n(0), n(1)})})}})},
                  {"a", record({{"opacity", list({list({n(0), n(1), n(0), n(1)})})}})}}));
  EXPECT_TRUE(lines("print").empty());
  // One line, for "a": the tag "nowhere" is dropped before an animator is built for it.
  EXPECT_EQ(lines("animation.add_animator").size(), 1u);
}

TEST_F(GenericAnimatorsTest, TheAnchorIsAFractionOfEachWidgetsSize) {
  const V table = record({{"a", record({{"opacity", list({list({n(0), n(1), n(0), n(1)})})}})}});
  struct Row {
    const char* name;
    V anchor;
    double x;
    double y;
  };
  // The widget is 60 by 30, so 0.5 and 0.5 give 30, 15, and 0.5 and 1.0 give 30, 30.
  const Row rows[] = {{"the centre by default", V(), 30, 15},
                      {"the order board's bottom middle", list({n(0.5), n(1.0)}), 30, 30}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WidgetRef root = panel({decl("a")}, row.name);
    animate(root, V(), V(true), table, row.anchor);
    // Checked without a tick, since the anchor is set during the call itself.
    EXPECT_EQ(tf(child(root, "a")).anchor().x, row.x);
    EXPECT_EQ(tf(child(root, "a")).anchor().y, row.y);
  }
}

TEST_F(GenericAnimatorsTest, RegisteredGeneratorsReplaceWhatTheTableBuilds) {
  WidgetRef root = panel({decl("exp_icon"), decl("exp_label"), decl("extra")});
  std::vector<std::string> called;
  // A value refers to a host object without keeping it alive, so the
  // generator's owner keeps what it made.
  std::vector<std::shared_ptr<host::Animator>> made;
  // With `gives` false the generator notes that it was called but answers nil, the case where no
  // animator comes back.
  const auto generator = [&](std::string name, bool gives) {
    return script::Function([this, &called, &made, name, gives](script::Args a) {
      auto w = script::object_as<host::Widget>(script::arg(a, 0));
      called.push_back(name + " " + w->tag().value_or(""));
      if (!gives) return V();
      // Alpha from 0 to 1 in 2 s. It is not wrapped in a group, so "alpha 0>1 2" cannot be
      // mistaken for a tree built from the table.
      const V args[] = {n(0), n(1), n(2)};
      made.push_back(host().cclasses().new_animator("animation_animator_alpha", args));
      return V(script::ObjectRef(made.back()));
    });
  };
  ui::GenericAnimatorManager& manager = *layer().generic_animator_manager();
  manager.add_in_out_animation_generator("exp_icon", generator("in", true), generator("out", true));
  // The empty "in" function is not stored, so "extra" has an "out" generator and no other.
  manager.add_in_out_animation_generator("extra", script::Function(), generator("out", false));

  animate(root, V(true), V(true));
  EXPECT_EQ(called, std::vector<std::string>{"in exp_icon"});
  EXPECT_EQ(trees(child(root, "exp_icon")), std::vector<std::string>{"alpha 0>1 2"});
  // No generator is registered for the label, so it keeps the animator from the default "in"
  // table.
  EXPECT_EQ(trees(child(root, "exp_label")),
            std::vector<std::string>{"group(sequency(pause 0.95,event))"});

  called.clear();
  journal().clear();
  // The direction is still true here, yet the table given makes the "out" generators run.
  animate(root, V(true), V(true),
          record({{"exp_label", record({{"opacity", list({list({n(0), n(1), n(0), n(1)})})}})}}));
  // The generators run in the order of the map's keys, and "exp_icon" sorts before "extra".
  EXPECT_EQ(called, (std::vector<std::string>{"out exp_icon", "out extra"}))
      << "a table plays with the out generators";
  // A nil answer leaves a null animator, which is skipped before the cancel step, so a running
  // animation on "extra" would go on.
  EXPECT_FALSE(journal().contains("animation.cancel_animation extra")) << "nothing built for it";
  // The table passed does not mention the icon; its generator alone is enough to have it animated.
  EXPECT_TRUE(journal().contains("animation.cancel_animation exp_icon"));
}

TEST_F(GenericAnimatorsTest, EachLoadingEnvironmentHasItsOwnCopy) {
  // Both environments have the globals as parent, but just the first loads the module, so the
  // second finds the global instance through its parent.
  auto dialog_env = script::Env::make(layer().globals_ref());
  layer().load_script("generic_animators.lua", *dialog_env);
  auto other_env = script::Env::make(layer().globals_ref());

  ASSERT_NE(generic_animators(*dialog_env), nullptr);
  EXPECT_NE(generic_animators(*dialog_env).get(), &global());
  EXPECT_EQ(generic_animators(*other_env).get(), &global())
      << "a dialog that did not load it reaches the global one";
  EXPECT_TRUE(dialog_env->get("ui_main_configs") == layer().globals().get("ui_main_configs"))
      << "one record, requested once";
  // The startup request was cleared from the journal in `SetUp`, and loading the module a second
  // time must not add another.
  EXPECT_EQ(lines("request_module ui_main_animators_configs").size(), 0u);

  WidgetRef root = panel({decl("exp_icon")});
  animate(root, V(true), V(true));
  // The same root with the other phone switch, so the two instances can be told apart by what they
  // remember.
  animate(root, V(true), V(false), V(), V(), dialog_env.get());
  EXPECT_EQ(global().phone_switch(), true);
  EXPECT_EQ(generic_animators(*dialog_env)->phone_switch(), false);

  // A dialog replaces its own copy's function; the global one stays.
  int replaced = 0;
  dialog_env->set("animate_widget", V(script::Function([&](script::Args) {
                    ++replaced;
                    return V();
                  })));
  animate(root, V(true), V(true), V(), V(), dialog_env.get());
  journal().clear();
  // Goes to the global function, so `replaced` stays at 1 and animators are added again.
  animate(root, V(true), V(true));
  EXPECT_EQ(replaced, 1);
  EXPECT_FALSE(lines("animation.add_animator").empty());
}

TEST_F(GenericAnimatorsTest, StopAnimateCancelsTheWidgetsOwnTransformOnly) {
  WidgetRef root = panel({decl("a")});
  const V slow = record({{"opacity", list({list({n(0), n(10), n(1), n(0)})})}});
  // Animates the root and a child together, so a stop that reached down to descendants would show
  // on "a".
  animate(root, V(), V(true), record({{"panel", slow}, {"a", slow}}));
  journal().clear();
  const V args[] = {V(script::ObjectRef(root))};
  layer().globals().call("stop_animate", args);
  // Without an argument the widget is null, which must neither fail nor write a journal line; the
  // single line expected below is from the call before.
  layer().globals().call("stop_animate", {});
  EXPECT_EQ(lines("animation."), std::vector<std::string>{"animation.cancel_animation panel"});
  EXPECT_EQ(animation().running(tf(root)), 0u);
  EXPECT_EQ(animation().running(tf(child(root, "a"))), 1u);
}

TEST_F(GenericAnimatorsTest, AMissingAnimatorClassIsLoggedAndTheRestPlays) {
  // Removed before the call, because the classes are looked up while the animators are built.
  animation().remove_class("animation_animator_rotate");
  WidgetRef root = panel({decl("exp_icon")});
  animate(root, V(true), V(true));
  EXPECT_EQ(lines("print"),
            std::vector<std::string>{
                "print [generic_animators] not found animator class animation_animator_rotate"});
  // The other tracks keep their timing: after 0.3 s the width is complete, while the rotation
  // stays at 0.
  sim().ticks(6);
  EXPECT_NEAR(tf(child(root, "exp_icon")).scale_width(), 1, 1e-9);
  EXPECT_EQ(tf(child(root, "exp_icon")).rotation(), 0);
}

TEST_F(GenericAnimatorsTest, AVisibleEventLeavesADetachedWidgetAlone) {
  WidgetRef root = panel({decl("a")});
  // Due to hide "a" at 0.1 s, the second tick, so the move to another parent has to happen before
  // any tick.
  animate(root, V(), V(true),
          record({{"a", record({{"visible", list({list({n(0.1), V(), V(false)})})}})}}));
  auto orphan = std::make_shared<sim::SimWidget>(host().ui(), "orphan");
  WidgetRef a = child(root, "a");
  // The new parent is not on the desktop, so the widget counts as detached although `a` still
  // keeps it alive.
  a->set_parent(orphan);
  journal().clear();
  // Runs past the due time, so the event has fired and left the widget visible without an error.
  sim().ticks(4);
  EXPECT_TRUE(visible(a));
  EXPECT_TRUE(lines("set a.visible").empty());
  EXPECT_TRUE(lines("error").empty());
}

TEST_F(GenericAnimatorsTest, UiMainConfigsHoldsTheDefaultTablesAsScriptTables) {
  const script::TableRef configs = layer().globals().get("ui_main_configs").as_table();
  ASSERT_NE(configs, nullptr);
  const script::TableRef in = configs->get_table("animations_in");
  const script::TableRef out = configs->get_table("animations_out");
  ASSERT_TRUE(in && out);
  // The second "position" entry, the slide. Its fields are begin, end, phone from and to, then
  // tablet from and to, so index 3 holds the phone's 45 and index 5 the tablet's 100.
  const script::TableRef slide =
      in->get_table("exp_icon")->get_table("position")->get(2).as_table();
  EXPECT_EQ(slide->get(1).as_number(), 0.3);
  EXPECT_EQ(slide->get(2).as_number(), 0.8);
  EXPECT_EQ(host::point_of(slide->get(3))->x, 45);
  EXPECT_EQ(host::point_of(slide->get(5))->x, 100);
  EXPECT_FALSE(out->has("exp_label"));
  const script::TableRef label =
      in->get_table("exp_label")->get_table("visible")->get(1).as_table();
  EXPECT_EQ(label->get(1).as_number(), 0.95);
  // The missing end must remain a hole in the script table, with the value still at index 3; an
  // end would make the label vanish again.
  EXPECT_FALSE(label->has(2));
  EXPECT_EQ(label->get(3).as_bool(), true);
}

}  // namespace
}  // namespace moravale::ui
