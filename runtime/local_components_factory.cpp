/*
 * Publishes one factory that finds itself by name and passes native objects on to a growing list
 * of builders.
 */
#include "runtime/local_components_factory.h"

#include <utility>

#include "core/layer.h"

namespace moravale::runtime {

script::Value LocalComponentsFactory::create_script_instance(const script::Value& native_object) {
  // A value that is no text compares unequal here and so also gets nil.
  if (native_object.as_string() != "local_components_factory") return script::Value();
  return script::Value(
      script::ObjectRef(std::static_pointer_cast<script::Object>(shared_from_this())));
}

void LocalComponentsFactory::add_component_builder(std::shared_ptr<ComponentBuilder> builder) {
  if (builder) components_builders_.push_back(std::move(builder));
}

void LocalComponentsFactory::build_components_for_object(const script::Value& native_object,
                                                         const script::Value& base_component) {
  for (std::size_t i = 0; i < components_builders_.size(); ++i) {
    // The index and the copied pointer let a builder append another one during its call: the
    // running builder stays alive, and the new one is still reached in this pass.
    const std::shared_ptr<ComponentBuilder> builder = components_builders_[i];
    builder->build_components_for_object(native_object, base_component);
  }
}

void register_local_components_factory(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("local_components_factory", [&layer](script::ModuleLoad& load) {
    // make_shared matters: create_script_instance calls shared_from_this, which throws on an
    // object no shared_ptr owns.
    auto factory = layer.adopt(std::make_shared<LocalComponentsFactory>());
    load.env.set(
        "local_components_factory",
        script::Value(script::ObjectRef(std::static_pointer_cast<script::Object>(factory))));
    // The registry has to be loaded first, as kLoadOrder arranges.
    if (auto registry = layer.global_object<ScriptableFactory>("scriptable_factory")) {
      registry->add_factory(factory);
    } else {
      layer.print("[local_components_factory] no scriptable_factory to register with");
    }
    return script::Value();
  });
}

}  // namespace moravale::runtime
