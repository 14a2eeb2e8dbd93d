// The host's side of the seasonal ratings: the player's rating entries and
// the season configuration, the top file's download, the responses of the
// last server exchange, the reward display that holds season rewards back
// until their dialog pays them, and what the ratings dialogs and the
// delivery leaderboard ask of the host (names, flights, the top players
// service, the calendar day, the leaderboard's tab frame).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/dialog.h"
#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

// One rewarded range of a reward action: places `min_value`..`max_value`
// get `min_quantity` of `type_name`.
struct RewardRange {
  double min_value = 0;
  double max_value = 0;
  std::string type_name;
  double min_quantity = 0;
};

// A top's entry of the season configuration. Members the host's record
// lacks are nothing.
class RatingConfigEntry {
 public:
  virtual ~RatingConfigEntry() = default;
  virtual std::string rating_name() const = 0;
  // Season length and data lifetime, in milliseconds.
  virtual std::optional<double> reset_interval() const = 0;
  virtual std::optional<double> cache_lifetime() const = 0;
  // The display slot, from 0.
  virtual std::optional<double> sort_order() const = 0;
  // The unlock condition's `check_requires`; nothing without a condition.
  virtual std::optional<bool> check_requires() const = 0;
  // The ranges of the reward action `action`, in order.
  virtual std::vector<RewardRange> get_rewards_for_action(std::string_view action) const = 0;
  // The place groups (first place, last place), in order.
  virtual std::vector<std::pair<double, double>> get_rating_groups() const = 0;
};

// `user_ratings_config` of `game.native`.
class RatingsConfig {
 public:
  virtual ~RatingsConfig() = default;
  // Seconds between the season's end as shown and its reset.
  virtual double delta_time() const = 0;
  // `get_ratings_info`: every top's entry.
  virtual std::vector<std::shared_ptr<const RatingConfigEntry>> get_ratings_info() const = 0;
};

// `kel_net_param_scripting`: the parameters of one download.
class NetParam {
 public:
  virtual ~NetParam() = default;
  // Called by the host with (address, body) when the download succeeded.
  virtual void set_complete_callback(script::Function callback) = 0;
  // Called by the host without arguments when the download failed (the
  // host's field is `error_calback`).
  virtual void set_error_calback(script::Function callback) = 0;
  // The body: text, or a structure the host already decoded; nil before.
  virtual script::Value data() const = 0;
};

class Ratings {
 public:
  virtual ~Ratings() = default;
  // `get_ratings_info_str` of `game.native`: the player's rating entries by
  // top name (a table), or any other value when there are none.
  virtual script::Value get_ratings_info_str() = 0;
  // `user_ratings_config` of `game.native`; null when absent.
  virtual const RatingsConfig* user_ratings_config() = 0;
  // `get_ratings_top_url` of `object_factory`; "" when none.
  virtual std::string get_ratings_top_url() = 0;
  // `kel_net_param_scripting.new()`.
  virtual std::shared_ptr<NetParam> new_net_param() = 0;
  // `http_service.download(address, param)`.
  virtual void download(std::string_view address, const std::shared_ptr<NetParam>& param) = 0;
  // `get_responses` of `game.native`: the responses of the exchange just
  // ended, a list of tables with `name`; any other value when none.
  virtual script::Value get_responses() = 0;
  // `game.register_deferred_rewards`: holds the simple rewards back until
  // `pay_deferred_rewards` pays them.
  virtual void register_deferred_rewards(const script::TableRef& rewards) = 0;
  // `game.pay_deferred_rewards`.
  virtual void pay_deferred_rewards(const script::TableRef& rewards) = 0;
  // `dialogs.show_top_reward_dialog`: the host opens `ui_top_ratings_reward`.
  virtual void show_top_reward_dialog(std::string_view top, const script::Value& rewards,
                                      bool consolation, double counter) = 0;

  // --- The ratings dialogs -------------------------------------------------
  // `kel.inet_utils.base64_decode_all`: standard base64 decoding; nothing
  // when `text` is no base64.
  virtual std::optional<std::string> base64_decode_all(std::string_view text) = 0;
  // `dialogs.show_top_players_dialog`: the host opens `ui_top_ratings`.
  virtual void show_top_players_dialog() = 0;

  // --- The delivery leaderboard --------------------------------------------
  // `locomotive_rating` of `game.native`: nothing when the player has none.
  virtual std::optional<double> locomotive_rating() = 0;
  // `get_game_friend`: a friend's game record (`locomotive_rating`); null
  // when the host has none.
  virtual script::TableRef get_game_friend(std::string_view user_id) = 0;
  // The top players service's `get_locomotive_rating_list`: the list as it
  // stands (entries with `player_id`, `rating`, `level`; possibly empty).
  // When the list has not been fetched yet the host fetches it and calls
  // `callback` (when given) once it has.
  virtual script::Value get_locomotive_rating_list(script::Function callback) = 0;
  // `get_rating_diff`: the player's change of place, a number or a text.
  virtual script::Value get_rating_diff(std::string_view user_id) = 0;
  // `framework.add_user_to_cache`.
  virtual void add_user_to_cache(std::string_view user_id, std::string_view name,
                                 const script::Value& level) = 0;
  // `day_no` of `kstl_time_game`: the number of the current calendar day.
  virtual double day_no() = 0;
  // The tab frame of a dialog: `add_tab` adds a tab button (its container
  // "tab_container" and the tab's number from 0, built from the frame's
  // `tab_layout`) for the page `page`; activating a tab makes the host call
  // the module's `create_page` with the page's name and the page container.
  virtual void add_tab(const std::shared_ptr<Dialog>& dialog, std::string_view text,
                       std::string_view page) = 0;
  virtual void activate_tab(const std::shared_ptr<Dialog>& dialog, int index) = 0;
};

}  // namespace moravale::host
