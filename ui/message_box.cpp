#include "ui/message_box.h"

namespace moravale::ui {

void register_message_box(runtime::Layer&, script::ModuleTable&) {}

}  // namespace moravale::ui
