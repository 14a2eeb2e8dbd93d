// The texts and images of task quest goals, shared by the task list, its
// dialogs and the advisor.
#pragma once

#include <string>

#include "host/npc_order_quests.h"

namespace moravale::core {
class Layer;
}

namespace moravale::quests {

// The goal's image: its icon path + "_bubble_icon" (bubble) or "_icon"; the
// daily action icons; the class's shop image or the class + "_icon"; "".
std::string get_quest_goal_image_path(core::Layer& layer, const host::QuestGoal* goal, bool bubble);
// The goal's description, "{0}" filled with the class's description (or,
// for "level", the count); "" for no goal.
std::string get_quest_goal_description(core::Layer& layer, const host::QuestGoal* goal);
// The client string "daily_quest_text_" + target_npc + "_" + target_npc_text;
// "" without a text id.
std::string get_daily_quest_description(core::Layer& layer, const host::NpcOrderQuest* quest);
// The client string "daily_quest_goal_text_" + action (for "pick", + "_" +
// the class's `info_type`, "{0}" filled with its description); "" for no goal.
std::string get_daily_quest_goal_description(core::Layer& layer, const host::QuestGoal* goal);

}  // namespace moravale::quests
