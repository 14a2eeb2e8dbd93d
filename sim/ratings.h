// The simulated seasonal ratings: the player's rating map and the season
// configuration, an HTTP service serving the top file after a number of
// ticks, the responses of the exchange a step gives, and a reward display
// that holds deferred rewards and journals what it pays.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/ratings.h"
#include "sim/journal.h"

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

// How the HTTP service answers a download of the top file.
struct TopFileAnswer {
  // Text, or a table the host already decoded.
  script::Value body;
  bool fail = false;
  // Ticks after the download started; 0 answers at the next tick.
  int ticks = 0;
};

class SimRatings final : public host::Ratings {
 public:
  explicit SimRatings(Journal& journal) : journal_(journal) {}

  script::Value get_ratings_info_str() override { return ratings_info; }
  const host::RatingsConfig* user_ratings_config() override { return config ? &*config : nullptr; }
  std::string get_ratings_top_url() override { return top_url; }
  std::shared_ptr<host::NetParam> new_net_param() override;
  void download(std::string_view address, const std::shared_ptr<host::NetParam>& param) override;
  script::Value get_responses() override { return responses; }
  script::Value convert_rewards(const script::TableRef& rewards) override;
  void update_top_gui() override;
  void register_deferred_rewards(const script::TableRef& rewards) override;
  void pay_deferred_rewards(const script::TableRef& rewards) override;
  void show_top_reward_dialog(std::string_view top, const script::Value& rewards, bool consolation,
                              double counter) override;

  // One host tick: downloads that are due answer.
  void advance();
  // Whether a download is still on its way (`advance` has work).
  bool has_pending() const { return !pending_.empty(); }

  // The player's rating map (any value; a table by top name).
  script::Value ratings_info;
  std::optional<SimRatingsConfig> config;
  std::string top_url;
  TopFileAnswer top_file;
  // The responses of the exchange about to end.
  script::Value responses;
  // Item types the reward display knows; others do not convert.
  std::vector<std::string> known_items = {"gold", "coins"};
  // What `register_deferred_rewards` holds, by type.
  std::map<std::string, double> deferred;

 private:
  struct Pending {
    std::shared_ptr<SimNetParam> param;
    TopFileAnswer answer;
    int ticks_left;
  };
  Journal& journal_;
  std::vector<Pending> pending_;
};

}  // namespace moravale::sim
