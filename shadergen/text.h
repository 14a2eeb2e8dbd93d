// Small text helpers of the generator.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace moravale::shadergen {

// Appends `value` in decimal.
inline void append_decimal(std::string& out, int value) {
  char digits[16];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  (void)ec;  // 16 characters hold every int
  out.append(digits, end);
}

// What write_texts leaves of `out` behind the texts written.
enum class Tail {
  cut,   // nothing: `out` ends with the last text
  keep,  // what `out` held there before, to be written over by a later call
};

// Writes `texts` into `out` from position `at` on (at most out.size()),
// sizing `out` once and copying each text straight in: a shader is put
// together from a dozen pieces, where one append per piece costs more than
// its bytes. Characters are overwritten, not cleared first, and with
// Tail::keep a longer `out` keeps its length, so that text written in two
// steps over a text of about the same length grows the string by nothing
// but the difference. Answers the position behind the last text. No text
// may lie in `out`.
inline std::size_t write_texts(std::string& out, std::size_t at,
                               std::initializer_list<std::string_view> texts,
                               Tail tail = Tail::cut) {
  std::size_t end = at;
  for (std::string_view text : texts) end += text.size();
  if (tail == Tail::cut || end > out.size()) out.resize(end);
  char* to = out.data() + at;
  for (std::string_view text : texts) {
    if (text.empty()) continue;
    std::memcpy(to, text.data(), text.size());
    to += text.size();
  }
  return end;
}

// Whether `a` and `b` hold the same characters. Inline and word by word: the
// units compare short texts (type names, component names) on every call,
// where a call into memcmp costs more than the comparison itself.
inline bool same_text(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  auto word = [](const char* at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  auto half_word = [](const char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  };
  if (n >= 8) {
    if (word(p) != word(q)) return false;
    for (std::size_t i = 8; i + 8 < n; i += 8) {
      if (word(p + i) != word(q + i)) return false;
    }
    return word(p + n - 8) == word(q + n - 8);  // the last word, overlapping
  }
  if (n >= 4) return half_word(p) == half_word(q) && half_word(p + n - 4) == half_word(q + n - 4);
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != q[i]) return false;
  }
  return true;
}

}  // namespace moravale::shadergen
