// The reward-video logic and the cinema dialog on the simulated host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game.h"
#include "core/layer.h"
#include "core/services/reward_videos.h"
#include "host/host.h"
#include "shop/cinema_logic.h"
#include "shop/shop_test_support.h"
#include "sim/sim_host.h"

namespace moravale::shop {
namespace {

using script::Value;
using testing::value;

// By default a video has an hour's cooldown, no rewards and no requirement result. The title, file
// name and addresses come from the key, so expected journal lines can be written from it: key "a"
// has the title "Title a".
sim::CinemaVideoConfig video(std::string key, std::string rewards = "null",
                             Value cooldown = Value(3600), std::optional<bool> met = {}) {
  sim::CinemaVideoConfig v;
  v.key = key;
  v.requires_met = met;
  v.cooldown = cooldown;
  v.rewards = value(rewards);
  v.video_title = "Title " + key;
  v.video_file_name = key + "_preview";
  v.preview_url = "http://videos/" + key + ".png";
  v.video_url = "http://videos/" + key + ".mp4";
  return v;
}

// Tests fill `config` before start() and change the running host through host().host_config()
// afterwards. Tests that loop over rows reset `config` first, so that no row inherits the settings
// of the one before.
class CinemaTest : public testing::ShopTest {
 protected:
  void set_videos(std::vector<sim::CinemaVideoConfig> videos) {
    config.host.shop.cinema.config = true;
    config.host.shop.cinema.videos = std::move(videos);
  }
  // Goes in as raw preference text, so the first listing reads it through the logic's own
  // splitting.
  void store_seen(const std::string& text) {
    config.preferences["cinema"]["gui_proposed_videos"] = Value(text);
  }
  services::RewardVideos& logic() { return *layer().game().cinema_logic; }
  std::string stored() {
    return host().framework().preferences().get_string("cinema", "gui_proposed_videos", "<none>");
  }
  double now() { return layer().host().native().get_server_time_sec(); }
  // Writes into the running host, so it has to come after start(). The time is a Value, in server
  // seconds like now().
  void watched(const std::string& key, Value at) {
    script::TableRef record = script::Table::make();
    record->set("watched_at", at);
    host().host_config().shop.cinema.watches[key] = Value(record);
  }
  // A key followed by "*" is a new video. A refused listing and an empty one both give an empty
  // vector here, so tests that care about the difference ask has_value() themselves.
  std::vector<std::string> listed(bool need_cache) {
    std::vector<std::string> out;
    if (auto videos = logic().get_available_videos(need_cache))
      for (const auto& v : *videos) out.push_back(v.video_key + (v.is_new ? "*" : ""));
    return out;
  }
};

TEST_F(CinemaTest, ReadinessFollowsTheWatchRecordAndTheCooldown) {
  // `watched_ago` counts seconds back from the server's time when the row runs; `met` without a
  // value leaves the video without a requirement result.
  struct Row {
    const char* name;
    Value cooldown;
    std::optional<double> watched_ago;  // nothing: never watched
    bool watch_without_time;
    std::optional<bool> met;
    bool ready;
  };
  // The second and third rows pin the boundary: with a cooldown of 100, a watch 100 seconds ago
  // ends its cooldown exactly now and is refused, while one 101 seconds ago has passed by a
  // second. The long-ago watches with cooldowns 0, -5 and "soon" show that no amount of waiting
  // helps there.
  const Row rows[] = {
      {"never watched", Value(100), std::nullopt, false, {}, true},
      {"cooldown not yet passed", Value(100), 100, false, {}, false},
      {"cooldown just passed", Value(100), 101, false, {}, true},
      {"cooldown 0 never again", Value(0), 100000, false, {}, false},
      {"negative cooldown", Value(-5), 100000, false, {}, false},
      {"cooldown no number", Value("soon"), 100000, false, {}, false},
      {"watch record without time", Value(100), std::nullopt, true, {}, false},
      {"own requirement fails", Value(100), std::nullopt, false, false, false},
      {"own requirement met", Value(100), std::nullopt, false, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    set_videos({video("a", "null", row.cooldown, row.met)});
    start();
    if (row.watched_ago) watched("a", Value(now() - *row.watched_ago));
    // The record exists but lacks "watched_at", which must not be taken for a video never watched.
    if (row.watch_without_time)
      host().host_config().shop.cinema.watches["a"] = value(R"({"other": 1})");
    EXPECT_EQ(logic().is_video_cooldown_ready("a"), row.ready);
    EXPECT_FALSE(logic().is_video_cooldown_ready("missing"));
    EXPECT_FALSE(logic().is_video_cooldown_ready(""));
  }
}

// Each row takes away one of the three things a listing needs and leaves the other two, so every
// check is shown to refuse by itself. The listing must come back without a value, not as an empty
// list.
TEST_F(CinemaTest, NothingIsReadyOrListedWithoutTheRecords) {
  struct Row {
    const char* name;
    bool config;
    bool info;
    bool list;
  };
  const Row rows[] = {{"no configuration", false, true, true},
                      {"no watch records", true, false, true},
                      {"no video list", true, true, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    set_videos({video("a")});
    config.host.shop.cinema.config = row.config;
    config.host.shop.cinema.info = row.info;
    // The list is absent here, not merely empty.
    if (!row.list) config.host.shop.cinema.videos.reset();
    start();
    EXPECT_FALSE(logic().have_new_videos());
    EXPECT_EQ(logic().get_available_videos_amount(), 0);
    EXPECT_FALSE(logic().get_available_videos(false).has_value());
    EXPECT_FALSE(logic().is_video_cooldown_ready("a"));
  }
}

// The stored list knows a and b while the host offers a and c. So c is new, and b, no longer
// offered, drops out when the listing replaces the list.
TEST_F(CinemaTest, TheDialogsListingReplacesTheSeenList) {
  store_seen("a,b");
  set_videos({video("a"), video("c")});
  start();
  EXPECT_TRUE(logic().have_new_videos());
  EXPECT_EQ(listed(false), (std::vector<std::string>{"a", "c*"}));
  // The host's questions leave the stored list alone, however often asked.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(logic().have_new_videos());
    EXPECT_EQ(logic().get_available_videos_amount(), 2);
  }
  // Looks for the write itself, as an equal value written again would not show in the stored text.
  EXPECT_TRUE(lines("preferences.set_string").empty());
  EXPECT_EQ(stored(), "a,b");

  // The caching call still marks c, since marks are set against the list it is about to replace;
  // only the next listing shows c as known.
  EXPECT_EQ(listed(true), (std::vector<std::string>{"a", "c*"}));
  EXPECT_EQ(stored(), "a,c");
  EXPECT_EQ(listed(false), (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(logic().have_new_videos());
}

TEST_F(CinemaTest, SeenListEdges) {
  // An empty stored text: everything listable is new; a video whose own
  // requirement fails is not listed, and comes back new.
  set_videos({video("a"), video("b", "null", Value(3600), false)});
  start();
  EXPECT_EQ(listed(true), (std::vector<std::string>{"a*"}));
  EXPECT_EQ(stored(), "a");
  // The logic object stays the same, so it remembers that only a was listed. That is why b is new
  // when its requirement is met later, even though it was configured from the start.
  host().host_config().shop.cinema.videos->at(1).requires_met = true;
  host().cinema().rebuild();
  EXPECT_EQ(listed(true), (std::vector<std::string>{"a", "b*"}));
  // The configuration's own requirement fails: nothing, and the dialog's
  // listing empties the seen list.
  host().host_config().shop.cinema.requires_met = false;
  // The first two questions leave the stored "a,b" alone; it is the caching listing after them
  // that has no value to return and still writes an empty list.
  EXPECT_EQ(logic().get_available_videos_amount(), 0);
  EXPECT_FALSE(logic().have_new_videos());
  EXPECT_FALSE(logic().get_available_videos(true).has_value());
  EXPECT_EQ(stored(), "");
  // The readiness looks at the video's own requirement only.
  EXPECT_TRUE(logic().is_video_cooldown_ready("a"));
}

// Covers empty pieces at the front, in the middle and at the end; the empty text is a single empty
// piece, so nothing is left of it.
TEST(CinemaKeysTest, SplitsAtCommasAndDropsEmptyPieces) {
  EXPECT_EQ(split_video_keys(""), std::vector<std::string>{});
  EXPECT_EQ(split_video_keys("a"), std::vector<std::string>{"a"});
  EXPECT_EQ(split_video_keys("a,,b,"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(split_video_keys(",x"), std::vector<std::string>{"x"});
}

// The simulated host has no object info for the speaker by default, so the call must end with its
// message before any thread is started.
TEST_F(CinemaTest, AnnouncementNeedsTheSpeaker) {
  start();
  journal().clear();
  logic().show_cinema_announce_dlg();
  EXPECT_EQ(lines("print [cinema_logic]"),
            std::vector<std::string>{"print [cinema_logic] no object info for garrow"});
  EXPECT_TRUE(lines("start_thread").empty());
}

TEST_F(CinemaTest, RestoreTapsTheFirstBuildSite) {
  config.host.shop.cinema.buildsites = 2;
  start();
  journal().clear();
  // `restore_cinema` is not part of the RewardVideos interface, hence the cast to the class behind
  // it.
  static_cast<CinemaLogic&>(logic()).restore_cinema();
  EXPECT_EQ(lines("field.cinema_buildsite"),
            std::vector<std::string>{"field.cinema_buildsite_1.make_restore_tap"});
  // With no site left the second call must log an error and not reach for a first element.
  host().host_config().shop.cinema.buildsites = 0;
  static_cast<CinemaLogic&>(logic()).restore_cinema();
  EXPECT_EQ(lines("errlog"),
            std::vector<std::string>{"errlog no cinema buildsite object found on the field"});
}

// ---------------------------------------------------------------- the dialog

class CinemaDialogTest : public CinemaTest {
 protected:
  // Captions are logged as the cells are filled, so their order in the journal is the order of the
  // cells. Clear the journal before opening the dialog, or older lines count as well.
  std::vector<std::string> titles() { return lines("set video_title_label.caption"); }
  void watch(int cell) { tap("ui_cinema_cell_" + std::to_string(cell), "watch_button", "action"); }
  bool tap(const std::string& parent, std::string_view tag, std::string_view action) {
    return testing::ShopTest::tap(parent, tag, action);
  }
};

// With a, c and e already seen, b and d move to the front; within each group the configured order
// stays. The video f has no preview and gets no cell.
TEST_F(CinemaDialogTest, NewVideosComeFirstAndVideosWithoutPreviewAreDropped) {
  store_seen("a,c,e");
  auto no_preview = video("f");
  no_preview.preview_url = "";
  set_videos({video("a"), video("b"), video("c"), video("d"), video("e"), no_preview});
  start();
  journal().clear();
  open("ui_cinema.lua");
  EXPECT_EQ(titles(), (std::vector<std::string>{"set video_title_label.caption = Title b",
                                                "set video_title_label.caption = Title d",
                                                "set video_title_label.caption = Title a",
                                                "set video_title_label.caption = Title c",
                                                "set video_title_label.caption = Title e"}));
  // The dropped video was listed, so it counts and is offered.
  EXPECT_EQ(stored(), "a,b,c,d,e,f");
  EXPECT_EQ(logic().get_available_videos_amount(), 6);
}

// The reward shows only when the rewards include gold and the video is ready; otherwise "viewed"
// takes its place. In the first row the caption carries the 50 of the coins, not the 2 of the
// gold.
TEST_F(CinemaDialogTest, TheRewardLabelNeedsGoldAndAReadyVideo) {
  struct Row {
    const char* name;
    const char* rewards;
    bool watched;
    std::vector<std::string> shown;
  };
  const Row rows[] = {
      {"gold, ready",
       R"([{"type_name": "coins", "min_quantity": 50}, {"type_name": "gold", "min_quantity": 2}])",
       false,
       {"set reward_label.caption = 50 {mb_icon}", "set reward_bg.visible = true",
        "set viewed.visible = false"}},
      {"no gold",
       R"([{"type_name": "coins", "min_quantity": 50}])",
       false,
       {"set reward_bg.visible = false", "set viewed.visible = true"}},
      {"gold, cooling down",
       R"([{"type_name": "gold", "min_quantity": 2}])",
       true,
       {"set reward_bg.visible = false", "set viewed.visible = true"}},
      {"no rewards", "null", false, {"set reward_label.caption = "}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    set_videos({video("a", row.rewards)});
    start();
    // Ten seconds into the default cooldown of 3600, so the video is not ready.
    if (row.watched) watched("a", Value(now() - 10));
    journal().clear();
    open("ui_cinema.lua");
    // Lines for the reward come first and those for "viewed" after them, whatever their order in
    // the journal; the expected rows are written in that grouping.
    std::vector<std::string> shown = lines("set reward_");
    for (const std::string& l : lines("set viewed")) shown.push_back(l);
    EXPECT_EQ(shown, row.shown);
  }
}

// No video player is configured here, so a tap on the watch button counts as watched to the end
// straight away. The reward list is registered along with the report.
TEST_F(CinemaDialogTest, OnTheDesktopAReadyVideoIsReportedAndRewardedAtOnce) {
  set_videos({video("a", R"([{"type_name": "gold", "min_quantity": 2}])")});
  start();
  open("ui_cinema.lua");
  journal().clear();
  watch(0);
  EXPECT_EQ(lines("schedule"),
            std::vector<std::string>{"schedule tolv_cinema_video_completed_command \"a\" 0"});
  EXPECT_EQ(lines("country_view.register_artifacts_list").size(), 1u);
  // The ticks give the scheduled command time to come back before the flight is looked for.
  sim().ticks(2);
  EXPECT_EQ(lines("country_view.show_artifacts_drop_on_screen").size(), 1u);
  EXPECT_TRUE(lines("country_view.cancel_artifacts_list").empty());
  // The video is viewed now; the last listable one keeps the dialog open.
  EXPECT_FALSE(logic().is_video_cooldown_ready("a"));
  EXPECT_TRUE(is_open("ui_cinema"));
  EXPECT_EQ(lines("set viewed.visible = true").size(), 1u);
  // A video that is not ready earns nothing and sends nothing.
  journal().clear();
  watch(0);
  EXPECT_TRUE(lines("schedule").empty());
}

// Whether a registered reward is cancelled or flown depends on the command's result alone; closing
// the dialog in between must not decide it.
TEST_F(CinemaDialogTest, AReportIsWithdrawnOnlyWhenItFails) {
  struct Row {
    const char* name;
    sim::CommandOutcome::Result result;
    bool close_first;
    std::vector<std::string> answers;  // what the reward display hears
  };
  const Row rows[] = {
      {"server error", sim::CommandOutcome::Result::fail, false, {"cancel"}},
      {"server error, dialog gone", sim::CommandOutcome::Result::fail, true, {"cancel"}},
      // The server recorded the watch: the reward flies in from the screen centre.
      {"dialog gone", sim::CommandOutcome::Result::complete, true, {"fly at 512,384 0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    config = {};
    set_videos({video("a", R"([{"type_name": "gold", "min_quantity": 2}])")});
    config.host.commands["tolv_cinema_video_completed_command"] = {row.result, 3};
    start();
    open("ui_cinema.lua");
    journal().clear();
    watch(0);
    if (row.close_first)
      host().ui().dispatch([&] { host().ui().find_dialog("ui_cinema")->end_dialog(); });
    // After this one tick the command is still out; the four further ticks below take it past its
    // outcome.
    sim().tick();
    // The close withdraws nothing: the report is still out.
    EXPECT_TRUE(lines("country_view.cancel_artifacts_list").empty());
    sim().ticks(4);
    EXPECT_EQ(lines("country_view.register_artifacts_list").size(), 1u);
    std::vector<std::string> answers;
    // Each answer is shortened in journal order, so a cancel and a flight for the same watch would
    // show up as two entries. For a flight the text from the last " at " on is kept, which gives
    // "fly at 512,384 0".
    for (const std::string& l : lines("country_view.")) {
      if (l.starts_with("country_view.cancel_artifacts_list")) answers.push_back("cancel");
      if (l.starts_with("country_view.show_artifacts_drop_on_screen"))
        answers.push_back("fly" + l.substr(l.rfind(" at ")));
    }
    EXPECT_EQ(answers, row.answers);
    EXPECT_TRUE(lines("update_content").empty());
  }
}

// Follows one watch through both reports of the player: leaving early brings up the waiting
// question, and playing to the end removes it.
TEST_F(CinemaDialogTest, LeavingEarlyAsksWhetherToCloseOrGoOn) {
  set_videos({video("a", R"([{"type_name": "gold", "min_quantity": 2}])")});
  config.host.shop.cinema.video_player = true;
  start();
  open("ui_cinema.lua");
  journal().clear();
  watch(0);
  EXPECT_EQ(lines("video_player.play_video"),
            std::vector<std::string>{"video_player.play_video http://videos/a.mp4"});
  EXPECT_EQ(lines("set ui_yes_no_dlg.visible"),
            std::vector<std::string>{"set ui_yes_no_dlg.visible = false"});
  // A second tap while the video plays starts nothing.
  journal().clear();
  watch(0);
  EXPECT_TRUE(lines("video_player.play_video").empty());

  host().ui().dispatch([&] { host().cinema().report("closed_while_playing"); });
  // The captions show which button does what: yes closes the video and no carries on with it, so
  // pressing btn_no below is the choice to go on.
  EXPECT_EQ(caption("text_without_spinboard"), "*NAM_AlertBody");
  EXPECT_EQ(caption("btn_yes_text"), "*MoraVideoClose");
  EXPECT_EQ(caption("btn_no_text"), "*MoraVideoCloseContinue");
  EXPECT_EQ(lines("set ui_yes_no_dlg.visible"),
            std::vector<std::string>{"set ui_yes_no_dlg.visible = true"});
  // Go on: the player continues and a fresh hidden question waits.
  journal().clear();
  host().ui().press("btn_no");
  sim().tick();
  EXPECT_EQ(lines("video_player.continue_video").size(), 1u);
  EXPECT_EQ(lines("create ui_yes_no_dlg.lua").size(), 1u);
  // Played to the end: the question goes and the watch is reported once.
  journal().clear();
  host().ui().dispatch([&] { host().cinema().report("played"); });
  EXPECT_EQ(lines("end_dialog ui_yes_no_dlg").size(), 1u);
  EXPECT_EQ(lines("schedule tolv_cinema_video_completed_command").size(), 1u);
}

// The player can outlast the dialog that started it. Its report must then end in a message: no
// command is sent and no reward is registered, even though the video was played to the end.
TEST_F(CinemaDialogTest, APlayerReportAfterTheDialogHasGoneTouchesNothing) {
  set_videos({video("a", R"([{"type_name": "gold", "min_quantity": 2}])")});
  config.host.shop.cinema.video_player = true;
  start();
  open("ui_cinema.lua");
  watch(0);
  host().ui().dispatch([&] { host().ui().find_dialog("ui_cinema")->end_dialog(); });
  // The closing is given a tick before the journal is cleared, so its own lines do not mix with
  // those of the late report.
  sim().tick();
  journal().clear();
  host().ui().dispatch([&] { host().cinema().report("played"); });
  EXPECT_EQ(lines("print [ui_cinema]"),
            std::vector<std::string>{"print [ui_cinema] on_video_played after the dialog closed"});
  EXPECT_TRUE(lines("schedule").empty());
  EXPECT_TRUE(lines("country_view").empty());
}

}  // namespace
}  // namespace moravale::shop
