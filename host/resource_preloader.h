#pragma once

namespace moravale::host {

// `framework.resource_preloader`: the host's own preloading service (a host
// may have none).
class ResourcePreloader {
 public:
  virtual ~ResourcePreloader() = default;
  // Starts the host's initial preload; it goes on by itself.
  virtual void initial_preload() = 0;
};

}  // namespace moravale::host
