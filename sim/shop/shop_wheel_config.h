// What the simulated host is set up with for the fortune wheel (the section
// `host.shop.fortune_wheel`) and the reward display's flights.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

// One prize of the wheel record: its name and count (either may be
// missing, as a faulty record may have it).
struct WheelPrize {
  std::optional<std::string> name;
  std::optional<double> count;
};

struct ShopWheelConfig {
  // Whether the promotions object has a wheel record at all.
  bool present = false;
  // The prize map by slot index.
  std::map<double, WheelPrize> prizes;
  // The price of the next spin {currency, amount}; what a spin costs again
  // after a free spin was used.
  std::string currency = "gold";
  double amount = -3;
  std::string paid_currency = "gold";
  double paid_amount = -3;
  // The drawn slot (negative: server data missing) and the pending flag.
  double prize_slot_id = 0;
  bool ready = false;
  // Jackpot stars collected; nothing: no such counter.
  std::optional<double> stars = 0;
  // The jackpot record: its reward pairs and whether it was won; no
  // record when `jackpot` is false.
  bool jackpot = false;
  script::Value jackpot_items;
  bool jackpot_won = false;
  // The slots the generate command draws, in order; past the list the
  // drawn slot stays as it is.
  std::vector<double> draws;
  // Ticks from the drop-down sector being set to the wheel's stop.
  int spin_ticks = 3;
};

}  // namespace moravale::sim
