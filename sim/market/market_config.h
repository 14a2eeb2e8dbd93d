// What the simulated host is set up with for the market and the storage
// dialogs: the own market's slots, the other players' markets the server
// holds, how purchases are answered, prices, the advert timers, the barn and
// the silo, the event manager and the player info service.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

// One market slot as the server holds it.
struct MarketSlotDecl {
  // -1: the slot holds nothing.
  double product_id = -1;
  double count = 0;
  double price = 0;
  // Holds an offer (any slot with a product does unless set false).
  std::optional<bool> busy;
  // The offer is in the newspaper.
  bool published = false;
  bool is_buyed = false;
  std::string buyer_id;
  // A record given as written instead of the fields above (bad input);
  // nil: none. The slot is then busy unless `busy` says otherwise.
  script::Value record;
  // The host gives no record for the slot.
  bool no_record = false;
  // The storage department the goods return to ("" : none in the record).
  std::string shed_department;
  // The offer's advert waits for publication (a published one is
  // advertised too), and the server time at which a published advert ends.
  bool advertising = false;
  double adv_death_time = 0;
};

struct MarketConfig {
  std::vector<MarketSlotDecl> slots;
  // The markets of other players, by owner id, as the fetch delivers them.
  std::map<std::string, std::vector<MarketSlotDecl>> friend_markets;
  int start_slots_count = 3;
  double price_to_unlock = 20;
  double count_friends_to_unlock = 5;
  double min_level = 1;
  // `user_market_max_user_amount`; nothing: the host has no market
  // configuration.
  std::optional<double> window = 54;
  // How `buy_friend_slot` answers: the answers in order ("ok" or "error"),
  // then "ok"; each after `buy_ticks` ticks.
  std::vector<std::string> buy_answers;
  int buy_ticks = 1;
  // Ticks until the server answers the collect of a sold slot's takings
  // (0: inside the call): until then the slot stays sold and busy.
  int collect_ticks = 1;
  // Unit prices in coins and highest unit prices by type name; a value that
  // is no number is the host's broken answer.
  std::map<std::string, script::Value> coin_prices;
  std::map<std::string, double> max_prices;
  double max_deal_price_multiplier = 1.5;
  // Seconds from the start until the next free advert (0 or less: free now).
  double time_to_free_ad = 0;
  double free_ad_interval = 3600;
  double life_interval = 86400;
  double adv_price = -5;
  // The gold price of withdrawing an offer.
  double delete_slot_price = 2;

  // The barn and the silo: stored counts by type name (a value that is no
  // number is the host's broken answer), capacities, and whether the host
  // gives the lists of goods held.
  std::map<std::string, script::Value> barn;
  std::map<std::string, script::Value> silo;
  double barn_capacity = 100;
  double silo_capacity = 100;
  bool barn_list = true;
  bool silo_list = true;
  // Storage departments' capacities (`get_barn_capacity_by_shed_department`).
  std::map<std::string, double> department_capacity;
  // Whether the event manager exists, and the type names its events take
  // out of the stock tables.
  bool event_manager = false;
  std::set<std::string> disabled_by_event;

  // The player info service's records by user id, answered after
  // `player_info_ticks` ticks (0: at once); ids it lacks answer nothing.
  std::map<std::string, script::Value> player_infos;
  int player_info_ticks = 1;
};

}  // namespace moravale::sim
