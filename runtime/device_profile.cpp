/*
 * Matches a device's texts against fixed tables of performance, memory and workaround rows, and
 * turns a match into a log line. A row's conditions are tested by `matches`, and the first row
 * that holds wins, so the order of the rows is part of their meaning. A text the device does not
 * report counts as a match, which lets a device without a GPU text take GPU rows. The low-end
 * check is separate: it searches a sorted set of names.
 */
#include "runtime/device_profile.h"

#include <algorithm>

#include "host/script/value.h"

namespace moravale::runtime {
namespace {

using M = Match;
using F = DeviceField;

constexpr Condition c(F f, M m, std::string_view text, std::string_view followed_by = {}) {
  return Condition{f, m, text, followed_by};
}
// With a count of 0 there is nothing to test, so these conditions hold for any device. The last
// memory row uses this as its catch-all.
constexpr Conditions all() { return {}; }
// The second slot is only filler; `count` is 1, so `matches` never reads it.
constexpr Conditions all(Condition a) { return {{a, Condition{}}, 1}; }
constexpr Conditions all(Condition a, Condition b) { return {{a, b}, 2}; }

constexpr Condition manufacturer(std::string_view t) { return c(F::manufacturer, M::contains, t); }
constexpr Condition model(std::string_view t) { return c(F::model, M::contains, t); }
constexpr Condition model_begins(std::string_view t, std::string_view then = {}) {
  return c(F::model, M::begins_with, t, then);
}
constexpr Condition gpu(std::string_view t) { return c(F::gpu, M::contains, t); }

// Narrow rows must stand before wider ones: an Acer with "NVIDIA Tegra 3" stops at row 3 with
// scale 0.5, and behind row 4 it would lose that scale. Row 4 tests nothing but the GPU, so a
// device without a GPU text gets no further than that row. Moving or inserting a row also changes
// the numbers that are logged and that the tests expect.
constexpr DeviceRow kDeviceRows[] = {
    {.when = all(manufacturer("asus"), model("TF700T")), .scale = 1.0},
    {.when = all(manufacturer("motorola"), model("umts_spyder")), .use_565 = true},
    {.when = all(gpu("NVIDIA Tegra 3"), manufacturer("Acer")), .scale = 0.5, .use_565 = true},
    {.when = all(gpu("NVIDIA Tegra 3")), .use_565 = true},
    {.when = all(model_begins("iPad1,", kDigits)), .use_565 = true, .use_lowres_models = true},
    {.when = all(model_begins("iPod3,", kDigits)), .use_565 = true, .use_lowres_models = true},
    {.when = all(model_begins("iPod4,", kDigits)), .use_565 = true, .use_lowres_models = true},
    {.when = all(manufacturer("LGE"), model("LG-P705")),
     .use_565 = true,
     .use_lowres_models = true},
    // A back buffer 2048 pixels wide on a 2560-pixel screen.
    {.when = all(manufacturer("samsung"), model("manta")),
     .scale = 2048.0 / 2560.0,
     .use_565 = true},
    {.when = all(manufacturer("samsung"), model_begins("GT-I9100")),
     .use_565 = true,
     .use_2_targets = true},
    {.when = all(manufacturer("samsung"), model_begins("GT-P7510")),
     .use_565 = true,
     .use_lowres_models = true},
    {.when = all(manufacturer("samsung"), model("espresso10rf")),
     .use_565 = true,
     .use_2_targets = true,
     .use_lowres_models = true},
    {.when = all(gpu("VideoCore IV HW")), .use_565 = true, .use_lowres_models = true},
    {.when = all(manufacturer("LGE"), model("u0")),
     .use_565 = true,
     .use_2_targets = true,
     .use_lowres_models = true,
     .disable_blur = true,
     .disable_env_anim = true},
    {.when = all(c(F::platform_name, M::contains, "Desktop-qt")), .disable_env_anim = true},
};

constexpr MemoryRow mem(Conditions when, std::optional<double> minimum,
                        std::optional<double> maximum, std::optional<double> result) {
  return MemoryRow{when, minimum, maximum, result};
}
constexpr std::nullopt_t none = std::nullopt;

// The last row has no conditions, so a lookup here always finds a row and a row added after it
// would never be reached. The narrower "iPad2," row comes first: "iPad2,5" gives row 1 and
// "iPad2,1" row 2, both with a minimum of 128.
constexpr MemoryRow kMemoryRows[] = {
    mem(all(model_begins("iPad2,", "567")), 128, none, none),
    mem(all(model_begins("iPad2,", kDigits)), 128, none, none),
    mem(all(model_begins("iPad3,", kDigits)), 256, none, none),
    mem(all(model_begins("iPad4,", kDigits)), 256, none, none),
    mem(all(model_begins("iPod3,", kDigits)), none, 64, none),
    mem(all(model_begins("iPod4,", kDigits)), none, 64, none),
    mem(all(model_begins("iPad5,", kDigits)), 256, none, none),
    mem(all(model("Desktop")), 512, 1024, none),
    mem(all(model("TF700T"), gpu("NVIDIA Tegra 3")), none, 110, none),
    mem(all(model("MegaFon_SP"), gpu("VideoCore IV HW")), none, 40, none),
    mem(all(), none, none, 150),
};

// An unset value means the row says nothing about that setting, which differs from false; both
// rows set only `flush_data`. The second row compares the end of the text, so "NVIDIA Tegra"
// matches and "NVIDIA Tegra 4" does not.
constexpr WorkaroundRow kWorkaroundRows[] = {
    WorkaroundRow{all(gpu("NVIDIA Tegra 3")), std::nullopt, false, std::nullopt},
    WorkaroundRow{all(c(F::gpu, M::ends_with, "NVIDIA Tegra")), std::nullopt, false, std::nullopt},
};

// Gives the four fields one common type. Manufacturer and model are plain strings, so they are
// copied into `scratch`, and the returned pointer is valid only while `scratch` and the device
// both live. A value outside the enum gives null.
const std::optional<std::string>* field_of(const DeviceInfo& d, DeviceField f,
                                           std::optional<std::string>& scratch) {
  switch (f) {
    case DeviceField::manufacturer:
      scratch = d.manufacturer;
      return &scratch;
    case DeviceField::model:
      scratch = d.model;
      return &scratch;
    case DeviceField::gpu:
      return &d.gpu;
    case DeviceField::platform_name:
      return &d.platform_name;
  }
  return nullptr;
}

void add_entry(std::string& out, std::string_view name, const std::optional<double>& v) {
  if (!v) return;
  out += ' ';
  out += name;
  out += '=';
  out += script::number_to_text(*v);
}

// Only an unset value is left out; a false one is written as "=false".
void add_flag(std::string& out, std::string_view name, std::optional<bool> v) {
  if (!v) return;
  out += ' ';
  out += name;
  out += *v ? "=true" : "=false";
}

// Row numbers start at 1, so 0 stands for no match and gives "x no row" without a colon. Number 3
// gives "x row 3:", ready for the entries, each of which brings its own leading space.
std::string head(std::string_view label, std::size_t number) {
  std::string out(label);
  if (number == 0) return out + " no row";
  out += " row ";
  out += std::to_string(number);
  out += ':';
  return out;
}

}  // namespace

DeviceInfo DeviceInfo::from(const host::Device& device) {
  // The values are assigned by position, so their order must follow the member order of
  // `DeviceInfo`.
  return DeviceInfo{device.manufacturer(), device.model(), device.gpu(), device.platform_name()};
}

bool matches(const Condition& cond, const DeviceInfo& device) {
  std::optional<std::string> scratch;
  const std::optional<std::string>* field = field_of(device, cond.field, scratch);
  // A missing text counts as met, not as failed. An empty text that is present is still compared.
  if (field == nullptr || !field->has_value()) return true;
  const std::string_view text = **field;
  switch (cond.match) {
    case Match::contains:
      return text.find(cond.text) != std::string_view::npos;
    case Match::ends_with:
      return text.ends_with(cond.text);
    // `followed_by` matters only for this kind of match. For "iPad1," with the digits, "iPad1,1"
    // passes because the character at index 6 is a digit. "iPad1," alone fails the size test,
    // which also keeps the index inside the text.
    case Match::begins_with:
      if (!text.starts_with(cond.text)) return false;
      if (cond.followed_by.empty()) return true;
      return text.size() > cond.text.size() &&
             cond.followed_by.find(text[cond.text.size()]) != std::string_view::npos;
  }
  return false;
}

// Stops at the first condition that fails; only the first `count` slots are looked at.
bool matches(const Conditions& conds, const DeviceInfo& device) {
  for (std::size_t i = 0; i < conds.count; ++i) {
    if (!matches(conds.list[i], device)) return false;
  }
  return true;
}

// The tables have static storage, so the spans, and the row pointers that `first_match` takes from
// them, stay valid for the whole run.
std::span<const DeviceRow> device_rows() { return kDeviceRows; }
std::span<const MemoryRow> memory_rows() { return kMemoryRows; }
std::span<const WorkaroundRow> workaround_rows() { return kWorkaroundRows; }

std::string describe(std::string_view label, const RowMatch<DeviceRow>& m) {
  std::string out = head(label, m.number);
  if (!m.row) return out;
  const DeviceRow& r = *m.row;
  add_entry(out, "scale", r.scale);
  // The flags of a device row are plain bools with no unset state, so false is turned into an
  // unset value and only flags that are on appear in the line.
  auto flag = [&](std::string_view n, bool v) {
    add_flag(out, n, v ? std::optional(true) : std::nullopt);
  };
  flag("use_565", r.use_565);
  flag("use_2_targets", r.use_2_targets);
  flag("use_lowres_models", r.use_lowres_models);
  flag("disable_blur", r.disable_blur);
  flag("disable_env_anim", r.disable_env_anim);
  return out;
}

std::string describe(std::string_view label, const RowMatch<MemoryRow>& m) {
  std::string out = head(label, m.number);
  if (!m.row) return out;
  add_entry(out, "minimum", m.row->minimum);
  add_entry(out, "maximum", m.row->maximum);
  add_entry(out, "result", m.row->result);
  return out;
}

// Here the flags are optional, so an explicit false is shown: the first workaround row ends in
// "row 1: flush_data=false".
std::string describe(std::string_view label, const RowMatch<WorkaroundRow>& m) {
  std::string out = head(label, m.number);
  if (!m.row) return out;
  add_flag(out, "pot_rt", m.row->pot_rt);
  add_flag(out, "flush_data", m.row->flush_data);
  add_flag(out, "flush_tex_data", m.row->flush_tex_data);
  return out;
}

// Tries the full name, such as "LENOVO S6000", and then the manufacturer alone, which covers all
// of that maker's models. Binary search gives right answers only while the set is sorted in the
// byte order of `string_view`.
bool is_low_device(const DeviceInfo& device) {
  const auto set = low_devices();
  const std::string full = device.manufacturer + " " + device.model;
  return std::binary_search(set.begin(), set.end(), std::string_view(full)) ||
         std::binary_search(set.begin(), set.end(), std::string_view(device.manufacturer));
}

}  // namespace moravale::runtime
