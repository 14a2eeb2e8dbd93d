/*
 * Loading the module hands one registry to the layer and publishes it as a global; each request
 * from the host then walks the added factories from the front until one gives an instance.
 */
#include "runtime/scriptable_factory.h"

#include <utility>

#include "core/layer.h"

namespace moravale::runtime {

void ScriptableFactory::add_factory(std::shared_ptr<ScriptObjectFactory> factory) {
  // Null is dropped here because the loop below calls each entry without a check.
  if (factory) objects_factories_.push_back(std::move(factory));
}

script::Value ScriptableFactory::create_script_instance(const script::Value& native_object) {
  // Indexed: a factory may register another while it answers.
  for (std::size_t i = 0; i < objects_factories_.size(); ++i) {
    // This copy keeps the factory alive through its own call, even if that call grows the vector.
    const std::shared_ptr<ScriptObjectFactory> factory = objects_factories_[i];
    script::Value instance = factory->create_script_instance(native_object);
    if (!instance.is_nil()) return instance;
  }
  return script::Value();
}

void register_scriptable_factory(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("tolv_scriptable_factory", [&layer](script::ModuleLoad& load) {
    auto registry = layer.adopt(std::make_shared<ScriptableFactory>());
    load.env.set("scriptable_factory", script::Value(script::ObjectRef(registry)));
    return script::Value();
  });
}

}  // namespace moravale::runtime
