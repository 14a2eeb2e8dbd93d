#include "tutorial/register_modules.h"

#include <memory>

#include "core/layer.h"
#include "tutorial/kit_modules.h"
#include "tutorial/processor.h"
#include "tutorial/stage_list.h"
#include "tutorial/tool_hints.h"

namespace moravale::tutorial {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("mora_tutorial", [&layer](script::ModuleLoad& load) {
    auto processor = layer.adopt(std::make_shared<Processor>(layer, game_stages()));
    const script::Value value{script::ObjectRef(processor)};
    load.env.set("get_tutorial",
                 script::Value(script::Function([value](script::Args) { return value; })));
    return value;
  });
  register_kit_modules(layer, table);
  register_tutorial_lib(layer, table);
}

}  // namespace moravale::tutorial
