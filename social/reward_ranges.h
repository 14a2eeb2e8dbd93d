// Reward range entries as the ratings dialogs hand them to each other: the
// season reward panel writes them into the rewards list's environment as
// script lists, and the list reads them back into structs once.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "host/ratings.h"
#include "host/script/value.h"

namespace moravale::social {

// A bound the entry lacks: inside no place group and no range.
inline constexpr double kNoBound = std::numeric_limits<double>::quiet_NaN();

// The most of one type a season reward pays; an amount of a type must be a
// whole number from 1 to it.
inline constexpr std::int64_t kMaxSeasonReward = 1'000'000'000;

// The list {min_value, max_value, type_name, min_quantity}, in order.
script::Value ranges_to_value(const std::vector<host::RewardRange>& ranges);

// The entries of a script list, in order; an entry that is no object or has
// no text `type_name` is left out, a missing bound is `kNoBound` and a
// missing amount 0. `skipped` counts what was left out.
std::vector<host::RewardRange> ranges_from_value(const script::Value& list, int* skipped = nullptr);

// Whether `place` lies in first..last, both inclusive.
inline bool within(double place, double first, double last) {
  return first <= place && place <= last;
}

}  // namespace moravale::social
