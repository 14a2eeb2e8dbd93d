/*
 * Turns the host's prize map into the wheel's sectors and finds the sector of a drawn slot. One
 * pass over the map sets the special prizes aside by name and queues the rest in visiting order.
 * The specials then go in at their fixed positions, and what stands past the last sector is cut
 * off.
 */
#include "shop/fortune_wheel_prizes.h"

#include <vector>

namespace moravale::shop {
namespace {

std::optional<std::string> text_of(const script::Value& v) {
  std::optional<std::string_view> s = v.as_string();
  return s ? std::optional<std::string>(std::string(*s)) : std::nullopt;
}

}  // namespace

WheelSectors build_wheel_sectors(const script::TableRef& prizes,
                                 const std::function<void(const std::string&)>& log) {
  std::vector<std::optional<WheelEntry>> order;
  std::optional<WheelEntry> coins, gold, free_spin, jackpot;
  if (prizes) {
    prizes->for_each([&](const script::Key& key, const script::Value& value) {
      const auto* slot = std::get_if<std::int64_t>(&key);
      script::TableRef pair = value.as_table();
      std::optional<std::string> name = pair ? text_of(pair->get(1)) : std::nullopt;
      std::optional<double> count = pair ? pair->get(2).as_number() : std::nullopt;
      if (!slot || !name || !count) {
        log("dropped a prize without slot, name or count");
        return;
      }
      WheelEntry entry{static_cast<double>(*slot), {*name, *count}};
      if (*name == kCoinsName) {
        // A second prize with the same special name replaces the earlier one without a log line.
        coins = entry;
      } else if (*name == kBucksName) {
        gold = entry;
      } else if (*name == kFreeSpinName) {
        free_spin = entry;
      } else if (*name == kJackpotName) {
        jackpot = entry;
      } else {
        order.push_back(entry);
      }
    });
  }
  // Each special prize goes in at its fixed sector and moves the rest up;
  // a missing one leaves its sector empty, and a short list is padded so
  // that every fixed sector stays where it belongs.
  auto insert_at = [&order](std::size_t sector, const std::optional<WheelEntry>& entry) {
    if (order.size() < sector - 1) order.resize(sector - 1);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(sector - 1), entry);
  };
  // The inserts must run in ascending order, because each one shifts what stands behind it. Were
  // gold put on sector 4 before coins went in at 1, gold would end on sector 5.
  insert_at(1, coins);
  insert_at(4, gold);
  insert_at(7, free_spin);
  if (jackpot) insert_at(10, jackpot);
  WheelSectors sectors;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i < sectors.size()) {
      sectors[i] = order[i];
    } else if (order[i]) {
      log("too many prizes: " + order[i]->prize.name + " dropped");
    }
  }
  return sectors;
}

std::optional<int> sector_of_slot(const WheelSectors& sectors, double slot) {
  // Exact comparison of doubles works here because the slots were cast from whole-number keys.
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    if (sectors[i] && sectors[i]->slot == slot) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace moravale::shop
