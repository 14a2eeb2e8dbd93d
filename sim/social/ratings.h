// The simulated seasonal ratings: the player's rating map and the season
// configuration, an HTTP service serving the top file after a number of
// ticks, the responses of the exchange a step gives, a reward display that
// holds deferred rewards, journals what it pays and flies rewards for a
// number of ticks, the dialog service opening the ratings dialogs, base64
// decoding, and the delivery leaderboard's host side: delivery ratings, the
// top players service with its late list, the user cache, the calendar day
// and a tab frame that calls the module's `create_page`. Set up from the
// host config's `ratings` section; tests may change the public state.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ratings.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/social/ratings_config.h"

namespace moravale::sim {

struct SimRatingConfigEntry final : host::RatingConfigEntry {
  std::string name;
  std::optional<double> interval;
  std::optional<double> lifetime;
  std::optional<double> order;
  std::optional<bool> requires_met;
  std::map<std::string, std::vector<host::RewardRange>> rewards;
  std::vector<std::pair<double, double>> groups;

  std::string rating_name() const override { return name; }
  std::optional<double> reset_interval() const override { return interval; }
  std::optional<double> cache_lifetime() const override { return lifetime; }
  std::optional<double> sort_order() const override { return order; }
  std::optional<bool> check_requires() const override { return requires_met; }
  std::vector<host::RewardRange> get_rewards_for_action(std::string_view action) const override;
  std::vector<std::pair<double, double>> get_rating_groups() const override { return groups; }
};

struct SimRatingsConfig final : host::RatingsConfig {
  double delta = 0;
  std::vector<std::shared_ptr<const host::RatingConfigEntry>> entries;
  double delta_time() const override { return delta; }
  std::vector<std::shared_ptr<const host::RatingConfigEntry>> get_ratings_info() const override {
    return entries;
  }
};

class SimNetParam final : public host::NetParam {
 public:
  void set_complete_callback(script::Function callback) override { complete = std::move(callback); }
  void set_error_calback(script::Function callback) override { error = std::move(callback); }
  script::Value data() const override { return body; }

  script::Function complete;
  script::Function error;
  script::Value body;
};

class SimUi;

class SimRatings final : public host::Ratings {
 public:
  SimRatings(Journal& journal, const HostConfig& host_config, SimUi& ui);

  script::Value get_ratings_info_str() override { return ratings_info; }
  const host::RatingsConfig* user_ratings_config() override { return config ? &*config : nullptr; }
  std::string get_ratings_top_url() override { return top_url; }
  std::shared_ptr<host::NetParam> new_net_param() override;
  void download(std::string_view address, const std::shared_ptr<host::NetParam>& param) override;
  script::Value get_responses() override { return responses; }
  void register_deferred_rewards(const script::TableRef& rewards) override;
  void pay_deferred_rewards(const script::TableRef& rewards) override;
  void show_top_reward_dialog(std::string_view top, const script::Value& rewards, bool consolation,
                              double counter) override;
  std::optional<std::string> base64_decode_all(std::string_view text) override;
  void show_top_players_dialog() override;
  std::optional<double> locomotive_rating() override { return player_locomotive_rating; }
  script::TableRef get_game_friend(std::string_view user_id) override;
  script::Value get_locomotive_rating_list(script::Function callback) override;
  script::Value get_rating_diff(std::string_view user_id) override;
  void add_user_to_cache(std::string_view user_id, std::string_view name,
                         const script::Value& level) override;
  double day_no() override { return current_day; }
  void add_tab(const std::shared_ptr<host::Dialog>& dialog, std::string_view text,
               std::string_view page) override;
  void activate_tab(const std::shared_ptr<host::Dialog>& dialog, int index) override;

  // One host tick: downloads that are due answer.
  void advance();
  // Whether a download or the list of all players is still on its way
  // (`advance` has work).
  bool has_pending() const { return !pending_.empty() || list_ticks_left_ >= 0; }
  // The scenario's step: the host activates tab `index` of the open dialog
  // tagged `dialog_tag`; false when there is no such dialog.
  bool activate_tab(std::string_view dialog_tag, int index);

  // The player's rating map (any value; a table by top name).
  script::Value ratings_info;
  std::optional<SimRatingsConfig> config;
  std::string top_url;
  TopFileAnswer top_file;
  // The responses of the exchange about to end.
  script::Value responses;
  // What `register_deferred_rewards` holds, by type.
  std::map<std::string, double> deferred;
  std::optional<double> player_locomotive_rating;
  std::map<std::string, script::Value> game_friends;
  // The list the top players service fetches; what it gives before that is
  // an empty list.
  script::Value rating_list;
  int rating_list_ticks = 0;
  std::map<std::string, script::Value> rating_diffs;
  double current_day = 1;

 private:
  struct Pending {
    std::shared_ptr<SimNetParam> param;
    TopFileAnswer answer;
    int ticks_left;
  };
  struct Tabs {
    std::weak_ptr<host::Dialog> dialog;
    std::vector<std::string> pages;
    std::weak_ptr<host::Widget> container;
  };
  Tabs* tabs_of(const std::shared_ptr<host::Dialog>& dialog);
  void open(std::string_view module,
            const std::vector<std::pair<std::string, script::Value>>& params);

  Journal& journal_;
  SimUi& ui_;
  std::vector<Pending> pending_;
  // The list of all players: fetched once asked for; -1 while not on its way.
  bool list_fetched_ = false;
  int list_ticks_left_ = -1;
  std::vector<script::Function> list_callbacks_;
  std::vector<Tabs> tabs_;
};

}  // namespace moravale::sim
