#pragma once

// The shared rule of every purchase of missing items for gold: the server
// command names the item's type id once per missing unit, so only a whole
// number of units from 1 to kMaxMissingUnits is bought. The count is checked
// before any list is built or any dialog opened; anything else is refused
// with one log line and nothing is bought.

#include <optional>
#include <string>
#include <string_view>

namespace moravale::host {
class Log;
}  // namespace moravale::host

namespace moravale::core {

// The most units of one item type a single purchase buys.
inline constexpr int kMaxMissingUnits = 1000;

// The units to buy when `missing` of type `type_id` lack: a whole number from
// 1 to kMaxMissingUnits, or nothing after the log line "<prefix>purchase
// refused: <missing> missing of type <type_id>".
std::optional<int> missing_units(host::Log& log, std::string_view prefix, double missing,
                                 double type_id);

// Appends `type_id` once per unit to the comma-separated id list `ids`.
void append_unit_ids(std::string& ids, double type_id, int units);

}  // namespace moravale::core
