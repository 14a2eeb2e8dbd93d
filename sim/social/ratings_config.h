// The scenario's `host.ratings` section: the player's tops and the season
// configuration, the top file's address and download, the reward display's
// known items and flights, and the delivery leaderboard's host side (the
// player's and friends' delivery ratings, the list of all players and its
// late arrival, the change values, the calendar day).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/ratings.h"
#include "host/script/value.h"

namespace moravale::sim {

// How the HTTP service answers a download of the top file.
struct TopFileAnswer {
  // Text, or a table the host already decoded.
  script::Value body;
  bool fail = false;
  // Ticks after the download started; 0 answers at the next tick.
  int ticks = 0;
};

// One top of the season configuration.
struct RatingTopDecl {
  std::string name;
  std::optional<double> reset_interval;
  std::optional<double> cache_lifetime;
  std::optional<double> sort_order;
  // The unlock condition's answer; nothing: the top has none.
  std::optional<bool> requires_met;
  // Reward ranges by reward action.
  std::map<std::string, std::vector<host::RewardRange>> rewards;
  std::vector<std::pair<double, double>> groups;
};

struct RatingsSeasonDecl {
  double delta_time = 0;
  std::vector<RatingTopDecl> tops;
};

struct RatingsHostConfig {
  // `get_ratings_info_str`: the player's rating map (any value).
  script::Value ratings_info;
  // `user_ratings_config`; nothing: the host has none.
  std::optional<RatingsSeasonDecl> config;
  std::string top_url;
  TopFileAnswer top_file;
  // The player's `locomotive_rating`; nothing: not set.
  std::optional<double> locomotive_rating;
  // Friends' game records (`get_game_friend`) by user id.
  std::map<std::string, script::Value> game_friends;
  // The list of all players that `get_locomotive_rating_list` fetches, and
  // the ticks the fetch takes (0: at the next tick).
  script::Value rating_list;
  int rating_list_ticks = 0;
  // `get_rating_diff` by user id (numbers or texts); 0 for others.
  std::map<std::string, script::Value> rating_diffs;
  double day_no = 1;
};

}  // namespace moravale::sim
