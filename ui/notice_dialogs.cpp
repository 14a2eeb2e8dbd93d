#include "ui/notice_dialogs.h"

namespace moravale::ui {

void register_notice_dialogs(runtime::Layer&, script::ModuleTable&) {}

}  // namespace moravale::ui
