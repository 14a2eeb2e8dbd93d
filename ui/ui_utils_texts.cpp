// `ui_utils` texts: localised look-ups with a fallback to the key, remaining
// time in days, hours, minutes and seconds, store prices with the currency
// symbol placed for the player's language, the money check before a
// purchase, and the plain text-file reader.
//
// Price texts hold UTF-8 symbols ("€", "₽", "R$"); they are handled as byte
// sequences, which is safe because no UTF-8 sequence contains the bytes of
// another character.
#include <cassert>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "host/host.h"
#include "host/script/value.h"
#include "ui/ui_utils.h"

namespace moravale::ui {
namespace {

constexpr double kDay = 86400;
constexpr double kHour = 3600;
constexpr double kMinute = 60;
constexpr double kDefaultDaysThreshold = 2;

constexpr std::string_view kEuro = "€";
constexpr std::string_view kDollar = "$";
constexpr std::string_view kRuble = "₽";
constexpr std::string_view kReal = "R$";
constexpr std::string_view kRealCode = "BRL";

// Store currency codes and the symbols they become, in replacement order.
struct CurrencyCode {
  std::string_view code;
  std::string_view symbol;
};
constexpr CurrencyCode kCurrencyCodes[] = {{"EUR", kEuro}, {"USD", kDollar}, {"RUB", kRuble}};
// The symbols in the order that decides which one counts when a text holds
// several.
constexpr std::string_view kSymbols[] = {kEuro, kDollar, kRuble};

// The script world's whitespace class: the C locale's spaces.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The first of the known symbols that `text` contains, or "".
std::string_view first_symbol(std::string_view text) {
  for (std::string_view symbol : kSymbols) {
    if (contains(text, symbol)) return symbol;
  }
  return {};
}

// The languages that write a currency symbol in front of the amount.
bool writes_symbol_in_front(std::string_view language) {
  return language == "de" || language == "en";
}

// `text` with every occurrence of `part` replaced by `with`, left to right,
// without searching the inserted text again.
std::string replace_all(std::string_view text, std::string_view part, std::string_view with) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, pos)) {
    out.append(text, pos, at - pos).append(with);
    pos = at + part.size();
  }
  out.append(text, pos);
  return out;
}

// `text` with every occurrence of `part` removed together with the runs of
// whitespace directly before and after it: what replacing the matches of
// `add_spaces_pattern(part)` by "" gives. Matches are found left to right and
// do not overlap, so whitespace that a match took after one occurrence is not
// taken again before the next. `part` does not begin with whitespace (it is a
// currency symbol or code), so each match starts at the whitespace run in
// front of the next occurrence.
std::string remove_with_spaces(std::string_view text, std::string_view part) {
  assert(!part.empty() && !is_space(part.front()));
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, pos)) {
    std::size_t kept_end = at;
    while (kept_end > pos && is_space(text[kept_end - 1])) --kept_end;
    out.append(text, pos, kept_end - pos);
    pos = at + part.size();
    while (pos < text.size() && is_space(text[pos])) ++pos;
  }
  out.append(text, pos);
  return out;
}

// A count followed by a blank and its label ("2 m").
void append_count(std::string& text, double count, std::string_view label) {
  text.append(script::number_to_text(count)).append(" ").append(label);
}

// The time-unit labels, loaded each time a time text is built.
struct TimeLabels {
  std::string day;
  std::string hour;
  std::string minute;
  std::string second;
};

TimeLabels load_time_labels(host::Strings& strings) {
  return {strings.load("*TimerDay", "d"), strings.load("*TimerHour", "h"),
          strings.load("*TimerMin", "m"), strings.load("*TimerSec", "s")};
}

// A time split into days (only when above `days_above` seconds), hours,
// minutes and seconds.
struct TimeUnits {
  double days = 0;
  double hours = 0;
  double minutes = 0;
  double seconds = 0;
};

TimeUnits split_time(double time, double days_above) {
  TimeUnits units;
  double rest = time;
  if (time > days_above) {
    const TimePart days = get_time_part(time, kDay);
    units.days = days.count;
    rest = days.rest;
  }
  const TimePart hours = get_time_part(rest, kHour);
  const TimePart minutes = get_time_part(hours.rest, kMinute);
  units.hours = hours.count;
  units.minutes = minutes.count;
  units.seconds = minutes.rest;
  return units;
}

// The player's language code at the moment of the call; "" when the host
// gives no language controller.
std::string current_language(core::Layer& layer) {
  auto controller = layer.host().cclasses().new_language_controller();
  if (!controller) {
    layer.print("[ui_utils] no language controller");
    return {};
  }
  return controller->get_current_language_code_name();
}

}  // namespace

TimePart get_time_part(double time, double unit) {
  // A unit that is not positive cannot split anything.
  if (!(unit > 0) || !(time > unit)) return {0, time};
  // The floored remainder, as the script world's `%` computes it.
  const double remainder = time - std::floor(time / unit) * unit;
  const double count = (time - remainder) / unit;
  if (count == 0) return {0, time};
  return {count, time - count * unit};
}

bool file_exists(const std::string& path) {
  std::ifstream file(path);
  return file.is_open();
}

std::string UiUtils::tr_ru(std::string_view key) {
  host::Strings& strings = layer_.host().framework().strings();
  if (strings.load(key, "").empty()) return std::string(key);
  return strings.load(key, "alternative");
}

std::string UiUtils::str_time(std::optional<double> seconds, bool show_zero,
                              std::optional<double> days_threshold) {
  const double time = seconds.value_or(0);
  const TimeUnits t = split_time(time, days_threshold.value_or(kDefaultDaysThreshold) * kDay);
  const TimeLabels labels = load_time_labels(layer_.host().framework().strings());
  std::string text;
  if (t.days > 0) {
    append_count(text, t.days, labels.day);
    text.append(" ");
  }
  if (t.hours > 0) {
    append_count(text, t.hours, labels.hour);
    text.append(" ");
  }
  if (t.days > 0) return text;
  if (t.minutes > 0) {
    append_count(text, t.minutes, labels.minute);
    text.append(" ");
  }
  if (t.hours == 0 && (t.seconds > 0 || show_zero)) append_count(text, t.seconds, labels.second);
  return text;
}

std::string UiUtils::str_time_def(std::optional<double> seconds) {
  return str_time(seconds, false, 1);
}

std::string UiUtils::str_time_simple(std::optional<double> seconds) {
  const TimeUnits t = split_time(seconds.value_or(0), kDay);
  const TimeLabels labels = load_time_labels(layer_.host().framework().strings());
  // Exactly one of four forms: D H M, H M S, M S or S.
  std::string text;
  if (t.days > 0) {
    append_count(text, t.days, labels.day);
    text.append(" ");
  }
  if (t.days > 0 || t.hours > 0) {
    append_count(text, t.hours, labels.hour);
    text.append(" ");
  }
  if (t.days > 0 || t.hours > 0 || t.minutes > 0) {
    append_count(text, t.minutes, labels.minute);
    if (t.days > 0) return text;
    text.append(" ");
  }
  append_count(text, t.seconds, labels.second);
  return text;
}

std::string UiUtils::check_walid_money_sumbol(std::string_view price) {
  const std::string_view symbol = first_symbol(price);
  if (symbol.empty()) return std::string(price);
  layer_.print("current price of items " + std::string(price));
  const std::string language = current_language(layer_);
  if (!writes_symbol_in_front(language) && symbol != kDollar) return std::string(price);
  return std::string(symbol) + replace_all(price, symbol, "");
}

std::string UiUtils::adjust_price_string(std::string_view price) {
  std::string text(price);
  for (const CurrencyCode& c : kCurrencyCodes) text = replace_all(text, c.code, c.symbol);
  if (const std::string_view symbol = first_symbol(text); !symbol.empty()) {
    layer_.print("current price of items " + text);
    const std::string language = current_language(layer_);
    const bool in_front =
        symbol == kDollar || (symbol == kEuro && writes_symbol_in_front(language));
    text = in_front ? std::string(symbol) + remove_with_spaces(text, symbol)
                    : remove_with_spaces(text, symbol) + std::string(symbol);
  }
  if (contains(text, kRealCode)) {
    layer_.print("current price of items " + text);
    text = std::string(kReal) + remove_with_spaces(text, kRealCode);
  }
  return text;
}

std::string UiUtils::add_spaces_pattern(std::string_view text) {
  // The magic characters of the script world's patterns, escaped with "%".
  constexpr std::string_view kMagic = "^$()%.[]*+-?";
  std::string pattern = "%s*";
  for (char c : text) {
    if (kMagic.find(c) != std::string_view::npos) pattern.push_back('%');
    pattern.push_back(c);
  }
  pattern.append("%s*");
  return pattern;
}

bool UiUtils::check_enough_money(double price, std::string_view currency) {
  auto& fw = layer_.host().framework();
  const double held = fw.country_view().get_value_reward(currency == "coins" ? "coins" : "gold");
  if (held < price) {
    fw.dialogs().show_not_enought_gold_dialog(price);
    return false;
  }
  return true;
}

std::string UiUtils::read_file(const std::string& path) {
  std::string text;
  for (const std::string& line : lines_from(path)) text.append("\n").append(line);
  return text;
}

std::vector<std::string> UiUtils::lines_from(const std::string& path) {
  if (!file_exists(path)) {
    layer_.print("file " + path + " doesn't exists");
    return {};
  }
  std::vector<std::string> read;
  std::ifstream file(path, std::ios::binary);
  for (std::string line; std::getline(file, line);) read.push_back(std::move(line));
  lines = read;
  return read;
}

}  // namespace moravale::ui
