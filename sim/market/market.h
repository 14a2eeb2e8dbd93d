// The simulated market service (`market` of `game.native`): the own market's
// slots, the other players' markets that `tolv_get_user_market_command`
// delivers, purchases answered ok or error a number of ticks later, offers
// placed, takings collected, slots bought, prices and the advert timer.
// Every call that changes something is journaled ("market.<call> ...").
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/market.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimClock;
class SimCommand;

class SimMarket final : public host::Market {
 public:
  // `run` runs a host call into the layer (an answer's callback).
  SimMarket(Journal& journal, HostConfig& config, const SimClock& clock,
            std::function<void(const std::function<void()>&)> run);

  int slot_count() override { return static_cast<int>(own_.size()); }
  script::TableRef get_slot_info(int index) override;
  bool is_slot_busy(int index) override;
  bool is_published_slot(int index) override;
  int get_friend_slot_count(std::string_view owner_id) override;
  script::TableRef get_friend_slot_info(std::string_view owner_id, int index) override;
  bool is_friend_slot_busy(std::string_view owner_id, int index) override;
  int start_slots_count() override { return market().start_slots_count; }
  double price_to_unlock() override { return market().price_to_unlock; }
  double count_friends_to_unlock() override { return market().count_friends_to_unlock; }
  double min_level() override { return market().min_level; }
  void try_to_add_slot(script::Function callback) override;
  void receive_reward_from_buyed_slot(int index) override;
  void buy_friend_slot(int index, std::string_view owner_id, script::Function on_ok,
                       script::Function on_error) override;
  void add_product_to_slot(int slot, double type_id, double quantity, double price, bool advertise,
                           bool flag) override;
  std::optional<double> price_in_coins(const script::TableRef& object_info) override;
  std::optional<double> max_price_in_coins(const script::TableRef& object_info) override;
  double max_deal_price_multiplier() override { return market().max_deal_price_multiplier; }
  double get_time_to_start_adv() override;
  double next_free_ad_time() override { return next_free_ad_time_; }
  double free_ad_interval() override { return market().free_ad_interval; }
  double life_interval() override { return market().life_interval; }
  double adv_price() override { return market().adv_price; }
  bool is_enought_gold_for_adv() override;
  void accelerate_adv_timer() override;
  bool is_advertising_slot(int slot) override;
  double get_adv_time(int slot) override;
  double get_adv_death_time(int slot) override;
  void advertise_slot(int slot, script::Function callback) override;
  void accelerate_adv_timer(int slot) override;
  bool is_cancel_available(int slot) override;
  void remove_product_from_slot(int slot, script::Function callback) override;
  bool is_enough_free_space_in_barn(int slot) override;
  double delete_slot_price() override { return market().delete_slot_price; }
  void save_slot_rewards(int slot) override;

  // Simulation side.
  // A completed fetch delivers the requested owners' markets.
  void on_command_answer(const SimCommand& command, bool ok);
  // Answers the purchases and collects due at `tick`.
  void advance(std::int64_t tick);
  bool busy() const { return !pending_.empty() || !collects_.empty(); }
  std::size_t pending_purchases() const { return pending_.size(); }
  // The server answers the latest purchase once more (a faulty server);
  // false when none was answered yet.
  bool answer_last_again(bool ok);
  // The own slots as they stand.
  std::vector<MarketSlotDecl>& own_slots() { return own_; }
  // Another player's market changes on the server (a friend puts up new
  // boxes): a later fetch or visit sees `slots`, and so does a copy
  // already fetched.
  void change_friend_market(const std::string& owner_id, std::vector<MarketSlotDecl> slots);
  // The other markets fetched so far.
  const std::map<std::string, std::vector<MarketSlotDecl>, std::less<>>& fetched() const {
    return fetched_;
  }

 private:
  struct Purchase {
    std::int64_t due;
    int index;
    std::string owner_id;
    bool ok;
    script::Function on_ok;
    script::Function on_error;
  };
  // A collect of a sold slot's takings, answered at `due`.
  struct Collect {
    std::int64_t due;
    int index;
  };
  MarketConfig& market() { return config_.market; }
  const MarketSlotDecl* own(int index) const;
  MarketSlotDecl* own_mut(int index);
  const MarketSlotDecl* friend_slot(std::string_view owner_id, int index) const;
  void answer(const Purchase& purchase);
  // The takings are the player's and the slot is free.
  void answer(const Collect& collect);
  double& gold() { return config_.rewards["gold"]; }
  // `get_server_time_sec` of the game-state facade.
  double server_time() const;

  Journal& journal_;
  HostConfig& config_;
  const SimClock& clock_;
  std::function<void(const std::function<void()>&)> run_;
  std::vector<MarketSlotDecl> own_;
  std::map<std::string, std::vector<MarketSlotDecl>, std::less<>> fetched_;
  double next_free_ad_time_;
  std::size_t answers_used_ = 0;
  std::vector<Purchase> pending_;
  std::vector<Collect> collects_;
  std::optional<Purchase> last_answered_;
};

// The record of a slot as the host gives it: a new table on every call;
// null when the slot has none.
script::TableRef slot_record_of(const MarketSlotDecl& slot);
bool slot_busy(const MarketSlotDecl& slot);

}  // namespace moravale::sim
