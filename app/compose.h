// The composition root: the one place that knows every subsystem. It
// registers each folder's modules and the stand-ins, and gives the layer its
// start-up entry points. Nothing in the layer includes this; the host (here
// the simulated one) makes the layer with it.
#pragma once

#include <memory>

#include "core/layer.h"
#include "host/host.h"
#include "host/script/module_table.h"

namespace moravale::app {

// Every module of the layer: each folder's, in a fixed order, then the
// stand-ins of the subsystems not built yet.
void register_all(core::Layer& layer, script::ModuleTable& table);

// The layer's Composition: `register_all` and the start-up entry points.
std::unique_ptr<core::Startup> compose(core::Layer& layer, script::ModuleTable& table);

// A layer on `host`, composed of every subsystem.
inline std::unique_ptr<core::Layer> make_layer(host::Host& host) {
  return std::make_unique<core::Layer>(host, &compose);
}

}  // namespace moravale::app
