// One log line of a market module, from its parts: the module's prefix and
// the message.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/layer.h"

namespace moravale::market {

inline void log_line(core::Layer& layer, std::initializer_list<std::string_view> parts) {
  std::string line;
  for (std::string_view p : parts) line += p;
  layer.print(line);
}

}  // namespace moravale::market
