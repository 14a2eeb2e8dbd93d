#pragma once

// A host log that keeps its lines, for tests of code that takes a host::Log
// without a whole simulated host.

#include <string>
#include <string_view>
#include <vector>

#include "host/log.h"

namespace moravale::testing {

// Keeps the lines of every channel, the channel name first for all but print.
class RecordingLog : public host::Log {
 public:
  void print(std::string_view line) override { lines.emplace_back(line); }
  void devlog(std::string_view line) override { lines.push_back("devlog:" + std::string(line)); }
  void errlog(std::string_view line) override { lines.push_back("errlog:" + std::string(line)); }
  void vrblog(std::string_view line) override { lines.push_back("vrblog:" + std::string(line)); }

  std::vector<std::string> lines;
};

}  // namespace moravale::testing
