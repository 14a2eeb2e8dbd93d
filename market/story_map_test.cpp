// The map room and the map piece on the simulated host: the shown order and
// its limit, found and locked elements, the fade-in and the whole map, a
// missing controller; the piece's image, glow, flight and quest events.
#include "market/story_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "market/shed_test_support.h"

namespace moravale::market {
namespace {

using script::Value;

std::string unlock(int n) { return "room_1_map_element_" + std::to_string(n) + "_unlock"; }

// Covers the parse and the rotation without a host. The refused names differ from the accepted
// form in one place: the room, a missing or non-numeric number, or a missing suffix.
TEST(StoryMap, ElementNumbersComeOnlyFromTheUnlockNameForm) {
  struct Case {
    const char* name;
    std::optional<int> number;
  };
  const Case cases[] = {{"room_1_map_element_0_unlock", 0},
                        {"room_1_map_element_12_unlock", 12},
                        {"room_2_map_element_1_unlock", std::nullopt},
                        {"room_1_map_element__unlock", std::nullopt},
                        {"room_1_map_element_x_unlock", std::nullopt},
                        {"room_1_map_element_1", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(map_element_number(c.name), c.number) << c.name;
  std::vector<std::string> list = {"a", "b", "c"};
  sort_map_unlocks(list);
  EXPECT_EQ(list, (std::vector<std::string>{"c", "a", "b"}));
}

class MapRoomTest : public testing::ShedTest {
 protected:
  void SetUp() override {
    ShedTest::SetUp();
    // Six unlocks with sort orders 10 to 60, listed in another order.
    std::vector<Value> listed;
    // The listing order differs from the sort order, so a room that took the controller's order as
    // it came would fail the order test. Unlock 0 gets 10 and unlock 5 gets 60.
    for (int n : {3, 0, 5, 1, 4, 2}) {
      config.host.object_infos[unlock(n)] =
          Value(testing::params({{"type_name", Value(unlock(n))},
                                 {"item_type", Value("unlock")},
                                 {"sort_order", Value(10 * (n + 1))},
                                 {"description_text", Value("text " + std::to_string(n))}}));
      listed.push_back(Value(unlock(n)));
    }
    // The setting is optional: an empty list stands for a controller without unlocks, and reset()
    // for no controller.
    config.host.shed.map_unlocks = listed;
  }
  void open_room(std::optional<std::string> new_unlock = std::nullopt) {
    auto p = testing::params({});
    // The parameter is left out when there is no new piece, so that no fade starts.
    if (new_unlock) p->set("new_unlock", Value(*new_unlock));
    open("ui_map_room.lua", p);
  }
  // The element numbers in the order they were shown.
  std::vector<std::string> shown_order() {
    std::vector<std::string> out;
    for (const std::string& l : lines("set element_")) {
      // Locked elements share the prefix and would list the same numbers twice. The lines that
      // remain are written for found and missing pieces alike, so the order doesn't depend on the
      // unlocks.
      if (l.rfind("set element_locked_", 0) == 0) continue;
      // One character is enough, as the tags in these tests stay below 10: from "set
      // element_6.visible = true" it takes 6.
      out.push_back(l.substr(std::string("set element_").size(), 1));
    }
    return out;
  }
  bool whole_map() { return journal().contains("set full_artefact.visible = true"); }
};

TEST_F(MapRoomTest, TheLastSortedUnlockComesFirstAndTheTextIsTheLastFoundInThatOrder) {
  // The shown order is 5, 0, 1, 2, 3, 4. Of the found pieces 5, 0 and 2 the last in that order is
  // 2, which gives the text, although 5 has the highest sort order.
  config.host.shed.unlocks = {unlock(5), unlock(0), unlock(2)};
  begin();
  open_room();
  EXPECT_EQ(shown_order(), (std::vector<std::string>{"6", "1", "2", "3", "4", "5"}));
  EXPECT_TRUE(journal().contains("set element_6.visible = true"));
  EXPECT_TRUE(journal().contains("set element_locked_2.visible = true"));
  EXPECT_TRUE(journal().contains("set description_text_label.caption = text 2"));
  EXPECT_FALSE(whole_map());
  EXPECT_TRUE(journal().contains("set scrn_btn.action = function"));
}

TEST_F(MapRoomTest, OnlyTheFirstSixOfTheShownOrderAreUsed) {
  // Its sort order of 70 is the highest, so sorting leaves it last and the rotation alone brings
  // it to the front, as element_7.
  config.host.object_infos[unlock(6)] =
      Value(testing::params({{"type_name", Value(unlock(6))}, {"sort_order", Value(70)}}));
  config.host.shed.map_unlocks->push_back(Value(unlock(6)));
  begin();
  open_room();
  // 70 moves first; 60 falls off the end.
  EXPECT_EQ(shown_order(), (std::vector<std::string>{"7", "1", "2", "3", "4", "5"}));
}

TEST_F(MapRoomTest, AnEmptyListShowsTheWholeMapWithoutTextAndNoControllerShowsNothing) {
  config.host.shed.map_unlocks = std::vector<Value>{};
  begin();
  open_room();
  // None shown and none found are equal counts, which is enough for the whole map.
  EXPECT_TRUE(whole_map());
  EXPECT_TRUE(lines("set description_text_label").empty());

  config.host.shed.map_unlocks.reset();
  // Starting again applies the changed setting and empties the journal, so the absence checks
  // below see the second room alone.
  begin();
  open_room();
  EXPECT_FALSE(whole_map());
  EXPECT_TRUE(lines("set element_").empty());
  EXPECT_TRUE(lines("set description_text_label").empty());
  EXPECT_TRUE(journal().contains("set scrn_btn.action = function")) << "the close button still";
  ASSERT_TRUE(press("scrn_btn"));
  EXPECT_TRUE(journal().contains("end_dialog ui_map_room"));
}

// The whole map can be shown at two moments: on opening, when the shown pieces are found, and at
// the end of a fade at the last position. The expected counts tell the two apart.
TEST_F(MapRoomTest, TheNewPieceFadesInAndTheLastOneShowsTheWholeMapWhenItEnds) {
  struct Case {
    const char* name;
    int new_element;
    bool all_found;
    std::size_t whole_before, whole_after;
  };
  const Case cases[] = {
      // The last shown position is element 4 (sort order 50).
      {"last, all found", 4, true, 1, 2},
      {"last, one locked", 4, false, 0, 1},
      {"not last, one locked", 5, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    config.host.shed.unlocks.clear();
    for (int n = 0; n < 6; ++n) {
      // Leaving out element 1 keeps one piece locked, and it is never the new one.
      if (c.all_found || n != 1) config.host.shed.unlocks.insert(unlock(n));
    }
    begin();
    open_room(unlock(c.new_element));
    EXPECT_EQ(lines("animation.add_animator element_" + std::to_string(c.new_element + 1) +
                    " sequency(alpha 1>0 0.01,alpha 0>1 2,event)")
                  .size(),
              1u);
    EXPECT_EQ(lines("set full_artefact.visible = true").size(), c.whole_before);
    // The fade takes 2.01 seconds. The map piece tests below put a second within 21 ticks, so 45
    // ticks are enough.
    sim().ticks(45);
    EXPECT_EQ(lines("set full_artefact.visible = true").size(), c.whole_after);
  }
}

TEST_F(MapRoomTest, AFadeInEndingAfterTheRoomClosedChangesNothingAndASecondTapDoesNothing) {
  config.host.shed.unlocks = {unlock(0)};
  begin();
  // Unlock 4 is at the last shown position, so the end of its fade would show the whole map if the
  // room were still open.
  open_room(unlock(4));
  ASSERT_TRUE(press("scrn_btn"));
  EXPECT_FALSE(press("scrn_btn"));
  EXPECT_EQ(lines("end_dialog ui_map_room").size(), 1u);
  sim().ticks(45);
  EXPECT_TRUE(lines("set full_artefact").empty());
  // The late event must also pass without a script error, not just without a visible change.
  EXPECT_TRUE(lines("error").empty());
}

class MapPieceTest : public testing::ShedTest {
 protected:
  void SetUp() override {
    ShedTest::SetUp();
    auto rect = [](double w, double h) { return std::vector<double>{0, 0, w, h}; };
    // The layout holds the five widgets the dialog looks up. The glows measure 200 by 200, from
    // which the flight's numbers below follow.
    config.host.layouts["piece_of_map_dlg"] = sim::LayoutDecl{{
        sim::WidgetDecl{"artefact_glow_begin", rect(200, 200), {}, {}},
        sim::WidgetDecl{"artefact_glow_loop", rect(200, 200), {}, {}},
        sim::WidgetDecl{"map_image", rect(10, 10), {}, {}},
        sim::WidgetDecl{"title_label", rect(400, 40), {}, {}},
        sim::WidgetDecl{"scrn_btn", std::nullopt, {}, {}},
    }};
  }
  void open_piece(std::optional<double> part = std::nullopt) {
    auto p = testing::params({});
    if (part) p->set("showing_part", Value(*part));
    open("piece_of_map_dlg.lua", p, true);
  }
  // Edits the configured layout, not an open dialog, so tests call it before begin(). What was
  // dropped stays dropped for the rest of the test.
  void drop(std::string_view tag) {
    auto& widgets = config.host.layouts["piece_of_map_dlg"].widgets;
    std::erase_if(widgets, [&](const sim::WidgetDecl& w) { return w.tag == tag; });
  }
  std::size_t picked() { return count("fire_quest_event tutorial:piece_of_map_picked_up 1"); }
  std::size_t flown() { return count("fire_quest_event tutorial:map_artifacts_have_flown 1"); }
};

TEST_F(MapPieceTest, ThePartAndTheDeviceNameTheImage) {
  struct Case {
    std::optional<double> part;
    bool tablet;
    const char* image;
  };
  // No part means part 6, and the tablet adds its suffix to the same name.
  const Case cases[] = {{std::nullopt, false, "artefact_06"},
                        {std::nullopt, true, "artefact_06_ipad"},
                        {3, false, "artefact_03"}};
  for (const Case& c : cases) {
    config.device.is_tablet = c.tablet;
    begin();
    open_piece(c.part);
    EXPECT_TRUE(journal().contains(std::string("set map_image.texture_name = ") + c.image));
  }
}

TEST_F(MapPieceTest, ATapAfterASecondFliesTheGlowToTheObeliskAndReportsBothMoments) {
  config.host.shed.obelisk = std::vector<double>{600, 200, 80, 120};
  begin();
  open_piece();
  EXPECT_FALSE(press("scrn_btn")) << "armed after a second";
  // After 26 ticks the second is over as well, so the button is armed and the image already hangs
  // on the loop glow.
  sim().ticks(26);  // the intro has ended
  EXPECT_TRUE(journal().contains("set_parent map_image -> artefact_glow_loop"));
  ASSERT_TRUE(press("scrn_btn"));
  EXPECT_EQ(picked(), 1u);
  // The second event has to wait for the flight, so it must still be missing right after the tap.
  EXPECT_EQ(flown(), 0u);
  EXPECT_TRUE(journal().contains("set_parent artefact_glow_loop -> top_desktop"));
  // x = 0.25 * (600 + 80 - 200) = 120 from 412, y = 200 + 120 - 100 = 220 from 360.8.
  EXPECT_EQ(lines("animation.add_animator artefact_glow_loop sequency(group(scale 1>0.1 1,"
                  "translate -50,-50>-292,-140.8 1),alpha 1>0 0.1,event)")
                .size(),
            1u);
  EXPECT_FALSE(press("scrn_btn"));
  // Flight and fade take 1.1 seconds together; afterwards the landing is reported once and the
  // pick-up isn't repeated.
  sim().ticks(25);
  EXPECT_EQ(flown(), 1u);
  EXPECT_EQ(picked(), 1u);
  EXPECT_TRUE(journal().contains("destroy artefact_glow_loop"));
}

TEST_F(MapPieceTest, ATapBeforeTheIntroEndsLeavesTheImageInTheDialog) {
  begin();
  open_piece();
  // By 21 ticks the button is armed while the intro still plays. The 5 ticks after the tap carry
  // the time past the intro's end, where closing_ must stop the image from being moved.
  sim().ticks(21);
  ASSERT_TRUE(press("scrn_btn"));
  sim().ticks(5);
  EXPECT_TRUE(lines("set_parent map_image").empty());
  EXPECT_TRUE(journal().contains("scene_view.field_to_screen -13,-10 -> 220,220"))
      << "no obelisk: the field position";
}

TEST_F(MapPieceTest, WithoutGlowBothEventsFireAtOnceAndWithoutButtonTheCloseRunsAfterASecond) {
  drop("artefact_glow_loop");
  begin();
  open_piece();
  // Dropping the loop glow alone is enough to keep the intro from playing too.
  EXPECT_TRUE(lines("sprite ").empty()) << "no glow is set up";
  sim().ticks(21);
  ASSERT_TRUE(press("scrn_btn"));
  EXPECT_EQ(picked(), 1u);
  EXPECT_EQ(flown(), 1u);
  // Both events fire in the same tap, so their journal positions are what proves the order.
  EXPECT_GT(first("fire_quest_event tutorial:map_artifacts_have_flown"),
            first("fire_quest_event tutorial:piece_of_map_picked_up"));

  // The glow is still dropped, so this dialog has neither a flight nor a button, and both events
  // come from the timed close.
  drop("scrn_btn");
  // Clears the journal, so the counts below start from 0 again.
  begin();
  open_piece();
  // 19 ticks are still short of the second and two more pass it, which pins the moment from both
  // sides.
  sim().ticks(19);
  EXPECT_EQ(picked(), 0u);
  sim().ticks(2);
  EXPECT_EQ(picked(), 1u);
  EXPECT_EQ(flown(), 1u);
}

}  // namespace
}  // namespace moravale::market
