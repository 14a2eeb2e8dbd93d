/*
 * Validates a count of missing units and writes the matching id list. The count must pass the
 * first function before it reaches the second, which only asserts its limits.
 */
#include "core/missing_purchase.h"

#include <cassert>

#include "core/host_number.h"
#include "host/log.h"
#include "host/script/value.h"

namespace moravale::core {

std::optional<int> missing_units(host::Log& log, std::string_view prefix, double missing,
                                 double type_id) {
  if (const std::optional<std::int64_t> units =
          to_integer(missing, {1, kMaxMissingUnits}, Fraction::kRefuse)) {
    return static_cast<int>(*units);
  }
  std::string line(prefix);
  line += "purchase refused: ";
  script::append_number_text(line, missing);
  line += " missing of type ";
  script::append_number_text(line, type_id);
  log.print(line);
  return std::nullopt;
}

void append_unit_ids(std::string& ids, double type_id, int units) {
  assert(units >= 0 && units <= kMaxMissingUnits);
  std::string id;
  script::append_number_text(id, type_id);
  // Counts one separator per unit, so an empty list reserves one character too many: three units
  // of "12" reserve 9 and use 8.
  ids.reserve(ids.size() + static_cast<std::size_t>(units) * (id.size() + 1));
  for (int i = 0; i < units; ++i) {
    if (!ids.empty()) ids += ',';
    ids += id;
  }
}

}  // namespace moravale::core
