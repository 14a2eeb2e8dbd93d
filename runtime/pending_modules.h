// Modules of the load order that other subsystems build and that are not
// built yet. Each loads, sets its global or module value, and, where the load
// order makes it a listener, takes its place on the hub with the callbacks
// the listener table gives it, doing nothing in them. Each later subsystem
// removes its entries from this one list as it lands.
#pragma once

#include <span>
#include <string_view>

#include "host/script/module_table.h"
#include "runtime/listener.h"

namespace moravale::runtime {

class Layer;

struct PendingModule {
  std::string_view module;
  // The global the module defines, or empty for a module that gives its value
  // to the module request.
  std::string_view global;
  Callbacks callbacks;
  // True when the module registers its object on the hub while loading.
  bool registers_itself = false;
};

std::span<const PendingModule> pending_modules();

void register_pending_modules(Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
