#pragma once

// Checked conversion of a host number (a server record, a counter, a day, a
// price) to an integer. A host number is outside input: it may be NaN,
// infinite, 1e300 or 2.5 where a count is meant, and casting such a double to
// an integer is undefined. Every host number that becomes an integer goes
// through here: finite, whole where a count is meant, within the caller's
// range, else the caller's fallback or a refusal, with one log line.

#include <cassert>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace moravale::host {
class Log;
}  // namespace moravale::host

namespace moravale::core {

// The integers a host number may stand for, both ends included.
struct NumberRange {
  std::int64_t min;
  std::int64_t max;
};

// Every value of `int`, and its values from 0: the ranges of a host number
// that the layer keeps as an `int` with no narrower bound of its own.
inline constexpr NumberRange kIntRange{std::numeric_limits<int>::min(),
                                       std::numeric_limits<int>::max()};
inline constexpr NumberRange kCountRange{0, std::numeric_limits<int>::max()};

// What a fraction in the host number means.
enum class Fraction {
  // A count or an id: 2.5 items is no count, the number is refused.
  kRefuse,
  // A day, a time or an amount shown: the whole part counts (toward zero).
  kTruncate,
};

// A host number as the caller reads it: the module prefix of its log line
// ("[ui_fortune_wheel] "), the field it came from ("stars"), where it must lie
// and what a fraction means.
struct HostNumber {
  std::string_view prefix;
  std::string_view name;
  NumberRange range;
  Fraction fraction = Fraction::kRefuse;
};

// The integer `value` stands for, or nothing when it is not finite, has a
// fraction where `fraction` refuses one, or lies outside `range`. No log line.
std::optional<std::int64_t> to_integer(double value, NumberRange range, Fraction fraction);

// The log line of a number that `to_integer` refused: "<prefix><name> <value>
// is no whole number from <min> to <max>" followed by ", taking <fallback>"
// or ", refused".
void log_refused_number(host::Log& log, double value, const HostNumber& number,
                        std::optional<std::int64_t> fallback);

// The integer `value` stands for as `number` states it, or nothing after one
// log line. The range must fit T.
template <std::integral T = int>
std::optional<T> checked_integer(host::Log& log, double value, const HostNumber& number) {
  assert(number.range.min <= number.range.max);
  assert(std::in_range<T>(number.range.min) && std::in_range<T>(number.range.max));
  if (const std::optional<std::int64_t> v = to_integer(value, number.range, number.fraction)) {
    return static_cast<T>(*v);
  }
  log_refused_number(log, value, number, std::nullopt);
  return std::nullopt;
}

// The same, with the caller's fallback in place of a refused number (logged).
template <std::integral T>
T checked_integer_or(host::Log& log, double value, const HostNumber& number, T fallback) {
  assert(number.range.min <= number.range.max);
  assert(std::in_range<T>(number.range.min) && std::in_range<T>(number.range.max));
  if (const std::optional<std::int64_t> v = to_integer(value, number.range, number.fraction)) {
    return static_cast<T>(*v);
  }
  log_refused_number(log, value, number, static_cast<std::int64_t>(fallback));
  return fallback;
}

}  // namespace moravale::core
