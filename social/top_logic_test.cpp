/*
 * Drives the season tops through a simulated host: tests set the rating map, the configuration and
 * the top file, then let ticks deliver the download and exchange() deliver server answers. Since
 * the two halves of a fetch arrive by these separate routes, a test chooses their order by the
 * order of its calls. Results are checked on the cache, on the callback counts and on the lines
 * the host and the logic write. begin() has to come before logic(), which looks the object up
 * among the layer's globals.
 */
#include "social/top_logic.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/layer.h"
#include "host/script/table.h"
#include "testing/sim_layer_test.h"

namespace moravale::social::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Builds an object value, the shape of decoded JSON with text keys.
script::Value table(std::initializer_list<std::pair<const char*, script::Value>> fields) {
  auto t = script::Table::make();
  for (const auto& [k, v] : fields) t->set(k, v);
  return script::Value(t);
}

// Builds an array value with indices from 1, the run that the response walk follows.
script::Value list(std::initializer_list<script::Value> items) {
  auto t = script::Table::make();
  for (const auto& v : items) t->push(v);
  return script::Value(t);
}

script::Value num(double d) { return script::Value(d); }
script::Value text(const char* s) { return script::Value(s); }

// The season is 7 days and the cache lifetime 60 s by default, both given in milliseconds as the
// configuration holds them.
std::shared_ptr<sim::SimRatingConfigEntry> entry(const char* name, double order,
                                                 double lifetime = 60000) {
  auto e = std::make_shared<sim::SimRatingConfigEntry>();
  e->name = name;
  e->order = order;
  e->interval = 7 * 24 * 3600 * 1000.0;
  e->lifetime = lifetime;
  return e;
}

// Row i has position i and rating 1000 - i, so row 7 is rated 993. The loop starts at 1, so the
// default `own_row` of 0 gives a file without the player.
script::Value top_file_with(const char* top, int rows, int own_row = 0) {
  auto array = script::Table::make();
  for (int i = 1; i <= rows; ++i) {
    const std::string id = i == own_row ? "me" : "u" + std::to_string(i);
    array->push(table({{"user_id", script::Value(id)},
                       {"farm_name", text("RmFybQ==")},
                       {"rating", num(1000 - i)},
                       {"delta_position", num(1)},
                       {"position", num(i)}}));
  }
  return table(
      {{"timestamp", num(500)}, {"top", table({{top, table({{"top", script::Value(array)}})}})}});
}

class TopLogicTest : public moravale::testing::SimLayerTest {
 protected:
  void SetUp() override {
    // Set before make(), and equal to the id top_file_with writes, so that the logic recognises
    // the player's row.
    config.host.player.user_id = "me";
    make();
    // Without this there is no rating configuration at all, and every lookup of a top would find
    // nothing.
    ratings().config.emplace();
    ratings().config->delta = 3600;
  }
  void begin() { sim().start(); }
  sim::SimRatings& ratings() { return host().sim_ratings(); }
  TopLogic& logic() {
    // Looked up anew on each call. The reference stays usable after the local pointer ends because
    // the layer has adopted the object.
    auto object = script::object_as<TopLogic>(layer().globals().get("top_logic"));
    EXPECT_NE(object, nullptr);
    return *object;
  }
  double now() { return host().native().get_server_time_sec(); }
  // One exchange ending with `responses`.
  void exchange(script::Value responses) {
    ratings().responses = std::move(responses);
    layer().game().parse_server_response_end(script::Value());
    // Emptied again, so that a later exchange cannot deliver the same answers a second time.
    ratings().responses = script::Value();
  }
  script::Value ratings_info(const char* top, double place) {
    // The place goes under `user`. The `reset_at` here lands in the cache entry, whereas staleness
    // is judged by the one player_in writes.
    return list({table({{"name", text("ratings_info")},
                        {"data", table({{top, table({{"user", num(place)},
                                                     {"reset_at", num(now() + 9000)}})}})}})});
  }
  void player_in(std::initializer_list<std::pair<const char*, double>> tops_and_reset) {
    // Replaces the whole rating map. The fixed rating 42 and last place 10 are the figures to
    // expect when the player has no downloaded row.
    auto map = script::Table::make();
    for (const auto& [top, reset_at] : tops_and_reset) {
      map->set(top,
               table({{"rating", num(42)}, {"last_place", num(10)}, {"reset_at", num(reset_at)}}));
    }
    ratings().ratings_info = script::Value(map);
  }
};

TEST_F(TopLogicTest, IsTheLastListenerAndReplacesTheStandIn) {
  begin();
  EXPECT_EQ(layer().listener_global("top_logic").get(), &logic());
}

TEST_F(TopLogicTest, ActiveTopsStandInTheirSlots) {
  struct Case {
    std::vector<std::pair<const char*, double>> tops;
    std::vector<std::string> expected;
  };
  // Would take the third slot by its order, so an empty third name shows that the unmet
  // requirement kept it out.
  auto locked = entry("locked", 2);
  locked->requires_met = false;
  // Sort orders that are no slot number stand nowhere.
  ratings().config->entries = {
      entry("A", 1), entry("B", 0),        entry("C", 3),      locked,
      entry("D", 0), entry("huge", 1e300), entry("half", 0.5), entry("nan", std::nan(""))};
  begin();
  // A has order 1 and B order 0, hence B before A whatever the order in the map. C's order 3 would
  // need slot 4, but two ratings give three slots. The last case has four ratings, and still
  // 1e300, 0.5 and NaN are refused.
  const Case cases[] = {
      {{{"A", 0}, {"B", 0}}, {"B", "A", ""}},
      {{{"A", 0}, {"C", 0}}, {"", "A", ""}},
      {{{"B", 0}, {"locked", 0}}, {"B", "", ""}},
      {{{"nowhere", 0}}, {"", "", ""}},
      {{{"huge", 0}, {"half", 0}, {"nan", 0}, {"A", 0}}, {"", "A", ""}},
  };
  for (const Case& c : cases) {
    auto map = script::Table::make();
    for (const auto& [top, r] : c.tops) map->set(top, table({{"reset_at", num(r)}}));
    ratings().ratings_info = script::Value(map);
    EXPECT_EQ(logic().get_active_top_names(), c.expected);
  }
  // A state that is no map gives an empty list, unlike a map without active tops, which gives
  // three empty names.
  ratings().ratings_info = text("none");
  EXPECT_THAT(logic().get_active_top_names(), IsEmpty());
  EXPECT_THAT(lines("print top_ratings_logic: get_active_top_names_sorted - no ratings_info"),
              SizeIs(1));
}

TEST_F(TopLogicTest, BothHalvesJoinIntoTheCacheAndCallTheCaller) {
  ratings().config->entries = {entry("A", 0)};
  ratings().top_url = "http://tops/file.json";
  // The player stands at row 120 of 150, past the 100 rows that are kept.
  ratings().top_file.body = top_file_with("A", 150, 120);
  ratings().top_file.ticks = 2;
  begin();
  player_in({{"A", now() + 100000}});
  int calls = 0;
  const TopCache* seen = nullptr;
  logic().get_tops({"A"}, [&](const TopCache& c) {
    ++calls;
    seen = &c;
  });
  EXPECT_TRUE(logic().in_process());
  EXPECT_THAT(lines("schedule mora_get_top_ratings_command"), SizeIs(1));
  // The command's answer comes first while the download still needs ticks, so the caller must not
  // be called yet.
  exchange(ratings_info("A", 120));
  EXPECT_EQ(calls, 0);
  sim().ticks(4);
  ASSERT_EQ(calls, 1);
  // The callback gets the logic's own cache, not a copy; this is why `a` shows the new place after
  // the second exchange below.
  EXPECT_EQ(seen, &*logic().cached_data());
  const TopCacheEntry* a = seen->find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_THAT(a->top_list, SizeIs(100));
  // The player's row 120 is beyond the kept rows: the place is the command's.
  EXPECT_EQ(a->user_info_from_top_table(), nullptr);
  EXPECT_EQ(a->user_top_place, 120);
  EXPECT_EQ(logic().get_generate_top_time(), 500);
  const UserRatingsInfo info = logic().get_user_ratings_info("A");
  EXPECT_EQ(info.rating, 42);
  EXPECT_EQ(info.position, 120);
  // From last place 10 to place 120 is a loss of 110 places, hence a negative delta.
  EXPECT_EQ(info.delta_position, 10 - 120);
  EXPECT_TRUE(seen->cached_data_time.has_value());

  // A later answer calls the same caller again.
  exchange(ratings_info("A", 119));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(a->user_top_place, 119);
}

TEST_F(TopLogicTest, OwnRowGivesTheMergedFigures) {
  ratings().config->entries = {entry("A", 0)};
  ratings().top_url = "http://tops/file.json";
  ratings().top_file.body = top_file_with("A", 20, 7);
  begin();
  player_in({{"A", now() + 100000}});
  logic().get_tops({"A"}, [](const TopCache&) {});
  sim().tick();
  exchange(ratings_info("A", 9));
  const UserRatingsInfo info = logic().get_user_ratings_info("A");
  // The file says place 7 and the command place 9: the file's row wins, and its rating 993
  // replaces the 42 of the player state.
  EXPECT_EQ(info.position, 7);
  EXPECT_EQ(info.rating, 993);
  EXPECT_EQ(info.delta_position, 1);
}

TEST_F(TopLogicTest, TheNewestCallerDuringAFetchIsTheOneAnswered) {
  ratings().config->entries = {entry("A", 0)};
  begin();
  player_in({{"A", now() + 100000}});
  std::vector<int> answered;
  // Stands for a dialog's lifetime: the logic holds it weakly, and dropping the last shared
  // pointer ends the dialog.
  auto first_dialog = std::make_shared<int>(1);
  logic().get_tops({"A"}, first_dialog, [&](const TopCache&) { answered.push_back(1); });
  // No top file address: the download half ends at once as failed.
  EXPECT_THAT(lines("print top_ratings_logic: on_get_top_users_error"), SizeIs(1));
  EXPECT_FALSE(logic().in_process());
  auto second_dialog = std::make_shared<int>(2);
  logic().get_tops({"A"}, second_dialog, [&](const TopCache&) { answered.push_back(2); });
  exchange(ratings_info("A", 3));
  EXPECT_THAT(answered, ElementsAre(2));
  // A caller whose dialog has gone is not called.
  second_dialog.reset();
  exchange(ratings_info("A", 4));
  EXPECT_THAT(answered, ElementsAre(2));
}

TEST_F(TopLogicTest, TwoCallsBeforeAnyHalfEndsAnswerTheSecond) {
  ratings().config->entries = {entry("A", 0)};
  ratings().top_url = "http://tops/file.json";
  // Given as text, so this run also covers decoding; the 7 checked at the end comes out of the
  // decoded file.
  ratings().top_file.body = text("{\"timestamp\": 7, \"top\": {}}");
  begin();
  player_in({{"A", now() + 100000}});
  std::vector<int> answered;
  logic().get_tops({"A"}, [&](const TopCache&) { answered.push_back(1); });
  logic().get_tops({"A"}, [&](const TopCache&) { answered.push_back(2); });
  EXPECT_THAT(lines("print top_ratings_logic: get_tops already in process"), SizeIs(1));
  // The second call joined the running fetch, so the file was requested once.
  EXPECT_THAT(lines("http download http://tops/file.json"), SizeIs(1));
  sim().tick();
  exchange(ratings_info("A", 3));
  EXPECT_THAT(answered, ElementsAre(2));
  EXPECT_EQ(logic().get_generate_top_time(), 7);
}

TEST_F(TopLogicTest, AFailedCommandEndsItsHalf) {
  config.host.commands["mora_get_top_ratings_command"].result = sim::CommandOutcome::Result::fail;
  // Built again because SetUp had already made the host before the command's result was changed;
  // the rating configuration then has to be filled in anew.
  make();
  ratings().config.emplace();
  ratings().config->entries = {entry("A", 0)};
  ratings().top_url = "http://tops/file.json";
  ratings().top_file.body = top_file_with("A", 3);
  begin();
  player_in({{"A", now() + 100000}});
  int calls = 0;
  // No exchange follows: the command's error callback alone has to end its half for the caller to
  // be answered.
  logic().get_tops({"A"}, [&](const TopCache&) { ++calls; });
  sim().ticks(3);
  EXPECT_EQ(calls, 1);
  EXPECT_THAT(lines("print top_ratings_logic: on_get_user_top_specific_data_error"), SizeIs(1));
}

TEST_F(TopLogicTest, BadTopFilesEndTheDownloadWithoutRows) {
  struct Case {
    script::Value body;
    bool fail;
    const char* line;
  };
  // In turn: no body, text that does not parse, an object whose `top` is no table, and a download
  // that fails.
  const Case cases[] = {
      {script::Value(), false, "print top_ratings_logic: on_get_top_users_complete - empty data"},
      {text("{not json"), false,
       "print top_ratings_logic: on_get_top_users_complete - empty data after parsing"},
      {table({{"top", num(3)}}), false,
       "print top_ratings_logic: on_get_top_users_complete - need table data"},
      {script::Value(), true, "print top_ratings_logic: on_get_top_users_error"},
  };
  for (const Case& c : cases) {
    make();
    ratings().config.emplace();
    ratings().config->entries = {entry("A", 0)};
    ratings().top_url = "http://tops/file.json";
    ratings().top_file.body = c.body;
    ratings().top_file.fail = c.fail;
    begin();
    player_in({{"A", now() + 100000}});
    int calls = 0;
    logic().get_tops({"A"}, [&](const TopCache&) { ++calls; });
    sim().tick();
    EXPECT_THAT(lines(c.line), SizeIs(1)) << c.line;
    // The download half has ended by now, but the caller still waits for the command's answer.
    EXPECT_EQ(calls, 0);
    exchange(ratings_info("A", 5));
    ASSERT_EQ(calls, 1) << c.line;
    // The entry was made by the command's answer, so it exists with a place and without rows.
    EXPECT_THAT(logic().cached_data()->find("A")->top_list, IsEmpty());
    EXPECT_EQ(logic().cached_data()->find("A")->user_top_place, 5);
  }
}

TEST_F(TopLogicTest, RowsThatAreNoObjectsWithATextIdAreSkippedAndDoNotCount) {
  ratings().config->entries = {entry("A", 0)};
  ratings().top_url = "http://tops/file.json";
  auto rows = script::Table::make();
  rows->push(text("junk"));
  rows->push(table({{"user_id", num(5)}}));
  // The text rating is dropped but the row stays, since the text `user_id` is what a row needs.
  rows->push(table({{"user_id", text("me")}, {"rating", text("lots")}, {"position", num(1)}}));
  for (int i = 0; i < 120; ++i) rows->push(table({{"user_id", text("x")}}));
  ratings().top_file.body = table({{"top", table({{"A", table({{"top", script::Value(rows)}})}})}});
  begin();
  player_in({{"A", now() + 100000}});
  logic().get_tops({"A"}, [](const TopCache&) {});
  sim().tick();
  const TopCacheEntry* a = logic().cached_data()->find("A");
  ASSERT_NE(a, nullptr);
  // Two bad rows are skipped, so the player's row and 99 of the 120 fillers make up the 100.
  EXPECT_THAT(a->top_list, SizeIs(100));
  ASSERT_NE(a->user_info_from_top_table(), nullptr);
  EXPECT_FALSE(a->user_info_from_top_table()->rating.has_value());
  EXPECT_EQ(a->user_info_from_top_table()->position, 1);
  // The file has no timestamp, which reads as 0.
  EXPECT_EQ(logic().get_generate_top_time(), 0);
}

TEST_F(TopLogicTest, CacheLivesForItsLifetimeAndUntilTheSeasonReset) {
  ratings().config->entries = {entry("A", 0, 10000)};
  begin();
  player_in({{"A", now() + 100000}});
  int calls = 0;
  logic().get_tops({"A"}, [&](const TopCache&) { ++calls; });
  exchange(ratings_info("A", 3));
  ASSERT_EQ(calls, 1);
  const double stamp = *logic().cached_data()->cached_data_time;
  // The clock moves 50 ms a tick: 200 ticks are 10 s.
  sim().ticks(static_cast<int>((stamp + 10 - now()) * 20));
  // Checks that the ticks did not overshoot: at exactly the end of the lifetime the cache still
  // answers, so the next call counts at once.
  ASSERT_LE(now(), stamp + 10);
  logic().get_tops({"A"}, [&](const TopCache&) { ++calls; });
  EXPECT_EQ(calls, 2);
  // 21 ticks are 1.05 s, which takes the clock past the lifetime. The next call then drops the
  // cache and waits for a new answer.
  sim().ticks(21);
  logic().get_tops({"A"}, [&](const TopCache&) { ++calls; });
  EXPECT_EQ(calls, 2);
  EXPECT_THAT(lines("print top_ratings_logic: need reset cache"), SizeIs(1));
  exchange(ratings_info("A", 3));
  EXPECT_EQ(calls, 3);
  // A season reset that has come drops the cache on every call.
  player_in({{"A", now()}});
  logic().get_tops({"A"}, [&](const TopCache&) { ++calls; });
  EXPECT_THAT(lines("print top_ratings_logic: need reset cache"), SizeIs(2));
  logic().reset_cache();
  EXPECT_FALSE(logic().cached_data().has_value());
}

TEST_F(TopLogicTest, RatingsInfoWithBadDataIsIgnored) {
  begin();
  // Data that is text creates no cache at all.
  exchange(list({table({{"name", text("ratings_info")}, {"data", text("x")}})}));
  EXPECT_FALSE(logic().cached_data().has_value());
  exchange(list({table({{"name", text("ratings_info")},
                        {"data", table({{"A", num(1)}, {"B", table({{"place", num(4)}})}})}})}));
  ASSERT_TRUE(logic().cached_data().has_value());
  // The number under A is skipped before an entry is made, while B beside it is still read, here
  // through `place`.
  EXPECT_EQ(logic().cached_data()->find("A"), nullptr);
  EXPECT_EQ(logic().cached_data()->find("B")->user_top_place, 4);
  // Responses that are no list, an item that is no table and a name that is no text are all passed
  // over.
  exchange(text("no list"));
  exchange(list({num(3), table({{"name", num(1)}})}));
}

TEST_F(TopLogicTest, SeasonTimes) {
  ratings().config->entries = {entry("A", 0)};
  begin();
  player_in({{"A", 90000}});
  // The 3600 s of recalculation set in SetUp come off both end and length. B is unknown, so its
  // end starts from 0 and its length from -1.
  EXPECT_EQ(logic().get_progress_end_time("A"), 90000 - 3600);
  EXPECT_EQ(logic().get_progress_length("A"), 7 * 24 * 3600 - 3600);
  EXPECT_EQ(logic().get_progress_end_time("B"), -3600);
  EXPECT_EQ(logic().get_progress_length("B"), -1 - 3600);
  EXPECT_EQ(logic().get_progress_end_time_with_recalc_time("A"), 90000);
  EXPECT_EQ(logic().get_progress_length_with_recalc_time("B"), -1);
  ratings().config.reset();
  EXPECT_EQ(logic().get_top_recalc_time(), 0);
  // Without a configuration the recalculation time is 0, so the -1 comes through unchanged.
  EXPECT_EQ(logic().get_progress_length("A"), -1);
  EXPECT_THAT(lines("print top_ratings_logic: get_top_from_config - no ratings_config"), SizeIs(1));
}

TEST_F(TopLogicTest, WaitForRewardFlags) {
  begin();
  EXPECT_FALSE(logic().is_wait_for_reward("A"));
  logic().wait_for_reward("A");
  EXPECT_TRUE(logic().is_wait_for_reward("A"));
  logic().reset_wait_reward("A");
  EXPECT_FALSE(logic().is_wait_for_reward("A"));
  EXPECT_FALSE(logic().get_ready_callback_for_top("A"));
}

// The creation time and the top are fixed, so two rewards differ in their key by the id and the
// kind alone.
script::Value reward(const char* name, script::Value id, script::Value rewards) {
  return table({{"name", text(name)},
                {"id", std::move(id)},
                {"created_at", num(77)},
                {"data", table({{"rating_name", text("A")}, {"rewards", std::move(rewards)}})}});
}

TEST_F(TopLogicTest, RewardAnswersGiveOneDialogEach) {
  // The host asks for the dialog but cannot make it: only what `top_logic`
  // itself does shows.
  host().host_config().uncreatable_dialogs.insert("ui_top_ratings_reward");
  begin();
  logic().wait_for_reward("A");
  // Just gold survives: -3 is below the smallest amount of 1, and the text is no number.
  const script::Value usual =
      reward("external_rating_give_items", num(1),
             table({{"gold", num(5)}, {"coins", num(-3)}, {"hay", text("x")}}));
  exchange(list({usual}));
  EXPECT_THAT(lines("register_deferred_rewards"), ElementsAre("register_deferred_rewards gold=5"));
  EXPECT_THAT(lines("country_view.update_top_gui"), SizeIs(1));
  EXPECT_THAT(lines("show_top_reward_dialog"),
              ElementsAre("show_top_reward_dialog A items 1 counter 0"));
  EXPECT_FALSE(logic().is_wait_for_reward("A"));
  // The same answer in a second exchange: no second dialog.
  exchange(list({usual}));
  EXPECT_THAT(lines("show_top_reward_dialog"), SizeIs(1));
  EXPECT_THAT(
      lines("print top_ratings_logic: [top_logic:process_reward_response] - already processed"),
      SizeIs(1));
  // Only the kind differs: a second dialog, nothing deferred.
  exchange(
      list({reward("external_rating_give_promotional_items", num(1), table({{"coins", num(9)}}))}));
  EXPECT_THAT(lines("show_top_reward_dialog"),
              ElementsAre("show_top_reward_dialog A items 1 counter 0",
                          "show_top_reward_dialog A items 1 consolation counter 1"));
  EXPECT_THAT(lines("register_deferred_rewards"), SizeIs(1));
  // The repeated answer did not raise the counter; the two dialogs shown took 0 and 1.
  EXPECT_EQ(logic().reward_dlg_counter(), 2);
}

TEST_F(TopLogicTest, RewardAmountsThatAreNoWholeCountWithinTheLimitAreNeverRegistered) {
  host().host_config().uncreatable_dialogs.insert("ui_top_ratings_reward");
  begin();
  exchange(list({reward(
      "external_rating_give_items", num(1),
      table({{"gold", num(5)}, {"coins", num(1e308)}, {"apple", num(0.5)}, {"hay", num(-5)}}))}));
  EXPECT_THAT(lines("register_deferred_rewards"), ElementsAre("register_deferred_rewards gold=5"));
  EXPECT_THAT(lines("show_top_reward_dialog"),
              ElementsAre("show_top_reward_dialog A items 1 counter 0"));
  std::vector<std::string> refused = lines("print top_ratings_logic: reward ");
  // Sorted so that the check does not depend on the order in which the reward table is walked.
  std::sort(refused.begin(), refused.end());
  EXPECT_THAT(refused,
              ElementsAre("print top_ratings_logic: reward apple 0.5 is no whole number from 1 to "
                          "1000000000, refused",
                          "print top_ratings_logic: reward coins 1e+308 is no whole number from 1 "
                          "to 1000000000, refused",
                          "print top_ratings_logic: reward hay -5 is no whole number from 1 to "
                          "1000000000, refused"));
}

TEST_F(TopLogicTest, RewardAnswersWithoutUsableRewardsAreHandledOnce) {
  // The reward display knows gold and coins only: straw and hay convert to
  // nothing.
  host().host_config().reward_display.known_items = std::vector<std::string>{"gold", "coins"};
  begin();
  const script::Value cases[] = {
      table({{"name", text("external_rating_give_items")}, {"id", num(2)}}),
      reward("external_rating_give_items", num(3), table({{"gold", num(0)}})),
      reward("external_rating_give_items", num(4), table({{"straw", num(2)}})),
      // No id: the fixed marker keys it.
      reward("external_rating_give_items", script::Value(), table({{"hay", num(2)}})),
  };
  // Each answer is sent twice. The first pass logs null rewards and the second is stopped by its
  // key, which gives four such lines and not eight.
  for (const script::Value& c : cases) {
    exchange(list({c}));
    exchange(list({c}));
  }
  EXPECT_THAT(lines("show_top_reward_dialog"), IsEmpty());
  EXPECT_THAT(lines("print top_ratings_logic: [top_logic:process_reward_response] - null rewards"),
              SizeIs(4));
  EXPECT_THAT(
      lines("print top_ratings_logic: [top_logic:process_reward_response] - already processed "
            "response with id = none_usual_reward_77_A"),
      SizeIs(1));
}

}  // namespace
}  // namespace moravale::social::testing
