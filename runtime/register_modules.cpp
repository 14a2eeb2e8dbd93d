#include "runtime/register_modules.h"

#include "runtime/layer.h"
#include "runtime/pending_modules.h"
#include "ui/register_modules.h"

namespace moravale::runtime {

void register_modules(Layer& layer, script::ModuleTable& table) {
  table.register_module("mora_game_controller", [&layer](script::ModuleLoad&) {
    layer.create_game_controller();
    return script::Value();
  });
}

void register_all_modules(Layer& layer, script::ModuleTable& table) {
  register_modules(layer, table);
  ui::register_modules(layer, table);
  register_pending_modules(layer, table);
}

}  // namespace moravale::runtime
