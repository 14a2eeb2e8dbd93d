/*
 * Answers requests for players' records from the configuration, either inside the call or once
 * advance reaches the due tick. Each answer fills the cache before it runs the callback.
 */
#include "sim/market/player_info.h"

#include "sim/due.h"
#include "sim/sim_host.h"

namespace moravale::sim {

script::TableRef SimPlayerInfoManager::get_player_info(std::string_view user_id,
                                                       script::Function callback) {
  journal_.add_parts("player_info_manager.get_player_info ", user_id);
  // Read before any answer, so a first request with 0 ticks returns null even though its callback
  // has already run.
  script::TableRef cached = cached_player_info(user_id);
  // A player without a configured record gets no answer, and the callback is dropped.
  if (!config_.market.player_infos.contains(std::string(user_id))) return cached;
  Request r{clock_.tick() + config_.market.player_info_ticks, std::string(user_id),
            std::move(callback)};
  if (config_.market.player_info_ticks == 0) {
    answer(r);
    return cached;
  }
  pending_.push_back(std::move(r));
  return cached;
}

script::TableRef SimPlayerInfoManager::cached_player_info(std::string_view user_id) {
  auto it = cache_.find(user_id);
  return it == cache_.end() ? nullptr : it->second;
}

void SimPlayerInfoManager::answer(const Request& r) {
  // Looked up again, since the configuration may have changed during the wait.
  auto it = config_.market.player_infos.find(r.user_id);
  if (it == config_.market.player_infos.end()) return;
  script::TableRef record = it->second.as_table();
  cache_[r.user_id] = record;
  journal_.add("player_info_manager answers " + r.user_id);
  if (r.callback) run_([&] { r.callback(std::span<const script::Value>(&it->second, 1)); });
}

void SimPlayerInfoManager::advance(std::int64_t tick) {
  if (pending_.empty()) return;
  for (const Request& r : take_due(pending_, tick)) answer(r);
}

}  // namespace moravale::sim
