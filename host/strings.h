#pragma once

#include <string>
#include <string_view>

namespace moravale::host {

// The host's localised string table (`framework.strings`).
class Strings {
 public:
  virtual ~Strings() = default;
  // The localised text of `key` (keys begin with "*"), or `default_text`
  // when the table has none.
  virtual std::string load(std::string_view key, std::string_view default_text) = 0;
};

}  // namespace moravale::host
