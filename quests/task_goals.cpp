/*
 * Turns a quest goal into the image path and text shown for it, falling back step by step when
 * data is missing. The functions keep no state; they read the object factory and the client
 * strings through the layer at each call. A null goal or quest gives an empty string.
 */
#include "quests/task_goals.h"

#include <string_view>

#include "core/layer.h"
#include "ui/string_extensions.h"

namespace moravale::quests {
namespace {

struct ActionIcon {
  std::string_view action;
  std::string_view icon;
};

// Searched by exact action name before the goal's class is looked at, so a listed action hides the
// class's own shop image.
constexpr ActionIcon kDailyActionIcons[] = {
    {"board_order_start", "orders_board"},
    {"fortune_wheel_apply_prize", "fortune_object"},
    {"locomotive_send_filled_train", "whale"},
};

script::TableRef object_info(core::Layer& layer, std::string_view type) {
  if (type.empty()) return nullptr;
  return layer.host().framework().object_factory().get_object_info_by_type_name(type);
}

}  // namespace

std::string get_quest_goal_image_path(core::Layer& layer, const host::QuestGoal* goal,
                                      bool bubble) {
  if (!goal) return "";
  // Only this branch heeds `bubble`: "a/b" becomes "a/b_bubble_icon" or "a/b_icon". The later
  // fallbacks give the same image for both.
  if (!goal->icon_path.empty()) return goal->icon_path + (bubble ? "_bubble_icon" : "_icon");
  for (const ActionIcon& row : kDailyActionIcons) {
    if (row.action == goal->object_action) return std::string(row.icon) + "_icon";
  }
  if (!goal->object_klass.empty()) {
    if (auto info = object_info(layer, goal->object_klass)) {
      std::string path = info->get_string("shop_image_path").value_or("");
      if (!path.empty()) return path;
    }
    return goal->object_klass + "_icon";
  }
  return "";
}

std::string get_quest_goal_description(core::Layer& layer, const host::QuestGoal* goal) {
  if (!goal) return "";
  std::string text = goal->description;
  if (goal->object_klass.empty()) return text;
  if (auto info = object_info(layer, goal->object_klass)) {
    if (auto d = info->get_string("description")) text = ui::replace_field(text, "0", *d).text;
  }
  // Runs after the class description, so the count fills only a "{0}" that is still left in the
  // text.
  if (goal->object_klass == "level" && goal->count) {
    text = ui::replace_field(text, "0", *goal->count).text;
  }
  return text;
}

std::string get_daily_quest_description(core::Layer& layer, const host::NpcOrderQuest* quest) {
  if (!quest || quest->target_npc_text.empty()) return "";
  return layer.host().framework().get_client_string("daily_quest_text_" + quest->target_npc + "_" +
                                                    quest->target_npc_text);
}

std::string get_daily_quest_goal_description(core::Layer& layer, const host::QuestGoal* goal) {
  if (!goal) return "";
  std::string key = "daily_quest_goal_text_" + goal->object_action;
  // A "pick" goal whose class has `info_type` "x" reads "daily_quest_goal_text_pick_x"; with no
  // class it uses the plain "daily_quest_goal_text_pick".
  if (goal->object_action == "pick" && !goal->object_klass.empty()) {
    auto info = object_info(layer, goal->object_klass);
    if (!info) return "";
    key += "_" + info->get_string("info_type").value_or("");
    return ui::replace_field(layer.host().framework().get_client_string(key), "0",
                             info->get_string("description").value_or(""))
        .text;
  }
  return layer.host().framework().get_client_string(key);
}

}  // namespace moravale::quests
