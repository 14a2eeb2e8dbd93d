#include "social/register_modules.h"

#include "social/top_logic.h"

namespace moravale::social {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  register_top_logic(layer, table);
}

}  // namespace moravale::social
