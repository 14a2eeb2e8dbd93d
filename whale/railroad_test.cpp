/*
 * Drives the `tolv_railroad` module through a test host and checks what it lays on the field. Each
 * test sets the configuration first, then starts the layer, loads the module if the case needs it,
 * and feeds it game-state parses or added objects. Results are read back as counts of static
 * pieces per model and as lines of the host's log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/layer.h"
#include "whale/whale_test_support.h"

namespace moravale::whale::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::SizeIs;

class RailroadTest : public WhaleTest {
 protected:
  // The tests use the module as soon as this returns, so the load must have run by then.
  void load() {
    host().ui().dispatch([&] { layer().load_script("tolv_railroad.lua"); });
  }
  std::size_t pieces(std::string_view model) {
    return host().whale().static_pieces().count(std::string(model));
  }
  // The type name goes into the JSON unescaped, so it must be plain text without quotes.
  void added(std::string_view type) {
    layer().game().field.on_object_added(json(R"({"type": ")" + std::string(type) + R"("})"));
  }
};

TEST_F(RailroadTest, StartUpDoesNotLoadIt) {
  start();
  EXPECT_THAT(lines("load_stream tolv_railroad.lua"), IsEmpty());
  layer().game().field.parse_game_state(script::Value());
  EXPECT_THAT(lines("field.add_static_object_with_tag"), IsEmpty());
}

TEST_F(RailroadTest, TheBrokenRailroadGivesWayToTheRepairedOne) {
  // Must be set before start(). With this type known, the parse does not fall back to the fake
  // build site.
  config.host.object_infos["platform_buildsite"] = json(R"({"type_name": "platform_buildsite"})");
  start();
  load();
  layer().game().field.parse_game_state(script::Value());
  EXPECT_THAT(lines("print platform_buildsite is not supported"), IsEmpty());
  added("platform_buildsite");
  EXPECT_EQ(pieces("rr_broken_bridge"), 1u);
  EXPECT_EQ(pieces("rr_fragment"), 9u);
  // Ten dirt pieces with the ninth replaced by two end pieces.
  EXPECT_EQ(pieces("rr_fragment_dirt.v2"), 9u);
  // Three in all, while the tagged adds checked below account for two of them.
  EXPECT_EQ(pieces("rr_end_of_line_dirt.v2"), 3u);
  EXPECT_EQ(pieces("rr_broken_fragment.v2"), 7u);
  EXPECT_THAT(lines("field.add_static_object_with_tag rr_end_of_line_dirt.v2"),
              ElementsAre("field.add_static_object_with_tag rr_end_of_line_dirt.v2 35;-10.6;-0.14 "
                          "false false false 0 "
                          "railroad_fragments",
                          "field.add_static_object_with_tag rr_end_of_line_dirt.v2 41;-10.4;-0.14 "
                          "false false false "
                          "3.1415926535898 railroad_fragments"));
  added("platform");
  // Zero counts show that laying the repaired railroad first took away the broken one.
  EXPECT_EQ(pieces("rr_broken_bridge"), 0u);
  EXPECT_EQ(pieces("rr_end_of_line"), 0u);
  EXPECT_EQ(pieces("rr_broken_end_of_line.v2"), 0u);
  EXPECT_EQ(pieces("rr_broken_fragment.v2"), 0u);
  EXPECT_EQ(pieces("rr_bridge"), 1u);
  EXPECT_EQ(pieces("rr_fragment"), 39u);
  EXPECT_EQ(pieces("rr_fragment_dirt.v2"), 10u + 28u);
  EXPECT_THAT(lines("print add railroad"), SizeIs(1));
  added("mill");
  // The two lines are the broken and the repaired lay, so "mill" added none.
  EXPECT_THAT(lines("print add"), SizeIs(2));
}

TEST_F(RailroadTest, OutsideTheFarmRoomNothingIsLaid) {
  for (double room : {1, 2}) {
    SCOPED_TRACE(room);
    config.host.player.room_id = room;
    start();
    load();
    added("platform");
    added("platform_buildsite");
    EXPECT_THAT(lines("field.add_"), IsEmpty());
  }
}

TEST_F(RailroadTest, WithoutABuildSiteTypeAFakeOneSaysComingSoon) {
  start();
  load();
  layer().game().field.parse_game_state(script::Value());
  EXPECT_THAT(lines("print platform_buildsite is not supported, add fake platform_buildsite_1"),
              SizeIs(1));
  EXPECT_THAT(lines("print add broken railroad"), SizeIs(1));
  // Stops the test here rather than dereferencing a missing object on the next line.
  ASSERT_TRUE(host().world().objects.find("platform"));
  host().world().objects.find("platform")->click();
  EXPECT_THAT(lines("show_tooltip"), ElementsAre("show_tooltip Coming soon at 160,-60"));
}

}  // namespace
}  // namespace moravale::whale::testing
