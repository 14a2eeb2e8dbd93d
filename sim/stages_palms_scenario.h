// The palm lessons' part of the scenario format: the keys of
// `host.stages.palms` and the steps of the player's hand on the palms.
#pragma once

#include <span>

#include "sim/json_fields.h"
#include "sim/scenario_kinds.h"
#include "sim/stages_palms_config.h"

namespace moravale::sim {

std::span<const json_fields::Binding<PalmsConfig>> palms_config_keys();
std::span<const StepKind> stages_palms_steps();

}  // namespace moravale::sim
