// What the simulated host is set up with for the daily gift, the chests and
// the rating prompt: the daily-gift configuration and info (cycle lengths
// and one entry per day), whether the reward display converts simple
// rewards, and the chest service's prices.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

struct DailyGiftDay {
  std::optional<std::string> type;
  std::optional<double> amount;
};

struct DailyGiftRecord {
  // As the record holds them: any value (nil when absent).
  script::Value cycle_lenght;
  script::Value microcycle_lenght;
  // Day 1 first.
  std::vector<DailyGiftDay> days;
};

struct GiftHostConfig {
  std::optional<DailyGiftRecord> daily_gift;
  std::optional<DailyGiftRecord> daily_gift_info;
  // The chest service's prices by chest id (as text); absent: no service.
  std::optional<std::map<std::string, script::Value>> chest_costs;
};

}  // namespace moravale::sim
