// What start-up leaves for the host to read: the render view, shader
// exclusions and fog after `init` and `vedurira_zirizev`, the device class
// the layer's modules lay themselves out by, and the records of the host's
// memory and graphics-workaround hooks.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace moravale::core {

// The render settings `view` that the host reads; absent fields are unset.
struct RenderView {
  std::optional<bool> double_buffer_disable;
  std::optional<double> double_buffer_scale;
  std::optional<bool> double_buffer_565;
  std::optional<bool> double_buffer_2_targets;
};

// `exclude_shaders`: shaders the host leaves out.
struct ExcludeShaders {
  std::vector<std::string_view> vertex;
};

struct FogSetting {
  std::array<double, 4> color;  // red, green, blue, alpha in 0..1
  double near;
  double far;
};

// The start-up values the host reads after `init` and `vedurira_zirizev`.
struct StartupValues {
  RenderView view;
  bool load_lowres_models = false;
  std::optional<ExcludeShaders> exclude_shaders;
  // One per room: the farm (room 0), then the ranch (room 1).
  std::vector<FogSetting> room_fog_settings;
  std::optional<FogSetting> fog_settings;
};

// The device class `init` decides once; modules lay themselves out by it.
struct DeviceClass {
  bool is_tablet = false;
  bool low_device = false;
};

// The host's memory limit record for `calc_resources_memory_limit`: the
// warning flag is read, the three limits (bytes) are written.
struct MemoryLimit {
  bool memory_warning = false;
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::optional<double> result;
};

enum class Workaround { pot_rt, flush_data, flush_tex_data };
std::string_view workaround_name(Workaround w);

// `override_graphics_workarounds`: workaround names with their values, in
// the order pot_rt, flush_data, flush_tex_data.
using WorkaroundOverrides = std::vector<std::pair<Workaround, bool>>;

}  // namespace moravale::core
