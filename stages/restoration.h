// The restoration stages: the silo ("the burrow") right after the welcome,
// and the barn ("the canopy") at the start of the second part. Each shows
// the guide, plays its camera path and hands the repair to the processor's
// restore routine, framed by analytics.
#pragma once

#include "host/script/module_table.h"

namespace moravale::stages {

inline constexpr std::string_view kRestoreStoreroomsStage =
    "mora_tutorial_new_stage_restore_storerooms";
inline constexpr std::string_view kRestoreTentStage = "mora_tutorial_new_stage_restore_tent";

void register_restoration_stages(script::ModuleTable& table);

}  // namespace moravale::stages
