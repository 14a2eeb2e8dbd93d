// The start-up module `init`: device class and profile, texture compression,
// the platform's model bundles, and the host hooks that read the device
// profile (graphics workarounds, memory limits).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/game.h"
#include "core/startup_values.h"
#include "host/host.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

struct DeviceInfo;

class InitModule {
 public:
  explicit InitModule(core::Layer& layer);

  // Loads the string extensions, makes the registry, decides the device
  // class and profile and registers the model bundles.
  void init();
  core::WorkaroundOverrides override_graphics_workarounds();
  void calc_resources_memory_limit(core::MemoryLimit& config);

 private:
  void print(std::initializer_list<std::string_view> fields);
  void print(std::string_view line);
  // A bundle name: base, "_" suffix, ".", game type, ".", revision, then
  // "." compression when there is one and "_low" with low-resolution models.
  std::string bundle_name(std::string_view base, std::string_view suffix,
                          std::string_view revision) const;
  core::BundleConfig bundle_config(std::string_view base, std::string_view suffix) const;
  void apply_device_profile(const DeviceInfo& device);
  void register_bundles();

  core::Layer& layer_;
  host::Host& host_;
  std::string game_type_;
  std::string compression_;
  bool low_device_ = false;
  bool memory_logged_ = false;
};

}  // namespace moravale::runtime
