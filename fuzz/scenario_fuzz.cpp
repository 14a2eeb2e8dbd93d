// libFuzzer entry point over the scenario parser: any bytes as a scenario
// file's text. It checks what the parser promises: no crash and no other
// exception than ScenarioError; an error's message holds no control
// character; a position lies inside the text.
// Built only with MORAVALE_FUZZ=ON and clang (scripts/fuzz-scenario).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sim/scenario.h"

namespace {

bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
  });
}

// The position names a byte of the text, or the end just after it.
bool inside(std::string_view text, const moravale::sim::TextPosition& position) {
  const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  if (position.line < 1 || position.line > lines || position.column < 1) return false;
  std::size_t start = 0;
  for (int line = 1; line < position.line; ++line) start = text.find('\n', start) + 1;
  const std::size_t end = std::min(text.find('\n', start), text.size());
  return static_cast<std::size_t>(position.column) <= end - start + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    moravale::sim::parse_scenario(text);
  } catch (const moravale::sim::ScenarioError& e) {
    if (has_control_character(e.what())) __builtin_trap();
    if (e.position() && !inside(text, *e.position())) __builtin_trap();
  }
  return 0;
}
