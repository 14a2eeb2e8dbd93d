// What the tutorial benchmarks share: the shipped scenario files and the
// journal line that starts a stage run.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace moravale::bench {

// The text of a shipped scenario; empty when the file is missing.
inline std::string read_scenario(const std::string& name) {
  std::ifstream in(std::string(MORAVALE_SCENARIOS_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline constexpr std::string_view kRunStart = "print [tutorial-debug] start tutorial stage: ";

// The list position a run's start line names; 0 for another line.
inline int run_of(std::string_view line) {
  if (!line.starts_with(kRunStart)) return 0;
  return std::atoi(std::string(line.substr(kRunStart.size())).c_str());
}

}  // namespace moravale::bench
