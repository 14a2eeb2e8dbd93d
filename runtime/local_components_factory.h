// The development factory `local_components_factory` (module
// `local_components_factory`, loaded at start-up after the factory
// registry, with which it registers itself while loading). It answers the
// host's request for the native object "local_components_factory" with
// itself, and hands native objects to its component builders.
#pragma once

#include <memory>
#include <vector>

#include "host/script/module_table.h"
#include "host/script/value.h"
#include "runtime/scriptable_factory.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// Builds development components for a native object.
class ComponentBuilder {
 public:
  virtual ~ComponentBuilder() = default;
  virtual void build_components_for_object(const script::Value& native_object,
                                           const script::Value& base_component) = 0;
};

class LocalComponentsFactory final : public script::Object,
                                     public ScriptObjectFactory,
                                     public std::enable_shared_from_this<LocalComponentsFactory> {
 public:
  std::string_view class_name() const override { return "local_components_factory"; }

  // This factory itself when `native_object` is the text
  // "local_components_factory"; nil for anything else.
  script::Value create_script_instance(const script::Value& native_object) override;
  // Appends a builder; a null one adds nothing.
  void add_component_builder(std::shared_ptr<ComponentBuilder> builder);
  // Calls every builder, in registration order.
  void build_components_for_object(const script::Value& native_object,
                                   const script::Value& base_component);

 private:
  std::vector<std::shared_ptr<ComponentBuilder>> components_builders_;
};

// Registers the module `local_components_factory`: the factory under its
// global name, registered with `scriptable_factory` (logged and left out
// when the registry does not exist).
void register_local_components_factory(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
