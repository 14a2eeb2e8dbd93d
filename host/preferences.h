#pragma once

#include <string_view>

namespace moravale::host {

// `framework.preferences`: small values the host keeps on the device from
// one game start to the next, by section and key.
class Preferences {
 public:
  virtual ~Preferences() = default;
  // The whole number stored under (`section`, `key`); `default_value` when
  // nothing is stored there or what is stored is no number.
  virtual int get_int(std::string_view section, std::string_view key, int default_value) = 0;
  // Stores `value` under (`section`, `key`); it is still there at the next
  // game start.
  virtual void set_int(std::string_view section, std::string_view key, int value) = 0;
};

}  // namespace moravale::host
