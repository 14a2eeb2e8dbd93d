#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "visitors/npc_widget.h"
#include "visitors/visitors_test_support.h"

namespace moravale::visitors::testing {
namespace {

class NpcWidgetTest : public VisitorsTest {};

TEST_F(NpcWidgetTest, RecordsFollowTheDeviceClassAndTheModelRow) {
  struct Row {
    const char* name;
    bool tablet;
    const char* model;
    double x, dx, zoom;
    const char* animation;
  };
  for (const Row& row : {Row{"phone default", false, "nobody_1", 0, 140, 0.48, "idle_1"},
                         Row{"tablet default", true, "nobody_1", 0, 310, 0.62, "idle_1"},
                         Row{"phone hulgar", false, "hulgar_1", -60, 250, 0.9, "idle_1"},
                         Row{"tablet roswyn", true, "roswyn_1", -50, 460, 0.8, "idle_1"},
                         Row{"phone ferrik", false, "ferrik_1", 0, 250, 0.52, "idle_1,idle_2"},
                         Row{"phone fennick keeps the default zoom", false, "fennick_1", 0, 140, 0.48, "idle_1"}}) {
    SCOPED_TRACE(row.name);
    config = {};
    config.device.is_tablet = row.tablet;
    start();
    NpcWidgetFactory factory(layer());
    const Portrait p = factory.portrait_for(row.model);
    EXPECT_EQ(p.x, row.x);
    EXPECT_EQ(p.dx, row.dx);
    EXPECT_EQ(p.model_zoom, row.zoom);
    EXPECT_EQ(p.animation, row.animation);
    EXPECT_EQ(factory.get_default_npc_widget_width(), row.tablet ? 310 : 140);
  }
}

TEST_F(NpcWidgetTest, WithoutTagsThePortraitStandsAtItsOffsetFullHeight) {
  start();
  auto parent = host().framework().windows().desktop()->create_child({0, 0, 10, 10});
  const std::string* none = nullptr;
  auto w = layer().game().create_npc_widget("hulgar_1", parent, std::span<const std::string>(none, 0));
  ASSERT_TRUE(w);
  const host::Rect desktop = *host().framework().windows().desktop()->rect();
  EXPECT_EQ(w->rect()->x, -60);
  EXPECT_EQ(w->rect()->h, desktop.h);
  EXPECT_EQ(parent->rect()->w, desktop.w);
  EXPECT_EQ(w->tag(), "person_image");
  EXPECT_EQ(w->get("model").as_string(), "hulgar_1");
}

TEST_F(NpcWidgetTest, TheAnchorEndsBesideTheCentredPortrait) {
  start();
  auto desktop = host().framework().windows().desktop();
  const host::Rect screen = *desktop->rect();
  auto parent = desktop->create_child({0, 0, 10, 10});
  auto bubble = parent->create_child({0, 0, 301, 50});
  bubble->set("tag", script::Value("bubble"));
  const std::string tags[] = {"bubble"};
  auto w = layer().game().create_npc_widget("nobody_1", parent, tags);
  ASSERT_TRUE(w);
  const double margin = std::floor((screen.w - (301 + 140)) / 2 + 0.5);
  EXPECT_EQ(w->rect()->x, margin);
  EXPECT_EQ(bubble->rect()->x, w->rect()->x + w->rect()->w);
  const std::string missing[] = {"nothing"};
  layer().game().create_npc_widget("nobody_1", parent, missing);
  EXPECT_TRUE(journal().contains("print [create_npc_widget] cant find widget\tnothing"));
}

TEST_F(NpcWidgetTest, QuestPortraitsWidenByDeviceClass) {
  struct Row {
    const char* name;
    bool tablet, large;
    double dx;
  };
  for (const Row& row : {Row{"phone", false, false, 300}, Row{"large phone", false, true, 200},
                         Row{"tablet", true, false, 440}}) {
    SCOPED_TRACE(row.name);
    config = {};
    config.device.is_tablet = row.tablet;
    config.device.is_phone_6 = row.large;
    start();
    auto parent = host().framework().windows().desktop()->create_child({0, 0, 10, 10});
    const std::string* none = nullptr;
    auto w = layer().game().create_npc_for_quests_widget("wendo_1", parent, std::span<const std::string>(none, 0));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->rect()->w, row.dx);
    EXPECT_EQ(layer().game().create_npc_for_quests_widget("wendo_1", nullptr, std::span<const std::string>(none, 0)),
              nullptr);
  }
}

}  // namespace
}  // namespace moravale::visitors::testing
