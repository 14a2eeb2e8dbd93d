/*
 * Prepares the game for the device it runs on: it classifies the device, picks the texture
 * compression, applies the matching row of a device table to the start-up values and registers the
 * platform's model bundle. init() runs these steps in a fixed order, because a bundle name is
 * built from the game type, compression and low-resolution flag that earlier steps store. The two
 * hooks at the end do not use those stored values: each matches the device again, against its own
 * table, and turns the row it finds into overrides or limits.
 */
#include "runtime/startup.h"

#include <string>

#include "core/layer.h"
#include "host/script/value.h"
#include "runtime/device_profile.h"

namespace moravale::runtime {
namespace {

constexpr double kMegabyte = 1048576.0;
constexpr double kMemoryWarningFactor = 0.75;

constexpr std::string_view kExcludedVertexShaders[] = {
    "big_oak_obstacle_shader.vert",
    "big_spruce_obstacle_shader.vert",
    "small_oak_obstacle_shader.vert",
    "small_spruce_obstacle_shader.vert",
};

}  // namespace

InitModule::InitModule(core::Layer& layer) : layer_(layer), host_(layer.host()) {}

void InitModule::print(std::initializer_list<std::string_view> fields) { layer_.print(fields); }
void InitModule::print(std::string_view line) { layer_.print(line); }

void InitModule::init() {
  // The string extensions come first, so every later module has them.
  layer_.load_script("string_extensions.lua");

  layer_.create_game();
  core::StartupValues& startup = layer_.startup_values();
  // Clears the layer's values through the reference. The profile writes most fields only when a
  // row asks for them, so without this reset an old setting would stay.
  startup = core::StartupValues{};

  const DeviceInfo device = DeviceInfo::from(host_.device());
  const bool is_tablet = host_.device().is_tablet();
  print({"INIT", "manufacturer", device.manufacturer, "model", device.model, "gpu",
         device.gpu ? std::string_view(*device.gpu) : std::string_view("nil")});

  // Must be stored before apply_device_profile, which reads it both to disable blur on a matched
  // row and to pick the fallback when no row matches.
  low_device_ = runtime::is_low_device(device);
  layer_.set_device_class({is_tablet, low_device_});
  if (low_device_) {
    host_.video_settings().disable_fog();
    host_.video_settings().disable_3d_shop();
    print({"INIT", "this is low device"});
  } else {
    print({"INIT", "this is hi device"});
  }

  startup.load_lowres_models = false;
  compression_ = host_.framework().get_best_supported_compression();
  host_.framework().models_mgr().set_compression_variant(compression_);

  // Has to come before any bundle config is built: it may set load_lowres_models, and a name built
  // earlier would lack "_low".
  apply_device_profile(device);

  game_type_ = host_.framework().game_type();
  // Only stored on the game; register_bundles hands the framework the models bundle alone.
  layer_.game().ranch_models_bundle = bundle_config("ranch_bundle", "");
  host_.framework().models_mgr().set_compression_variant(compression_);
  register_bundles();
}

void InitModule::apply_device_profile(const DeviceInfo& device) {
  const auto found = first_match(device_rows(), device);
  print(describe("device performance configuration", found));
  const std::string platform = host_.platform().name();
  if (found.row != nullptr) {
    const DeviceRow& row = *found.row;
    // Either condition is enough, so a low device loses the double buffer even when its row does
    // not ask for that.
    if (row.disable_blur || low_device_) {
      print("disable blur cause is low device");
      layer_.startup_values().view.double_buffer_disable = true;
    }
    // Copied even when the row has no scale, which leaves the setting empty. The flags around it
    // are written only when they are true.
    layer_.startup_values().view.double_buffer_scale = row.scale;
    if (row.use_565) layer_.startup_values().view.double_buffer_565 = true;
    if (row.use_2_targets) layer_.startup_values().view.double_buffer_2_targets = true;
    if (row.use_lowres_models) {
      host_.framework().models_mgr().set_lowres_models(true);
      layer_.startup_values().load_lowres_models = true;
    }
    if (row.disable_env_anim) {
      layer_.startup_values().exclude_shaders = core::ExcludeShaders{
          {std::begin(kExcludedVertexShaders), std::end(kExcludedVertexShaders)}};
    }
  } else if ((platform == "android" || platform == "wstore") && low_device_) {
    // Reached only without a matching row; a matched row alone decides about the models. A low iOS
    // device without a row keeps the full models and its double buffer.
    print("use low level models cause this is low device");
    layer_.startup_values().view.double_buffer_disable = true;
    host_.framework().models_mgr().set_lowres_models(true);
    layer_.startup_values().load_lowres_models = true;
  }
}

std::string InitModule::bundle_name(std::string_view base, std::string_view suffix,
                                    std::string_view revision) const {
  std::string name(base);
  if (!suffix.empty()) {
    name += '_';
    name += suffix;
  }
  name += '.';
  name += game_type_;
  name += '.';
  name += revision;
  if (!compression_.empty()) {
    name += '.';
    name += compression_;
  }
  if (layer_.startup_values().load_lowres_models) name += "_low";
  return name;
}

core::BundleConfig InitModule::bundle_config(std::string_view base, std::string_view suffix) const {
  // With game type "G", version "57" and compression "C", "ranch_bundle" gives the URL
  // bundles/ranch_bundle.G.57.C.zip and the file ranch_bundle.G.57.C.G.1.C. A suffix or "_low"
  // likewise appears twice in the file name.
  const std::string first = bundle_name(base, suffix, host_.remote_resources_version());
  // The stored file name repeats the pattern on top of the first name, with
  // revision 1; bundles already on devices carry this name.
  return core::BundleConfig{"bundles/" + first + ".zip", bundle_name(first, suffix, "1"),
                            host::kel::external_bundle_type::game_resources};
}

void InitModule::register_bundles() {
  const std::string platform = host_.platform().name();
  std::optional<core::BundleConfig> models;
  if (platform == "android" || platform == "wstore") {
    models = bundle_config("models_bundle", "");
  } else if (platform == "ios") {
    if (layer_.startup_values().load_lowres_models) {
      // An unknown build type counts as HD. This affects only the message, not the bundle.
      if (host_.platform().hd_build().value_or(true)) print("Low_res models on HD!");
      models = bundle_config("models_bundle", "");
    } else {
      models = bundle_config("models_bundle", "ios");
    }
  }
  if (!models) return;
  print("add bundle models");
  host_.framework().add_external_bundle(models->url, models->file, models->type);
}

core::WorkaroundOverrides InitModule::override_graphics_workarounds() {
  const auto found = first_match(workaround_rows(), DeviceInfo::from(host_.device()));
  print(describe("override_graphics_workarounds", found));
  core::WorkaroundOverrides result;
  if (found.row == nullptr) return result;
  const std::pair<Workaround, std::optional<bool>> values[] = {
      {Workaround::pot_rt, found.row->pot_rt},
      {Workaround::flush_data, found.row->flush_data},
      {Workaround::flush_tex_data, found.row->flush_tex_data},
  };
  for (const auto& [name, value] : values) {
    // Unset and false differ: an unset value makes no override, while false is passed on as one.
    if (!value) continue;
    result.emplace_back(name, *value);
    print("override workaround " + std::string(workaround_name(name)));
  }
  return result;
}

void InitModule::calc_resources_memory_limit(core::MemoryLimit& config) {
  const auto found = first_match(memory_rows(), DeviceInfo::from(host_.device()));
  if (!memory_logged_) {
    memory_logged_ = true;
    print(describe("memory", found));
  }
  if (found.row == nullptr) return;
  const MemoryRow& row = *found.row;
  // A row minimum of 128 gives 134217728 bytes, or 100663296 under a memory warning. The maximum
  // is not reduced, and a value the row lacks leaves the field as the caller passed it.
  if (row.minimum) {
    config.minimum =
        *row.minimum * kMegabyte * (config.memory_warning ? kMemoryWarningFactor : 1.0);
  }
  if (row.maximum) config.maximum = *row.maximum * kMegabyte;
  if (row.result) config.result = *row.result * kMegabyte;
}

}  // namespace moravale::runtime
