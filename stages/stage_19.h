// The mailbox stage "mora_tutorial_new_stage_19": the guide tells of the
// newspaper of market ads and the arrow points at the mailbox until the
// player taps it (the host opens the newspaper on that tap). A field without
// a mailbox completes the quest at once. The stage leaves its gate open:
// the processor resets the gate when the next stage starts.
#pragma once

#include "host/geometry.h"
#include "host/script/module_table.h"

namespace moravale::stages {

// The point the arrow bobs at above a field object seen in `rect`:
// horizontally centred, a tenth of its height beyond its top edge.
host::Point above_top_of(const host::Rect& rect);

// Registers the module "mora_tutorial_new_stage_19".
void register_stage_19(script::ModuleTable& table);

}  // namespace moravale::stages
