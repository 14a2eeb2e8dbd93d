// The seasonal tops (`top_logic`) as the ratings dialogs use them: which tops
// stand in which slot, the top cache joined from the top file and the
// server's places, the player's merged figures and the season times.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/ratings.h"
#include "host/script/value.h"

namespace moravale::services {

// One row of a top as the top file gives it; figures that are no number are
// absent.
struct TopRow {
  std::string user_id;
  // Base64 text; absent when the file gives no text.
  std::optional<std::string> farm_name;
  std::optional<double> rating;
  std::optional<double> delta_position;
  std::optional<double> position;
  script::Value level;
  script::Value client_data;
};

struct TopCacheEntry {
  std::string top_name;
  std::vector<TopRow> top_list;
  // Index into `top_list` of the player's own row.
  std::optional<std::size_t> own_row;
  std::optional<double> user_top_place;
  std::optional<double> reset_at;

  const TopRow* user_info_from_top_table() const { return own_row ? &top_list[*own_row] : nullptr; }
};

struct TopCache {
  std::map<std::string, TopCacheEntry, std::less<>> entries;
  // Server seconds at which both halves of a fetch had last ended.
  std::optional<double> cached_data_time;

  const TopCacheEntry* find(std::string_view top) const {
    auto it = entries.find(top);
    return it == entries.end() ? nullptr : &it->second;
  }
};

// The player's record in one top, from the host's player state.
struct RatingEntry {
  std::optional<double> rating;
  std::optional<double> last_place;
  std::optional<double> reset_at;
  std::optional<std::string> rewards_action;
  std::optional<bool> prize_got;
  std::optional<double> prize_got_time;
};

// The player's figures in one top, merged from the cache and the state.
struct UserRatingsInfo {
  std::optional<double> rating;
  std::optional<double> position;
  std::optional<double> delta_position;
  std::optional<std::string> rewards_action;
  std::optional<bool> prize_got;
  std::optional<double> prize_got_time;
};

// Called with the live cache (read only): it only grows while the caller
// holds it.
using ReadyCallback = std::function<void(const TopCache&)>;

class TopRatings {
 public:
  virtual ~TopRatings() = default;
  // Exactly three names, "" for a slot without an active top; an empty list
  // when the player state holds no rating map.
  virtual std::vector<std::string> get_active_top_names() = 0;
  // Answers `ready` from the cache at once, or when a fetch completes; the
  // newest caller replaces one still waiting. `ready` runs only while
  // `context` lives.
  virtual void get_tops(const std::vector<std::string>& names, std::weak_ptr<const void> context,
                        ReadyCallback ready) = 0;
  // Drops the cache: the next `get_tops` fetches.
  virtual void reset_cache() = 0;
  // The player's figures in `top`; every field may be absent.
  virtual UserRatingsInfo get_user_ratings_info(std::string_view top) = 0;
  // The player's entry of `top` in the player state; nothing without one.
  virtual std::optional<RatingEntry> get_user_ratings_info_parsed(std::string_view top) = 0;
  // The season configuration of `top`; null without one.
  virtual std::shared_ptr<const host::RatingConfigEntry> get_top_from_config(
      std::string_view top) = 0;
  // The season's end as the player sees it, in server seconds.
  virtual double get_progress_end_time(std::string_view top) = 0;
  // The season's length as the player sees it, in seconds; below 0 without
  // a configuration.
  virtual double get_progress_length(std::string_view top) = 0;
  // The generation time of the last top file read, in server seconds.
  virtual double get_generate_top_time() const = 0;

  // --- Only the host calls these.
  // The season's end without the recalculation time: `reset_at` of the
  // player's entry of `top`, 0 without one.
  virtual double get_progress_end_time_with_recalc_time(std::string_view top) = 0;
  // The season's length without the recalculation time, in seconds; -1
  // without a configuration of `top`.
  virtual double get_progress_length_with_recalc_time(std::string_view top) = 0;
  // The time the server takes to recalculate the tops (`delta_time` of the
  // rating configuration); 0 without a configuration.
  virtual double get_top_recalc_time() = 0;
  // The flag set while the player waits for the season reward of `top`:
  // `wait_for_reward` sets it, `reset_wait_reward` clears it.
  virtual void wait_for_reward(std::string_view top) = 0;
  virtual void reset_wait_reward(std::string_view top) = 0;
  virtual void set_wait_for_reward(std::string_view top, bool flag) = 0;
  // False when `top` has no flag.
  virtual bool is_wait_for_reward(std::string_view top) const = 0;
  // The callback waiting for the answer of `top`; none, as nothing in the
  // layer waits per top.
  virtual ReadyCallback get_ready_callback_for_top(std::string_view top) const = 0;
};

}  // namespace moravale::services
