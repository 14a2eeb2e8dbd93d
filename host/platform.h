#pragma once

#include <optional>
#include <string>

namespace moravale::host {

// The platform record `g_platform`.
class Platform {
 public:
  virtual ~Platform() = default;
  // "android", "ios" or "wstore"; anything else is the desktop build.
  virtual std::string name() const = 0;
  // The iOS build's HD flag; nothing when the platform does not set it.
  virtual std::optional<bool> hd_build() const = 0;
};

}  // namespace moravale::host
