// The farm on which a tutorial test runs a stage: the main tutorial's final
// quest completed, quest 11018 started and active (its stage is the one that
// runs), and the silo and barn standing, so the shortened start has nothing
// to wait for.
#pragma once

#include "sim/sim_config.h"
#include "tutorial/stage_list.h"

namespace moravale::tutorial::testing {

inline void running_stage_farm(sim::SimConfig& config) {
  config.host.tutorial.quests[kMainTutorialQuest].completed = true;
  config.host.tutorial.quests[11018].started = true;
  config.host.tutorial.quests[11018].active = true;
  for (const char* type : {"silo", "barn"}) {
    sim::FieldObjectDecl o;
    o.id = static_cast<double>(config.host.npc.field_objects.size() + 1);
    o.type_name = type;
    config.host.npc.field_objects.edit().push_back(o);
  }
}

}  // namespace moravale::tutorial::testing
