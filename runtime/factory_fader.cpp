/*
 * Answers each tap with false and registers a module whose loader creates the fader, has the layer
 * adopt it and returns it as the module value.
 */
#include "runtime/factory_fader.h"

#include <memory>

#include "core/layer.h"

namespace moravale::runtime {

bool FactoryFader::on_click(bool /*is_in_hole*/) const { return false; }

void register_factory_fader(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("mora_factory_fader", [&layer](script::ModuleLoad&) {
    auto fader = layer.adopt(std::make_shared<FactoryFader>());
    return script::Value(script::ObjectRef(fader));
  });
}

}  // namespace moravale::runtime
