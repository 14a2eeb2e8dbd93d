// What the board-order story quests need of the host: the story part of the
// quest service `quests_processor` (the story quests' records, their lists
// and their completion), the host dialogs they open (the board focused on
// a slot, the map room), the field's order board object and the unlock
// levels of the room's clusters.
//
// Records come in typed: a field the host lacks reads as its default.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/geometry.h"

namespace moravale::host {

// One entry of `get_requires()` of a quest.
struct StoryQuestRequire {
  std::string type;   // "user", "board_order", "room" ...
  std::string klass;  // "level", "preset_id" ...
  std::optional<double> level;
  std::optional<double> value;
  std::optional<double> cluster_id;
  bool complete = false;
};

// One goal of a quest: an object type and klass with a count.
struct StoryQuestGoal {
  std::string object_type;   // "barn" for an order item
  std::string object_klass;  // the item's type name, or "dialog_<id>", "camera_<id>"
  double count = 0;
  bool completed = false;
};

// A spoken line: the speaker's character type and the text id.
struct StoryScriptLine {
  std::string name;
  std::string text;
};

// One item of a reward roll.
struct StoryRewardItem {
  std::string type_name;
  double min_quantity = 0;
};

// A roll of the rewards' drop action, by name ("complete" ...).
struct StoryRewardRoll {
  std::string name;
  std::vector<StoryRewardItem> items;
};

// A quest as `get_quest_by(id)` answers it, with what the story quests read.
struct StoryQuestRecord {
  double id = 0;
  bool active = false;
  bool completed = false;
  std::string target_npc;
  std::string board_npc;
  std::string target_animation;
  std::optional<Point> npc_pos;
  double target_track = 0;
  std::string hint;
  std::string description;
  bool is_state_npc = false;
  std::vector<StoryQuestRequire> requirements;  // `get_requires()`
  std::vector<StoryQuestGoal> goals;
  // `get_pre_script()` and `get_post_script()`.
  std::vector<StoryScriptLine> pre_script;
  std::vector<StoryScriptLine> post_script;
  // The quest's own script fields "pre_script" / "post_script" when the
  // host record carries them; they win over the lines above.
  std::map<std::string, std::vector<StoryScriptLine>> script_fields;
  // The rolls of the rewards' drop action; nothing: the quest has no rewards.
  std::optional<std::vector<StoryRewardRoll>> reward_rolls;
};

// The story part of `framework.quests_processor`.
class StoryQuestsProcessor {
 public:
  virtual ~StoryQuestsProcessor() = default;
  // Nothing when the host has no quest of that id.
  virtual std::optional<StoryQuestRecord> get_quest_by(double id) = 0;
  // The active story quests' ids; nothing when the host gives no list.
  virtual std::optional<std::vector<double>> get_active_npc_order_quests_list() = 0;
  // Every story quest's id; nothing when the host gives no list.
  virtual std::optional<std::vector<double>> get_all_npc_order_quests_list() = 0;
  // The board presets of the story quests, in the host's order.
  virtual std::vector<double> get_all_preset_id_from_npc_order_quests() = 0;
  // Whether a story quest of the preset is not completed yet.
  virtual bool has_not_complete_npc_order_quest(double preset_id) = 0;
  // Asks the host to refresh its story quests after a completion.
  virtual void active_npc_order_quests_update() = 0;
  // The server command that completes the quest; null when there is none.
  virtual std::shared_ptr<Command> create_quest_complete_command(double quest_id) = 0;
};

// The first field object of type "orders_board".
class OrdersBoardObject {
 public:
  virtual ~OrdersBoardObject() = default;
  // Tells the host the board's data changed (its bubble and marks).
  virtual void on_object_data_changed() = 0;
  // Its screen rect in the scene view.
  virtual Rect get_screen_rect() = 0;
};

class StoryQuestsHost {
 public:
  virtual ~StoryQuestsHost() = default;
  virtual StoryQuestsProcessor& quests_processor() = 0;
  // Null when the field holds no object of type "orders_board".
  virtual OrdersBoardObject* orders_board() = 0;
  // `show_orders_dialog_with_focus` of the host dialogs: the order board,
  // focused on `slot`, opened for `call_source` ("quest_npc" ...).
  virtual void show_orders_dialog_with_focus(double slot, std::string_view call_source) = 0;
  // `show_map_room_dialog` of the host dialogs with the unlock item's type.
  virtual void show_map_room_dialog(std::string_view unlock_item) = 0;
  // `unlock_level` of cluster `cluster_id` in `rooms_config` of room
  // `room_id`; nothing when the room, the cluster or the level is missing.
  virtual std::optional<double> cluster_unlock_level(double room_id, double cluster_id) = 0;
  // Forces the scene view to redraw at once.
  virtual void force_scene_view_update() = 0;
};

}  // namespace moravale::host
