// Scenario keys and steps of the seasonal tops and the delivery
// leaderboard: what they parse to, their errors, and what they run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// Sets every key of the section in one scenario. Values of neighbouring fields differ, such as
// 1000 and 500 for the two times or 4 and 5 for the two tick counts, so swapped rows in a key
// table would show.
TEST(SocialScenarioTest, TheRatingsHostKeysParseToTheirConfig) {
  const Scenario s = parse_scenario(R"({"host": {"ratings": {
      "ratings_info": {"weekly": {"rating": 3}},
      "config": {"delta_time": 60, "tops": [{"rating_name": "weekly", "sort_order": 1,
        "reset_interval": 1000, "cache_lifetime": 500, "requires_met": false,
        "rewards": {"a": [{"min_value": 1, "max_value": 3, "type_name": "gold", "min_quantity": 7}]},
        "groups": [[1, 3], [4, 9]]}]},
      "top_url": "http://t", "top_file": {"body": "{}", "fail": true, "ticks": 4},
      "locomotive_rating": 12,
      "game_friends": {"2001": {"locomotive_rating": 3}}, "rating_list": [], "rating_list_ticks": 5,
      "rating_diffs": {"2001": "x"}, "day_no": 9}}})");
  const RatingsHostConfig& r = s.config.host.ratings;
  EXPECT_EQ(r.ratings_info.as_table()->get_table("weekly")->get_number("rating"), 3);
  // An `ASSERT`, since the lines below dereference the optional; the size check before `tops[0]`
  // stops the test for the same reason.
  ASSERT_TRUE(r.config);
  EXPECT_EQ(r.config->delta_time, 60);
  ASSERT_EQ(r.config->tops.size(), 1u);
  const RatingTopDecl& top = r.config->tops[0];
  EXPECT_EQ(top.name, "weekly");
  EXPECT_EQ(top.sort_order, 1);
  EXPECT_EQ(top.reset_interval, 1000);
  EXPECT_EQ(top.cache_lifetime, 500);
  // An empty optional doesn't equal `false`, so this also proves that the value was stored.
  EXPECT_EQ(top.requires_met, false);
  ASSERT_EQ(top.rewards.at("a").size(), 1u);
  EXPECT_EQ(top.rewards.at("a")[0].type_name, "gold");
  EXPECT_EQ(top.rewards.at("a")[0].max_value, 3);
  EXPECT_EQ(top.groups, (std::vector<std::pair<double, double>>{{1, 3}, {4, 9}}));
  EXPECT_EQ(r.top_url, "http://t");
  // The body was given as a JSON string, so it stays the text "{}" and isn't decoded into a table.
  EXPECT_EQ(r.top_file.body.to_text(), "{}");
  EXPECT_TRUE(r.top_file.fail);
  EXPECT_EQ(r.top_file.ticks, 4);
  EXPECT_EQ(r.locomotive_rating, 12);
  EXPECT_TRUE(r.game_friends.at("2001").as_table());
  EXPECT_EQ(r.rating_list_ticks, 5);
  EXPECT_EQ(r.rating_diffs.at("2001").to_text(), "x");
  EXPECT_EQ(r.day_no, 9);
}

// Compares whole messages, which pins both the path to the field and the wording. The rows reach
// different depths, from a key of the section down to a single range inside a top's rewards, and
// then the steps.
TEST(SocialScenarioTest, BadInputNamesTheField) {
  struct Row {
    const char* json;
    const char* error;
  };
  const Row rows[] = {
      {R"({"host": {"ratings": {"url": "x"}}})", "unknown key 'host.ratings.url'"},
      {R"({"host": {"ratings": {"config": {"tops": [{"name": "a"}]}}}})",
       "unknown key 'host.ratings.config.tops[0].name'"},
      {R"({"host": {"ratings": {"config": {"tops": [{"groups": [[1, 2, 3]]}]}}}})",
       "host.ratings.config.tops[0].groups[0] must be [first, last]"},
      {R"({"host": {"ratings": {"config": {"tops": [{"rewards": {"a": [{"min_value": 1}]}}]}}}})",
       "host.ratings.config.tops[0].rewards.a[0].max_value is required"},
      {R"({"host": {"ratings": {"top_file": {"ticks": -1}}}})",
       "host.ratings.top_file.ticks must be an integer of at least 0"},
      {R"({"steps": [{"ratings_exchange": {"name": "x"}}]})",
       "steps[0].ratings_exchange must be an array of responses"},
      {R"({"steps": [{"leaders_tab": 2}]})", "steps[0].leaders_tab must be at most 1"},
      {R"({"steps": [{"game_friend": "2001"}]})", "steps[0].record is required"},
      {R"({"steps": [{"day_no": "monday"}]})", "steps[0].day_no must be an integer of at least 0"},
  };
  for (const Row& row : rows) {
    // Adds the row's JSON to a failure message, as all rows share the same assertions.
    SCOPED_TRACE(row.json);
    try {
      parse_scenario(row.json);
      // Reached when parsing threw nothing. By default it records the failure without ending the
      // test, so the remaining rows still run.
      ADD_FAILURE() << "no error";
    } catch (const ScenarioError& e) {
      EXPECT_EQ(e.message(), row.error);
    }
  }
}

// Runs parsed steps against a started layer, then checks the state they left in `SimRatings` and
// the lines they wrote. `Contains` asks for each line without fixing its place, so other lines may
// come between.
TEST(SocialScenarioTest, StepsDriveTheRatingsHost) {
  Scenario s = parse_scenario(R"({
    "host": {"reward_display": {"known_items": ["gold"]}},
    "steps": [
      {"ratings_state": {"weekly": {"rating": 1}}},
      {"locomotive_rating": 7},
      {"day_no": 3},
      {"game_friend": "2001", "record": {"locomotive_rating": 5}},
      {"ratings_exchange": [{"name": "external_rating_give_items", "id": 1, "created_at": 2,
        "data": {"rating_name": "weekly", "rewards": {"gold": 4}}}]},
      {"top_players_dialog": true},
      {"leaders_tab": 0}]})");
  SimLayer sim(s.config);
  sim.start();
  // Taken after `start`, so that start-up lines don't count. It is an index and not an iterator
  // because the steps add lines, which could invalidate an iterator.
  const std::size_t from = sim.journal().lines().size();
  for (const Step& step : s.steps) run_step(step, sim);
  const auto& all = sim.journal().lines();
  const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
  SimRatings& r = sim.host().sim_ratings();
  EXPECT_TRUE(r.ratings_info.as_table()->get_table("weekly"));
  EXPECT_EQ(r.player_locomotive_rating, 7);
  EXPECT_EQ(r.current_day, 3);
  EXPECT_TRUE(r.game_friends.at("2001").as_table());
  // The amount comes from the `gold` reward of 4 in the exchange, so this line shows that the
  // responses were readable during the fan-out.
  EXPECT_THAT(lines, Contains("register_deferred_rewards gold=4"));
  EXPECT_THAT(lines, Contains("do_modal ui_top_ratings_reward"));
  EXPECT_THAT(lines, Contains("dialogs.show_top_players_dialog"));
  EXPECT_THAT(lines, Contains("do_modal ui_top_ratings"));
  // The dialog opened before is `ui_top_ratings`, while the step aims at its default `ui_leaders`,
  // so the tab step takes its "no dialog" path.
  EXPECT_THAT(lines, Contains("leaders_tab -> no dialog ui_leaders"));
  // The exchange's responses are gone once it has ended.
  EXPECT_TRUE(r.responses.is_nil());
}

}  // namespace
}  // namespace moravale::sim
