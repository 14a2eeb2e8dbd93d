#pragma once

#include <string>
#include <string_view>

namespace moravale::host {

// `framework.formats`: display formats of the player's locale.
class Formats {
 public:
  virtual ~Formats() = default;
  virtual std::string toupper(std::string_view text) = 0;
  // A countdown text of `seconds` ("01:02:03" style).
  virtual std::string format_time_as_flash(double seconds, bool flag1, bool flag2) = 0;
};

}  // namespace moravale::host
