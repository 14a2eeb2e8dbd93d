#pragma once

#include "host/script/module_table.h"

namespace moravale::runtime {
class Layer;
}

namespace moravale::ui {

void register_notice_dialogs(runtime::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::ui
