#pragma once

#include <string_view>

namespace moravale::host {

// The host's 3D model manager (`framework.models_mgr`).
class ModelsMgr {
 public:
  virtual ~ModelsMgr() = default;
  // Selects which compressed variant of textures the manager loads.
  virtual void set_compression_variant(std::string_view name) = 0;
  // With true, the manager loads the low-resolution models from now on.
  virtual void set_lowres_models(bool on) = 0;
  // Loads the model `name`; with `now` true at once, not in the background.
  virtual void preload_model(std::string_view name, bool now) = 0;
};

}  // namespace moravale::host
