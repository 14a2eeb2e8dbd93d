// The friend market and return home stage "mora_tutorial_new_stage_17": on
// the tutorial friend's field it leads into the friend's market, guides the
// purchase of its first box when the coins allow, has the market closed,
// leads home with the home button and, at home, shows final dialog 4.
#pragma once

#include <string>

#include "host/script/module_table.h"
#include "host/script/task.h"
#include "host/widget.h"

namespace moravale::tutorial {
class Ctx;
}

namespace moravale::stages {

// Registers the module "mora_tutorial_new_stage_17".
void register_stage_17(script::ModuleTable& table);

// One tick at a time while "background_loader" is on the desktop or the
// top desktop; at once when it is not.
script::Task<> wait_loader(tutorial::Ctx& ctx);
// Scrolls "items_scrollbar" of the market dialog so that the box of slot
// `index` (from 0) lies within it; nothing without the list or the box.
void scroll_to_box(int index, const std::shared_ptr<host::Widget>& market);

}  // namespace moravale::stages
