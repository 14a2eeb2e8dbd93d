// The low-end device set: device names as "manufacturer model", exactly as the
// device record gives them (case and blanks count), or a manufacturer alone.
// Keep the list sorted by byte order; a test checks it.
#include <array>
#include <string_view>

#include "runtime/device_profile.h"

namespace moravale::runtime {
namespace {

constexpr std::array<std::string_view, 7> kLowDevices = {
    "Fly Fly",      "LENOVO S6000",         "NVIDIA kai",           "Sony SGP321",
    "asus ME302KL", "motorola umts_spyder", "samsung espresso10rf",
};

}  // namespace

std::span<const std::string_view> low_devices() { return kLowDevices; }

}  // namespace moravale::runtime
