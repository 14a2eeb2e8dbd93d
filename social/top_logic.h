// `top_logic`, the data side of the seasonal tops: which tops the player
// takes part in and in which slot each stands, the top cache joined from the
// downloaded top file and the player's places from the server, the merged
// player record, the season times, and the season reward answers turned
// into reward dialogs, each answer once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/listener.h"
#include "core/services/top_ratings.h"
#include "host/ratings.h"
#include "host/script/module_table.h"
#include "host/script/table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

using services::RatingEntry;
using services::ReadyCallback;
using services::TopCache;
using services::TopCacheEntry;
using services::TopRow;
using services::UserRatingsInfo;

class TopLogic final : public core::Listener, public services::TopRatings {
 public:
  static constexpr std::size_t kMaxTopAmount = 3;
  static constexpr std::size_t kMaxUserAmount = 100;

  explicit TopLogic(core::Layer& layer);
  std::string_view class_name() const override { return "top_ratings_logic"; }
  core::Callbacks callbacks() const override { return {core::Callback::parse_server_response_end}; }

  // Exactly `kMaxTopAmount` names, "" for a slot without an active top; an
  // empty list when the player state holds no rating map.
  std::vector<std::string> get_active_top_names() override;
  // Answers `ready` from the cache at once, or when a fetch completes.
  // With a `context`, `ready` is called only while the context lives.
  void get_tops(const std::vector<std::string>& names, std::weak_ptr<const void> context,
                ReadyCallback ready) override;
  void get_tops(const std::vector<std::string>& names, ReadyCallback ready);
  void reset_cache() override;

  UserRatingsInfo get_user_ratings_info(std::string_view top) override;
  std::optional<RatingEntry> get_user_ratings_info_parsed(std::string_view top) override;
  std::shared_ptr<const host::RatingConfigEntry> get_top_from_config(std::string_view top) override;
  double get_progress_end_time(std::string_view top) override;
  double get_progress_length(std::string_view top) override;
  double get_progress_end_time_with_recalc_time(std::string_view top) override;
  double get_progress_length_with_recalc_time(std::string_view top) override;
  double get_top_recalc_time() override;
  double get_generate_top_time() const override { return timestamp_; }

  // The host's waiting-for-reward flags.
  void wait_for_reward(std::string_view top) override { set_wait_for_reward(top, true); }
  void reset_wait_reward(std::string_view top) override { set_wait_for_reward(top, false); }
  void set_wait_for_reward(std::string_view top, bool flag) override;
  bool is_wait_for_reward(std::string_view top) const override;
  // Nothing in the layer waits per top, so there is never a callback.
  ReadyCallback get_ready_callback_for_top(std::string_view /*top*/) const override { return {}; }

  void parse_server_response_end(const script::Value& state) override;

  const std::optional<TopCache>& cached_data() const { return cache_; }
  bool in_process() const { return in_process_; }
  double reward_dlg_counter() const { return reward_dlg_counter_; }

 private:
  struct Caller {
    bool has_context = false;
    std::weak_ptr<const void> context;
    ReadyCallback ready;
  };

  void get_tops_for(const std::vector<std::string>& names, Caller caller);
  bool need_reset_cache(const std::vector<std::string>& names);
  void call_ready_callback();
  void get_from_server(const std::string& joined);
  void get_top_users();
  void get_user_top_specific_data(const std::string& joined);
  void on_get_top_users_complete(const script::Value& body);
  void on_get_top_users_error();
  void on_get_user_top_specific_data_complete(const script::Value& data);
  void on_get_user_top_specific_data_error();
  void try_process_ready_callback();
  void process_reward_response(std::string_view kind, const script::TableRef& answer);
  TopCache& cache();
  void log(std::string_view line);

  core::Layer& layer_;
  host::Ratings& host_;
  std::optional<TopCache> cache_;
  std::optional<Caller> caller_;
  bool get_top_users_completed_ = false;
  bool get_user_top_specific_data_completed_ = false;
  bool in_process_ = false;
  std::vector<std::string> processed_reward_respons_ids_;
  double reward_dlg_counter_ = 0;
  std::map<std::string, bool, std::less<>> wait_for_rewards_;
  double timestamp_ = 0;
};

// Registers "top_ratings_logic", which defines the global `top_logic`.
void register_top_logic(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
