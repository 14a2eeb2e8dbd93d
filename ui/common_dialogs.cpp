#include "ui/common_dialogs.h"

namespace moravale::ui {

void register_common_dialogs(runtime::Layer&, script::ModuleTable&) {}

}  // namespace moravale::ui
