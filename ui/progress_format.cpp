#include "ui/progress_format.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "host/script/value.h"

namespace moravale::ui {
namespace {

// Beyond this the whole-number part no longer fits the conversion.
constexpr double kLargest = 1e15;
constexpr double kWholeTolerance = 1e-9;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

struct Placeholder {
  std::string flags;
  std::string width;
  std::optional<std::string> precision;
  char conversion = 'd';
  std::size_t length = 0;  // characters from the "%" on
};

// The placeholder that starts at text[at] == '%', if it is one.
std::optional<Placeholder> placeholder_at(std::string_view text, std::size_t at) {
  Placeholder p;
  std::size_t i = at + 1;
  while (i < text.size() && (text[i] == '-' || text[i] == '+' || text[i] == '0') &&
         p.flags.size() < 3) {
    p.flags += text[i++];
  }
  while (i < text.size() && is_digit(text[i]) && p.width.size() < 3) p.width += text[i++];
  if (p.width.size() > 2) return std::nullopt;
  if (i < text.size() && text[i] == '.') {
    ++i;
    std::string precision;
    while (i < text.size() && is_digit(text[i]) && precision.size() < 3) precision += text[i++];
    if (precision.empty() || precision.size() > 2) return std::nullopt;
    p.precision = precision;
  }
  if (i >= text.size()) return std::nullopt;
  const char c = text[i];
  if (c != 'd' && c != 'i' && c != 'u' && c != 'f' && c != 'F' && c != 's') return std::nullopt;
  p.conversion = c;
  p.length = i + 1 - at;
  return p;
}

std::string format_one(const Placeholder& p, double value) {
  if (!std::isfinite(value)) value = 0;
  if (value > kLargest) value = kLargest;
  if (value < -kLargest) value = -kLargest;
  const bool left = p.flags.find('-') != std::string::npos;
  const bool plus = p.flags.find('+') != std::string::npos;
  const bool zeros = p.flags.find('0') != std::string::npos && !left && p.conversion != 's';

  std::string body;
  switch (p.conversion) {
    case 'd':
    case 'i':
    case 'u': {
      const double whole = std::trunc(value + (value < 0 ? -kWholeTolerance : kWholeTolerance));
      body = std::to_string(static_cast<long long>(whole));
      break;
    }
    case 'f':
    case 'F': {
      const int precision = p.precision ? std::stoi(*p.precision) : 6;
      char buffer[64];  // a sign, 16 digits, the point and 40 decimals
      std::snprintf(buffer, sizeof buffer, "%.*f", precision > 40 ? 40 : precision, value);
      body = buffer;
      break;
    }
    default:
      body = script::number_to_text(value);
      break;
  }
  if (plus && p.conversion != 's' && body[0] != '-') body.insert(body.begin(), '+');

  const std::size_t width = p.width.empty() ? 0 : std::stoul(p.width);
  if (body.size() >= width) return body;
  const std::size_t pad = width - body.size();
  if (left) return body + std::string(pad, ' ');
  if (zeros) {
    const std::size_t sign = (body[0] == '-' || body[0] == '+') ? 1 : 0;
    body.insert(sign, pad, '0');
    return body;
  }
  return std::string(pad, ' ') + body;
}

std::string format_text(const Placeholder& p, std::string_view value) {
  std::string body(value);
  const std::size_t width = p.width.empty() ? 0 : std::stoul(p.width);
  if (body.size() >= width) return body;
  const std::size_t pad = width - body.size();
  if (p.flags.find('-') != std::string::npos) return body + std::string(pad, ' ');
  return std::string(pad, ' ') + body;
}

template <class Fill>
std::string fill_first(std::string_view text, std::size_t extra, Fill fill) {
  std::string out;
  out.reserve(text.size() + extra);
  bool filled = false;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    if (i + 1 < text.size() && text[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    if (!filled) {
      if (std::optional<Placeholder> p = placeholder_at(text, i)) {
        out += fill(*p);
        filled = true;
        i += p->length;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

std::string format_progress_text(std::string_view text, std::string_view value) {
  return fill_first(text, value.size(),
                    [value](const Placeholder& p) { return format_text(p, value); });
}

std::string format_progress_text(std::string_view text, double value) {
  return fill_first(text, 8, [value](const Placeholder& p) { return format_one(p, value); });
}

}  // namespace moravale::ui
