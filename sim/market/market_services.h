// The simulated market services (`Host::market_services`): the market, the
// barn and silo, the market analytics and the player info service, and the
// game-state, dialogs and framework calls that only the market dialogs
// make: the server responses an answer brought, travelling between fields,
// opening a market board, the market configuration, the host game model's
// money and the thousands separator. Calls that change something or show
// something are journaled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/market.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/market/market.h"
#include "sim/market/market_storage.h"
#include "sim/market/player_info.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimClock;
class SimUi;

class SimMarketStatistics final : public host::MarketStatistics {
 public:
  explicit SimMarketStatistics(Journal& journal) : journal_(journal) {}
  void send_statistics_connection_error(std::string_view request) override;
  void send_statistics(std::string_view category, std::string_view event,
                       std::string_view type_name, std::string_view count,
                       std::string_view price) override;
  void send_statistics_ext(std::string_view category, std::string_view event,
                           std::string_view type_name, std::string_view count,
                           std::string_view price, std::string_view level) override;

 private:
  Journal& journal_;
};

class SimMarketServices final : public host::MarketServices, public SimCommandServer {
 public:
  SimMarketServices(Journal& journal, HostConfig& config, const SimClock& clock, SimUi& ui);

  host::Market& market() override { return market_; }
  host::Storage& storage() override { return storage_; }
  host::MarketStatistics& statistics() override { return statistics_; }
  host::PlayerInfoManager& player_info_manager() override { return player_info_; }
  double get_gold() override { return config_.rewards["gold"]; }
  script::TableRef get_responses() override { return responses_; }
  // The player's own field, or `user_id`'s, becomes the field shown.
  void back_home() override;
  void visit_friend(std::string_view user_id) override;
  void show_market_dialog(std::string_view user_id) override { open_board(user_id, false); }
  void show_invite_friends_dialog(std::string_view source) override;
  void show_unavailable_tooltip(const host::Point& point, double kind, bool flag) override;
  script::TableRef get_market_config() override;
  double game_coins() override { return config_.rewards["coins"]; }
  double game_gold() override { return config_.rewards["gold"]; }
  std::string format_thousands_separator(double number) override;
  // The object info whose `type_id` it is, with its `type_name`.
  script::TableRef get_object_info_by_type_id(double type_id) override;

  // Simulation side.
  // The host opens the market board of `user_id`, from a newspaper ad when
  // `from_newspaper`.
  void open_board(std::string_view user_id, bool from_newspaper);
  // The responses of the latest server answer, as `get_responses` gives them.
  void set_responses(script::TableRef responses) { responses_ = std::move(responses); }
  // Delivers the answers due at `tick`.
  void advance(std::int64_t tick);
  // Whether any answer waits; a tick with none needs no `advance`.
  bool busy() const { return market_.busy() || player_info_.busy(); }
  // A completed fetch delivers the markets it asked for.
  void on_command_answer(const SimCommand& command, bool ok) override {
    market_.on_command_answer(command, ok);
  }
  SimMarket& sim_market() { return market_; }
  SimPlayerInfoManager& sim_player_info() { return player_info_; }

 private:
  Journal& journal_;
  HostConfig& config_;
  SimUi& ui_;
  SimMarket market_;
  SimStorage storage_;
  SimMarketStatistics statistics_;
  SimPlayerInfoManager player_info_;
  script::TableRef responses_;
};

}  // namespace moravale::sim
