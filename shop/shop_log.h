// One log line of a shop module: its prefix and the message parts.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/layer.h"

namespace moravale::shop {

inline void log_line(core::Layer& layer, std::initializer_list<std::string_view> parts) {
  std::string line;
  for (std::string_view p : parts) line += p;
  layer.print(line);
}

}  // namespace moravale::shop
