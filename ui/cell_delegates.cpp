#include "ui/cell_delegates.h"

namespace moravale::ui {

void register_cell_delegates(runtime::Layer&, script::ModuleTable&) {}

}  // namespace moravale::ui
