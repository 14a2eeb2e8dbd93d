// The stages' three analytics families on the host's statistics service:
// funnel steps, generic events and launch milestones.
#pragma once

#include <string>
#include <string_view>

#include "tutorial/ctx.h"

namespace moravale::stages {

// "tutorial_quest" + (1000 + module number): 1 -> "tutorial_quest1001".
std::string funnel_key(int module_number);

// A funnel step (`send_statistics_new_tutorial_quests_progress`).
void funnel(tutorial::Ctx& ctx, std::string_view quest_key, std::string_view step_key);
// A step of the friend-visit funnels (`send_statistics_tutorial_quests_progress`).
void visit_funnel(tutorial::Ctx& ctx, std::string_view quest_key, std::string_view step_key);
// (category, action, "", label, 0).
void event(tutorial::Ctx& ctx, std::string_view category, std::string_view action,
           std::string_view label);
// ("tutorial", "start" / "end", "", feature, 0).
void tutorial_start(tutorial::Ctx& ctx, std::string_view feature);
void tutorial_end(tutorial::Ctx& ctx, std::string_view feature);
// A launch milestone (`send_statistics_lunch_event`).
void milestone(tutorial::Ctx& ctx, std::string_view name);

}  // namespace moravale::stages
