// The device profile of start-up: the low-end device set and the first-match
// lookup tables (device performance, memory and graphics-workaround rows)
// whose conditions test the device record's texts.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/startup_values.h"
#include "host/device.h"

namespace moravale::runtime {

using core::Workaround;

// The device record's texts, read once from the host.
struct DeviceInfo {
  std::string manufacturer;
  std::string model;
  std::optional<std::string> gpu;
  std::optional<std::string> platform_name;

  static DeviceInfo from(const host::Device& device);
};

enum class DeviceField { manufacturer, model, gpu, platform_name };
enum class Match { contains, begins_with, ends_with };

// A text pattern tested against one device field, case-sensitive. With
// `followed_by`, one of those characters must follow the matched start.
struct Condition {
  DeviceField field;
  Match match;
  std::string_view text;
  std::string_view followed_by = {};
};

inline constexpr std::string_view kDigits = "0123456789";

// Up to two conditions; all must hold. A condition on a field the device
// record lacks (or holds as no text) is skipped and counts as met.
struct Conditions {
  std::array<Condition, 2> list = {};
  std::size_t count = 0;
};

bool matches(const Condition& c, const DeviceInfo& device);
bool matches(const Conditions& c, const DeviceInfo& device);

struct DeviceRow {
  Conditions when = {};
  std::optional<double> scale = std::nullopt;
  bool use_565 = false;
  bool use_2_targets = false;
  bool use_lowres_models = false;
  bool disable_blur = false;
  bool disable_env_anim = false;
};

struct MemoryRow {
  Conditions when = {};
  std::optional<double> minimum;  // megabytes
  std::optional<double> maximum;
  std::optional<double> result;
};

struct WorkaroundRow {
  Conditions when = {};
  std::optional<bool> pot_rt;
  std::optional<bool> flush_data;
  std::optional<bool> flush_tex_data;
};

std::span<const DeviceRow> device_rows();
std::span<const MemoryRow> memory_rows();
std::span<const WorkaroundRow> workaround_rows();

// The first row whose conditions all hold, with its 1-based number.
template <class Row>
struct RowMatch {
  const Row* row = nullptr;
  std::size_t number = 0;
};

template <class Row>
RowMatch<Row> first_match(std::span<const Row> rows, const DeviceInfo& device) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (matches(rows[i].when, device)) return {&rows[i], i + 1};
  }
  return {};
}

// The row and its entries as one log line under `label`, e.g.
// "device performance configuration row 3: scale=0.5 use_565=true".
std::string describe(std::string_view label, const RowMatch<DeviceRow>& m);
std::string describe(std::string_view label, const RowMatch<MemoryRow>& m);
std::string describe(std::string_view label, const RowMatch<WorkaroundRow>& m);

// True for a known low-end device: the full name ("manufacturer model") or the
// manufacturer alone is in the low-end set. Exact comparison.
bool is_low_device(const DeviceInfo& device);

// The low-end device set, sorted (the data lives in low_devices.cpp).
std::span<const std::string_view> low_devices();

}  // namespace moravale::runtime
