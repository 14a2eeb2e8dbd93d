#include "tutorial/register_modules.h"

#include <memory>

#include "core/layer.h"
#include "tutorial/kit_modules.h"
#include "tutorial/processor.h"
#include "tutorial/skip_button.h"
#include "tutorial/stage_list.h"
#include "tutorial/tool_hints.h"

namespace moravale::tutorial {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  // One button for the game; the module table keeps it.
  auto skip_button = std::make_shared<SkipButton>(layer);
  register_skip_button(layer, table, skip_button);
  table.register_module("mora_tutorial", [&layer, skip_button](script::ModuleLoad& load) {
    // The speech dialogs find the skip button's builder from the start.
    install_skip_button(skip_button, layer.globals());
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
