#pragma once

#include <memory>
#include <string_view>

#include "host/enums.h"

namespace moravale::host {

// A resource the host's resource manager keeps by name.
class ManagedResource {
 public:
  virtual ~ManagedResource() = default;
  virtual kel::kel_resource_type type() const = 0;
  // Marks the resource as in use, so that the host loads it now.
  virtual void touch() = 0;
};

// `framework.resources_mgr`: the host's named resources.
class ResourcesMgr {
 public:
  virtual ~ResourcesMgr() = default;
  // The managed resource called `name`; null when the host has none.
  virtual std::shared_ptr<ManagedResource> get_managed_resource(std::string_view name) = 0;
};

}  // namespace moravale::host
