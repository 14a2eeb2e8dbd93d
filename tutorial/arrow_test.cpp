/*
 * Drives the arrow through the kit on a simulated host and checks its offset, rotation and
 * visibility as ticks pass. The fixture sets the arrow's layout and one object's screen rect
 * before start(), because the host is built from that configuration, and then makes a kit of its
 * own on the layer. Expected offsets follow from the 60 wide layout and its shift of 40. Journal
 * lines show how often the host was asked for an animation, which the offsets alone can't tell.
 */
#include "tutorial/arrow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "sim/animation.h"
#include "testing/sim_layer_test.h"
#include "tutorial/kit.h"

namespace moravale::tutorial {
namespace {

class ArrowTest : public testing::SimLayerTest {
 protected:
  void SetUp() override {
    // A layout shift of 40: the arrow bobs between 20 and 40 above its point.
    config.host.tutorial_kit.arrow_rect = {0, 40, 60, 80};
    // The middle of this rect is 100 + 50 / 2 = 125 and 100 + 40 / 2 = 120, the point the object
    // tests expect.
    config.host.tutorial_kit.screen_rects["7"] = {100, 100, 50, 40};
    start();
    kit_ = std::make_unique<Kit>(layer());
  }
  Kit& kit() { return *kit_; }
  std::shared_ptr<sim::SimTransform> transform() {
    return std::dynamic_pointer_cast<sim::SimTransform>(kit().arrow().transform());
  }
  host::Point offset() { return transform()->offset(); }
  // Counts what runs on the arrow's own transform, so it needs a built arrow.
  std::size_t running() { return host().ui().animation().running(*transform()); }
  bool visible() { return kit().arrow().widget()->get("visible").truthy(); }
  static script::Value record(const char* id) {
    auto t = script::Table::make();
    t->set("id", script::Value(id));
    return script::Value(t);
  }

 private:
  std::unique_ptr<Kit> kit_;
};

TEST_F(ArrowTest, BuildMovesTheWidgetToTheOriginWithItsAnchorAtTheTip) {
  Arrow& arrow = kit().get_arrow();
  ASSERT_TRUE(arrow.widget());
  EXPECT_EQ(arrow.pointing_shift(), 40);
  const host::Rect r = arrow.widget()->rect().value();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(transform()->anchor().x, 30);
  EXPECT_EQ(transform()->anchor().y, 0);
  EXPECT_EQ(kit().get_arrow_nocreate(), &arrow);
}

TEST_F(ArrowTest, PointToBobsHalfToAWholeShiftAboveThePointOnceASecond) {
  Arrow& arrow = kit().get_arrow();
  // The offset becomes x 100 - 60 / 2 = 70 and y 200 + 40 / 2 = 220; the sine then adds up to
  // another 20.
  arrow.point_to({100, 200});
  EXPECT_EQ(offset().x, 70) << "the tip is the middle of the lower edge";
  EXPECT_EQ(offset().y, 220);
  EXPECT_EQ(arrow.get_position().x, 100);
  sim().ticks(10);  // 0.5 s: the top of the bob
  EXPECT_NEAR(offset().y, 240, 1e-6);
  sim().ticks(10);
  EXPECT_NEAR(offset().y, 220, 1e-6) << "the sine step comes back where it began";
  sim().ticks(10);
  EXPECT_NEAR(offset().y, 240, 1e-6) << "the next step starts by itself";
  EXPECT_EQ(running(), 1u);
  EXPECT_EQ(lines("animation.add_animator").size(), 1u) << "a round asks the host nothing";

  // Stopping returns the tip to the recorded source at y 200, not to the raised start of the bob
  // at 220.
  arrow.stop_pointing_animation();
  EXPECT_EQ(offset().x, 70);
  EXPECT_EQ(offset().y, 200);
  sim().tick();
  EXPECT_EQ(running(), 0u);
}

TEST_F(ArrowTest, GetArrowWithAParentKeepsTheExistingArrowWhereItIs) {
  Arrow& arrow = kit().get_arrow();
  auto parent = arrow.widget()->parent();
  auto panel = host().ui().desktop()->create_child({0, 0, 10, 10});
  // The arrow already has a widget, so build returns before it looks at the parent it is given.
  EXPECT_EQ(&kit().get_arrow(panel), &arrow);
  EXPECT_EQ(arrow.widget()->parent(), parent);
}

TEST_F(ArrowTest, CustomMotionShowsSlidesBackAndForthAndEndsOnceHidden) {
  Arrow& arrow = kit().get_arrow();
  arrow.hide();
  kit().play_custom_arrow_animation({0, 0}, {0, 50}, -45);
  EXPECT_TRUE(visible()) << "a hidden arrow is shown";
  sim().ticks(10);
  EXPECT_NEAR(offset().y, 50, 1e-6);
  EXPECT_EQ(transform()->rotation(), -45);
  sim().ticks(10);
  EXPECT_NEAR(offset().y, 0, 1e-6);
  EXPECT_EQ(running(), 1u) << "the next trip starts while the arrow is shown";
  EXPECT_EQ(lines("animation.add_animator").size(), 1u) << "a round asks the host nothing";

  arrow.hide();
  sim().ticks(5);
  EXPECT_EQ(running(), 1u) << "the running trip plays to its end";
  // With the 5 ticks before, 25 have passed since the last trip began. A trip takes 20, so a
  // further one would be running by now if hiding had not ended the loop.
  sim().ticks(20);
  EXPECT_EQ(running(), 0u) << "no trip starts once hidden";
  EXPECT_EQ(transform()->rotation(), -45) << "the rotation stays after the loop";

  // Takes over from the custom motion: the rotation goes back to 0, the arrow is shown, and the
  // top of the bob is 100 + 40 = 140.
  kit().animate_arrow_pointing(&arrow, {100, 100});
  EXPECT_EQ(transform()->rotation(), 0);
  EXPECT_TRUE(visible());
  sim().ticks(10);
  EXPECT_NEAR(offset().y, 140, 1e-6) << "bobbing above its point again";
}

TEST_F(ArrowTest, StopAndHideCancelsTheCustomMotionAtOnce) {
  kit().play_custom_arrow_animation({0, 0}, {0, 50}, 90);
  sim().ticks(3);
  kit().stop_and_hide_arrow(&kit().arrow());
  EXPECT_FALSE(visible());
  sim().tick();
  EXPECT_EQ(running(), 0u);
}

TEST_F(ArrowTest, PointToObjectAimsAtTheRectMiddleWithoutShowing) {
  Arrow& arrow = kit().get_arrow();
  // Hidden first, so the visibility check below proves that aiming leaves the arrow hidden.
  arrow.hide();
  EXPECT_EQ(&kit().point_to_object(record("7")), &arrow);
  ASSERT_TRUE(arrow.source_position());
  EXPECT_EQ(arrow.source_position()->x, 125);
  EXPECT_EQ(arrow.source_position()->y, 120);
  EXPECT_FALSE(visible());
  EXPECT_THAT(lines("get_screen_rect"),
              ::testing::ElementsAre("get_screen_rect 7 true -> 100,100,50,40"));
}

TEST_F(ArrowTest, FactoryCenterOfObjectsWithAndWithoutARect) {
  struct Row {
    const char* name;
    script::Value object;
    host::Point center;
  };
  // An object with no screen rect and an empty value both fall back to 0,0 instead of failing.
  const std::vector<Row> rows = {
      {"rect", record("7"), {125, 120}},
      {"no rect", record("8"), {0, 0}},
      {"nothing", script::Value(), {0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const host::Point c = kit().get_factory_center(row.object);
    EXPECT_EQ(c.x, row.center.x);
    EXPECT_EQ(c.y, row.center.y);
  }
}

TEST_F(ArrowTest, NothingGivenOrNoWidgetDoesNothing) {
  kit().stop_and_hide_arrow(nullptr);
  kit().arrow_raise(nullptr);
  kit().animate_arrow_pointing(nullptr, {1, 1});
  EXPECT_FALSE(kit().get_arrow_nocreate()) << "none of them builds the arrow";

  // From here the layout can't be created, so build answers false. The kit still returns an Arrow
  // object, one without a widget, and the calls below must cope with it.
  host().host_config().tutorial_kit.unbuildable_layouts.insert("tutorial_arrow");
  Arrow& arrow = kit().get_arrow();
  EXPECT_FALSE(arrow.widget());
  EXPECT_FALSE(kit().get_arrow_nocreate());
  kit().play_custom_arrow_animation({0, 0}, {1, 1}, 45);
  kit().animate_arrow_pointing(&arrow, {1, 1});
  kit().arrow_raise(&arrow);
  EXPECT_TRUE(lines("animation.add_animator").empty());
}

TEST_F(ArrowTest, RebuiltArrowKeepsTheOldSourcePosition) {
  kit().get_arrow().point_to({100, 200});
  kit().arrow().destroy();
  EXPECT_FALSE(kit().get_arrow_nocreate());
  Arrow& arrow = kit().get_arrow();
  ASSERT_TRUE(arrow.widget());
  // The rebuilt widget starts at the origin; stopping moves it to 100,200 because the source
  // outlived destroy().
  arrow.stop_pointing_animation();
  EXPECT_EQ(arrow.get_position().x, 100);
  EXPECT_EQ(arrow.get_position().y, 200);
}

TEST_F(ArrowTest, ArrowDestroyedByTheHostCountsAsNone) {
  kit().get_arrow().point_to({10, 10});
  // Goes past Arrow::destroy(), so the arrow has to notice by itself that its widget is no longer
  // attached.
  kit().arrow().widget()->destroy();
  EXPECT_FALSE(kit().get_arrow_nocreate());
  kit().stop_and_hide_arrow(&kit().arrow());
  EXPECT_TRUE(kit().get_arrow().widget()) << "the next get builds a new one";
}

}  // namespace
}  // namespace moravale::tutorial
