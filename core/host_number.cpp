/*
 * Converts a double to an int64 through successive refusals and builds the log text for a refused
 * one. The conversion itself logs nothing, so callers pair the two functions.
 */
#include "core/host_number.h"

#include <cmath>
#include <string>

#include "host/log.h"
#include "host/script/value.h"

namespace moravale::core {

std::optional<std::int64_t> to_integer(double value, NumberRange range, Fraction fraction) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::trunc(value);
  if (fraction == Fraction::kRefuse && whole != value) return std::nullopt;
  // [-2^63, 2^63) is exactly the doubles an int64 holds once truncated.
  if (!(whole >= -0x1p63 && whole < 0x1p63)) return std::nullopt;
  const auto n = static_cast<std::int64_t>(whole);
  // The bounds are compared as integers, after the cast, because a double cannot hold every int64:
  // a max of 2^63 - 1 would round up to 2^63. Since truncation came earlier, 10.5 under kTruncate
  // fits a range ending at 10.
  if (n < range.min || n > range.max) return std::nullopt;
  return n;
}

void log_refused_number(host::Log& log, double value, const HostNumber& number,
                        std::optional<std::int64_t> fallback) {
  std::string line(number.prefix);
  line += number.name;
  line += ' ';
  script::append_number_text(line, value);
  line +=
      number.fraction == Fraction::kRefuse ? " is no whole number from " : " is no number from ";
  line += std::to_string(number.range.min);
  line += " to ";
  line += std::to_string(number.range.max);
  if (fallback) {
    line += ", taking ";
    line += std::to_string(*fallback);
  } else {
    line += ", refused";
  }
  log.print(line);
}

}  // namespace moravale::core
