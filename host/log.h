#pragma once

#include <string_view>

namespace moravale::host {

// The host's log: the script `print` and the channels `devlog`, `errlog`
// and `vrblog`. One call is one log line.
class Log {
 public:
  virtual ~Log() = default;
  virtual void print(std::string_view line) = 0;
  virtual void devlog(std::string_view line) = 0;
  virtual void errlog(std::string_view line) = 0;
  virtual void vrblog(std::string_view line) = 0;
};

}  // namespace moravale::host
