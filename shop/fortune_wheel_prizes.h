// The fortune wheel's prize table: twelve sectors, coins on sector 1, gold
// on 4, the free spin on 7, the jackpot on 10, and the ordinary prizes
// (object type names) on the others by ascending slot index.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/script/table.h"

namespace moravale::shop {

inline constexpr int kWheelSectionsCount = 12;
inline constexpr int kMaxStarCount = 3;
inline constexpr std::string_view kCoinsName = "coins";
inline constexpr std::string_view kBucksName = "gold";
inline constexpr std::string_view kFreeSpinName = "fortune_free_spin";
inline constexpr std::string_view kJackpotName = "fortune_jack_pot";

struct WheelPrize {
  std::string name;
  double count = 0;
};

// One sector's entry: the server's slot index and its prize.
struct WheelEntry {
  double slot = 0;
  WheelPrize prize;
};

// Sector n (from 1) is index n - 1, as the wheel control counts sectors.
using WheelSectors = std::array<std::optional<WheelEntry>, kWheelSectionsCount>;

// Builds the table from the host's prize map (slot index to {name,
// count}). Pairs without a name or a count, and prizes past the twelfth
// sector, are dropped with a line to `log`. A missing coins, gold or
// free-spin prize leaves its fixed sector empty; without a jackpot the
// ordinary prizes also take sector 10.
WheelSectors build_wheel_sectors(const script::TableRef& prizes,
                                 const std::function<void(const std::string&)>& log);

// The sector index (from 0) whose entry carries `slot`; nothing when none.
std::optional<int> sector_of_slot(const WheelSectors& sectors, double slot);

}  // namespace moravale::shop
