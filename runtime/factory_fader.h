// The factory fader `factory_fader` of `game` (module `mora_factory_fader`,
// requested at start-up): the host asks it whether a tap on the factory
// fader is handled.
#pragma once

#include "core/services/client_objects.h"
#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

class FactoryFader final : public script::Object, public services::FactoryFader {
 public:
  std::string_view class_name() const override { return "mora_factory_fader"; }
  // `is_in_hole`: the tap fell into the fader's hole. No tap is handled here:
  // always false.
  bool on_click(bool is_in_hole) const override;
};

// Registers the module `mora_factory_fader`, whose value is the fader.
void register_factory_fader(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
