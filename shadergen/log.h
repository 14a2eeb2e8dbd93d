// The host's two logs as the generator writes to them.
#pragma once

#include <initializer_list>
#include <string_view>

namespace moravale::shadergen {

enum class LogChannel {
  devlog,  // the debug log
  errlog,  // the error log
};

class Log {
 public:
  virtual ~Log() = default;
  // One log entry of one or more values, in the order given; the values are
  // only valid during the call.
  virtual void write(LogChannel channel, std::initializer_list<std::string_view> values) = 0;

  void devlog(std::initializer_list<std::string_view> values) { write(LogChannel::devlog, values); }
  void errlog(std::initializer_list<std::string_view> values) { write(LogChannel::errlog, values); }
};

}  // namespace moravale::shadergen
