// The simulated host's journal: every host call, log line and start-up value,
// one line each, in call order, as stable text. Tests and scenarios assert on
// it; the scenario runner prints it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace moravale::sim {

class Journal {
 public:
  void add(std::string line) { lines_.push_back(std::move(line)); }
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines that begin with `prefix`, in order.
  std::vector<std::string> with_prefix(std::string_view prefix) const;
  // True when some line equals `line`.
  bool contains(std::string_view line) const;
  void clear() { lines_.clear(); }

  // One line per entry, each ended by a newline.
  std::string text() const;
  // One JSON object per line: {"seq":N,"line":"..."}.
  std::string jsonl() const;

 private:
  std::vector<std::string> lines_;
};

}  // namespace moravale::sim
