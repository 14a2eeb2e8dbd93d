/*
 * Tests the animation queue, the barn reservations and the small helpers against a simulated host.
 * What a test needs from the host is set in config ahead of start(); later changes go through
 * host().host_config() or the layer's globals. Effects on widgets and dialogs are read back from
 * the journal, where a widget shows under its "tag".
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "whale/platform_utils.h"
#include "whale/whale_test_support.h"

namespace moravale::whale::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// The barn test relies on the host starting with 10 of cargo 57.
BoxRecord wheat(double count) {
  BoxRecord r;
  r.type = BoxType::regular;
  r.cargo_id = 57;
  r.count = count;
  return r;
}

TEST_F(WhaleTest, TheBarnEmulatorHoldsBackReservations) {
  start();
  PlatformBarnEmulator barn(layer());
  EXPECT_EQ(barn.get_items_count_in_barn(57), 10);
  barn.reduce(wheat(3));
  barn.reduce(wheat(2));
  // 3 and 2 add up to 5 held back, so 5 of 10 are left.
  EXPECT_EQ(barn.get_items_count_in_barn(57), 5);
  barn.restore(wheat(3));
  EXPECT_EQ(barn.get_items_count_in_barn(57), 8);
  // A reservation smaller than the count given back goes.
  barn.restore(wheat(5));
  // Nothing, and not 0, shows that the entry itself is gone; the barn count alone could not tell
  // the two apart.
  EXPECT_EQ(barn.reserved(57), std::nullopt);
  EXPECT_EQ(barn.get_items_count_in_barn(57), 10);
  // One that reaches 0 stays, at 0.
  barn.reduce(wheat(4));
  barn.restore(wheat(4));
  EXPECT_EQ(barn.reserved(57), 0);
  EXPECT_EQ(barn.get_items_count_in_barn(57), 10);
  // A closed record has no cargo: nothing changes.
  BoxRecord closed;
  // The type plays no part in the emulator; the unset cargo_id is what makes both calls return
  // early.
  closed.type = BoxType::closed;
  closed.count = 3;
  barn.reduce(closed);
  barn.restore(closed);
  EXPECT_EQ(barn.get_items_count_in_barn(57), 10);
  EXPECT_EQ(barn.get_items_count_in_barn(std::nullopt), 0);
}

TEST_F(WhaleTest, TheAnimatorManagerStartsOneListPerWidgetPerLaunch) {
  start();
  AnimatorManager manager(layer(), layer().globals());
  auto widget = host().ui().desktop()->create_child({0, 0, 10, 10});
  widget->set("tag", script::Value("box"));
  ui::WidgetAnimation shift{"box", true, {}};
  ui::AnimationEntry key;
  key.begin = 0;
  key.end = 0.1;
  key.value = ui::PositionValue{{0, 0}, {2, 2}, {0, 0}, {2, 2}};
  shift.tracks.push_back({ui::AnimationKey::position, {key}});
  for (int i = 0; i < 3; ++i) manager.push_animation(widget, {ui::AnimationTable{{shift}}});
  manager.push_animation(nullptr, {ui::AnimationTable{{shift}}});
  EXPECT_THAT(manager.queued_widgets(), SizeIs(1));
  // One launch more than there are lists: the fourth must add nothing, and the widget must be gone
  // from the queue.
  for (int i = 0; i < 4; ++i) manager.lounch_next_animation(widget);
  EXPECT_THAT(lines("animation.add_animator box"), SizeIs(3));
  EXPECT_THAT(manager.queued_widgets(), IsEmpty());
  manager.push_animation(widget, {ui::AnimationTable{{shift}}});
  manager.push_animation(widget, {ui::AnimationTable{{shift}}});
  manager.remove_all_animation();
  manager.lounch_next_animation(widget);
  // The count is still the 3 from before, as the two lists pushed since were dropped unplayed.
  EXPECT_THAT(lines("animation.add_animator box"), SizeIs(3));
  EXPECT_EQ(manager.pop_animation(widget), std::nullopt);
}

// The three friends cover the outcomes of a found record: a trimmed full name, the farm name for
// an empty one, and nothing without the field. An unknown id gives an empty name.
TEST_F(WhaleTest, DisplayNamesOfHelpingPlayers) {
  config.host.social.friends["3003"] =
      json(R"({"full_name": "  Ada Stone ", "farm_name": "Hill"})");
  config.host.social.friends["3004"] = json(R"({"full_name": "", "farm_name": "Brook Farm"})");
  config.host.social.friends["3005"] = json(R"({"farm_name": "Nameless"})");
  start();
  EXPECT_EQ(get_user_name(layer(), "3003"), "Ada Stone");
  EXPECT_EQ(get_user_name(layer(), "3004"), "Brook Farm");
  EXPECT_EQ(get_user_name(layer(), "3005"), std::nullopt);
  EXPECT_EQ(get_user_name(layer(), "9999"), "");
  // A gift-card sender, when the host's manager knows one.
  auto manager = json(R"({})").as_table();
  manager->set("find_received_user", script::Value(script::Function([](script::Args a) {
                 // Argument 0 is the manager itself, so the user id is argument 1.
                 if (script::arg(a, 1).as_string() != "4004") return script::Value();
                 return json(R"({"full_name": "Kit"})");
               })));
  layer().globals().set("gift_cards_manager", script::Value(manager));
  EXPECT_EQ(get_user_name(layer(), "4004"), "Kit");
}

// The own neighbourhood is n7 and that of the farm on screen n9, so a check that looked at the
// wrong one would show.
TEST_F(WhaleTest, NeighbourhoodTests) {
  config.host.whale.neighborhood_manager = true;
  config.host.whale.own_neighborhood = sim::NeighborhoodDecl{"n7"};
  config.host.whale.farm_neighborhood = sim::NeighborhoodDecl{"n9"};
  start();
  BoxRecord r = wheat(3);
  EXPECT_FALSE(check_own_neighborhood(layer(), &r));
  r.neighborhood_ids = std::vector<std::string>{"n1", "n7"};
  EXPECT_TRUE(check_own_neighborhood(layer(), &r));
  EXPECT_FALSE(check_neighborhood(layer(), &r));
  r.neighborhood_ids->push_back("n9");
  EXPECT_TRUE(check_neighborhood(layer(), &r));
  BoxRecord flagged = wheat(3);
  flagged.neighborhood = script::Value(true);
  EXPECT_TRUE(check_neighborhood(layer(), &flagged));
  EXPECT_FALSE(check_own_neighborhood(layer(), nullptr));
  // The helpers ask the manager at every call, so changes made after start() show at once.
  host().host_config().whale.own_neighborhood.reset();
  EXPECT_FALSE(check_own_neighborhood(layer(), &r));
  host().host_config().whale.neighborhood_manager = false;
  // Even the flagged record fails here, since the manager is tested before the flag.
  EXPECT_FALSE(check_neighborhood(layer(), &flagged));
}

TEST_F(WhaleTest, ImagesAndTextPopUps) {
  start();
  auto widget = host().ui().desktop()->create_child({0, 0, 10, 10});
  widget->set("tag", script::Value("icon"));
  set_texture_widget_image(layer(), widget, Picture{"wheat_icon", true});
  set_texture_widget_image(layer(), widget, Picture{"https://cdn.example/a.png?x=1", false});
  set_texture_widget_image(layer(), nullptr, Picture{"x", true});
  EXPECT_TRUE(journal().contains("set icon.texture_name = wheat_icon"));
  EXPECT_TRUE(journal().contains("set_remote_texture icon https://cdn.example/a.png?x=1 true"));
  // Two and not three: the call with a null widget returns before it touches anything.
  EXPECT_THAT(lines("set_ready_progress_as_indicator icon"), SizeIs(2));
  show_popup_text(layer(), widget, "Ticket {0}");
  // The braces arrive unfilled, as the helper passes the text on as it is.
  EXPECT_THAT(lines("dialogs.show_popup"),
              ElementsAre(::testing::HasSubstr("alert_text=\"Ticket {0}\"")));
}

TEST_F(WhaleTest, DeviceImageSuffixes) {
  struct Row {
    const char* name;
    bool tablet;
    bool phone_6;
    bool hdpi;
    const char* sign;
  };
  // The "hd tablet" row also sets phone_6, to check that the tablet test wins.
  for (const Row& row :
       {Row{"phone", false, false, false, ""}, Row{"tablet", true, false, false, "_ipad"},
        Row{"phone 6", false, true, false, "_iphone6"},
        Row{"hd tablet", true, true, true, "_ipad@2x"},
        Row{"hd phone", false, false, true, "@2x"}}) {
    SCOPED_TRACE(row.name);
    // Each row starts from a fresh configuration, so no flag carries over from the row before, and
    // sets its own flags ahead of start().
    config = {};
    SetUp();
    config.device.is_tablet = row.tablet;
    config.device.is_phone_6 = row.phone_6;
    config.device.is_hdpi = row.hdpi;
    start();
    EXPECT_EQ(ipad_sign(layer()), row.sign);
  }
}

}  // namespace
}  // namespace moravale::whale::testing
