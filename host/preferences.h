#pragma once

#include <string>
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
  // The text stored under (`section`, `key`); `default_value` when nothing
  // is stored there or what is stored is no text.
  virtual std::string get_string(std::string_view section, std::string_view key,
                                 std::string_view default_value) = 0;
  virtual void set_string(std::string_view section, std::string_view key,
                          std::string_view value) = 0;
  // `commit_changes`: what was set is written to the device now.
  virtual void commit_changes() = 0;
};

}  // namespace moravale::host
