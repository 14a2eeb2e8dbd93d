// Small text helpers of the generator.
#pragma once

#include <charconv>
#include <string>

namespace moravale::shadergen {

// Appends `value` in decimal.
inline void append_decimal(std::string& out, int value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 16 characters hold every int
  out.append(digits, end);
}

}  // namespace moravale::shadergen
