#include "quests/register_modules.h"

namespace moravale::quests {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  (void)layer;
  (void)table;
}

}  // namespace moravale::quests
