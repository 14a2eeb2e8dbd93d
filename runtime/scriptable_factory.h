// The script factory registry `scriptable_factory` (module
// `tolv_scriptable_factory`, loaded at start-up). When the host creates a
// native object that may have a script side, it asks
// `create_script_instance`; the registered factories answer in turn.
#pragma once

#include <memory>
#include <vector>

#include "core/services/registries.h"
#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// A factory of script objects for native objects.
class ScriptObjectFactory {
 public:
  virtual ~ScriptObjectFactory() = default;
  // The script object for `native_object`, or nil when this factory makes
  // none for it.
  virtual script::Value create_script_instance(const script::Value& native_object) = 0;
};

class ScriptableFactory final : public script::Object, public services::ScriptableFactory {
 public:
  std::string_view class_name() const override { return "scriptable_factory"; }

  // Appends the factory; a null one adds nothing.
  void add_factory(std::shared_ptr<ScriptObjectFactory> factory);
  // Called by the host: the first answer that is not nil, asking the
  // factories in registration order; nil when none answers.
  script::Value create_script_instance(const script::Value& native_object) override;

 private:
  std::vector<std::shared_ptr<ScriptObjectFactory>> objects_factories_;
};

// Registers the module `tolv_scriptable_factory`, which creates the registry
// under the global name `scriptable_factory`.
void register_scriptable_factory(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
