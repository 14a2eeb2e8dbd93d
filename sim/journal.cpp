#include "sim/journal.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace moravale::sim {

std::vector<std::string> Journal::with_prefix(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const auto& l : lines_) {
    if (std::string_view(l).starts_with(prefix)) out.push_back(l);
  }
  return out;
}

bool Journal::contains(std::string_view line) const {
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

std::string Journal::text() const {
  std::string out;
  for (const auto& l : lines_) {
    out += l;
    out += '\n';
  }
  return out;
}

std::string Journal::jsonl() const {
  std::string out;
  std::size_t seq = 0;
  for (const auto& l : lines_) {
    nlohmann::json j;
    j["seq"] = ++seq;
    j["line"] = l;
    out += j.dump();
    out += '\n';
  }
  return out;
}

}  // namespace moravale::sim
