#include "ui/register_modules.h"

#include <memory>

#include "core/layer.h"
#include "ui/achievement_dialog.h"
#include "ui/cell_delegates.h"
#include "ui/common_dialogs.h"
#include "ui/generic_animators.h"
#include "ui/level_up_dialog.h"
#include "ui/message_box.h"
#include "ui/notice_dialogs.h"
#include "ui/soft_animation_loader.h"
#include "ui/ui_utils.h"
#include "ui/widget_animation_scripts.h"

namespace moravale::ui {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  // The text and table helpers are compiled in; loading their modules makes
  // them available in the loading environment, which C++ callers need not.
  for (std::string_view name :
       {"string_extensions", "kstl", "queue", "sorted_iterator", "print_table"}) {
    table.register_module(name, [](script::ModuleLoad&) { return script::Value(); });
  }

  // The layer has one toolkit: a dialog that loads "ui_base.lua" into its
  // own environment keeps using it.
  table.register_module("ui_base", [&layer](script::ModuleLoad&) {
    if (!layer.ui_utils()) layer.set_ui_utils(std::make_shared<UiUtils>(layer));
    return script::Value();
  });

  register_message_box(layer, table);
  register_common_dialogs(layer, table);
  register_notice_dialogs(layer, table);
  register_cell_delegates(layer, table);
  register_level_up_dialog(layer, table);
  register_achievement_dialog(layer, table);
  // Widget animation: "generic_animators" with "ui_main_animators_configs",
  // the widget scripts, "set_scale_on_press" and "ui_load_soft_animation".
  register_generic_animators(layer, table);
  register_widget_animation_scripts(layer, table);
  register_soft_animation_loader(layer, table);
}

}  // namespace moravale::ui
