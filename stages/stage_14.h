// The plot purchase stage "mora_tutorial_new_stage_14": the player buys one
// farm plot in the shop, then two more, each placed on the cells the stage
// works out from the plots already on the field.
#pragma once

#include <vector>

#include "host/geometry.h"
#include "host/script/module_table.h"

namespace moravale::tutorial {
class Ctx;
}

namespace moravale::stages {

// Registers the module "mora_tutorial_new_stage_14".
void register_stage_14(script::ModuleTable& table);

// The field cells of the next plots: (x + 4, y) of each plot of the last
// column of the field's plots sorted without a first object.
std::vector<host::Point> calculate_new_plots_positions(tutorial::Ctx& ctx);
// Which new position the next plot takes, from 1: the quest's progress
// less 5, at least 1.
int plot_index(tutorial::Ctx& ctx);
// `width` and `height` of the object type "farm_plot"; {0, 0} without one.
host::Size calculate_plot_size(tutorial::Ctx& ctx);
// Opens the shop as the HUD's shop button does (`on_button_shop_pressed`
// of "ui_main" on the desktop); false, logged, without the HUD.
bool press_hud_shop_button(tutorial::Ctx& ctx);

}  // namespace moravale::stages
