#pragma once

#include <optional>
#include <string>

namespace moravale::host {

// The device record `g_device`.
class Device {
 public:
  virtual ~Device() = default;
  virtual std::string manufacturer() const = 0;
  virtual std::string model() const = 0;
  // Nothing when the platform does not report a GPU text.
  virtual std::optional<std::string> gpu() const = 0;
  // Nothing when the platform does not report its name as a text.
  virtual std::optional<std::string> platform_name() const = 0;
  virtual bool is_tablet() const = 0;
  virtual bool is_phone() const = 0;
  virtual bool is_hdpi() const = 0;
  // The large phone classes.
  virtual bool is_phone_6() const = 0;
  virtual bool is_phone_6plus() const = 0;
};

}  // namespace moravale::host
