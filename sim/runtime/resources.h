// The simulated resource manager and the host's preloading service. Every
// name is a managed 3D model unless the configuration gives it another type
// (`resource_types`) or lists it as missing (`missing_resources`).
#pragma once

#include <memory>
#include <string>

#include "host/resource_preloader.h"
#include "host/resources_mgr.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimResourcesMgr final : public host::ResourcesMgr {
 public:
  SimResourcesMgr(Journal& journal, const HostConfig& config)
      : journal_(journal), config_(config) {}
  // A touch journals "resource.touch <name>".
  std::shared_ptr<host::ManagedResource> get_managed_resource(std::string_view name) override;

 private:
  Journal& journal_;
  const HostConfig& config_;
};

class SimResourcePreloader final : public host::ResourcePreloader {
 public:
  explicit SimResourcePreloader(Journal& journal) : journal_(journal) {}
  // Journals "resource_preloader.initial_preload".
  void initial_preload() override { journal_.add("resource_preloader.initial_preload"); }

 private:
  Journal& journal_;
};

}  // namespace moravale::sim
