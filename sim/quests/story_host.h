// The simulated host's side of the board-order story quests: the story
// quests the server holds (from the set-up, then changed by the scenario's
// steps and by completed quest commands), their lists, the field's order
// board object, the host dialogs they open and the clusters' unlock
// levels. Journaled: the lists asked for, commands made, refreshes and
// dialogs (lines beginning "story ").
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/story_quests.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimStory final : public host::StoryQuestsHost,
                       public host::StoryQuestsProcessor,
                       public host::OrdersBoardObject {
 public:
  SimStory(Journal& journal, const HostConfig& config);

  // --- host::StoryQuestsHost
  host::StoryQuestsProcessor& quests_processor() override { return *this; }
  host::OrdersBoardObject* orders_board() override;
  void show_orders_dialog_with_focus(double slot, std::string_view call_source) override;
  void show_map_room_dialog(std::string_view unlock_item) override;
  std::optional<double> cluster_unlock_level(double room_id, double cluster_id) override;
  void force_scene_view_update() override;

  // --- host::StoryQuestsProcessor
  std::optional<host::StoryQuestRecord> get_quest_by(double id) override;
  std::optional<std::vector<double>> get_active_npc_order_quests_list() override;
  std::optional<std::vector<double>> get_all_npc_order_quests_list() override;
  std::vector<double> get_all_preset_id_from_npc_order_quests() override;
  bool has_not_complete_npc_order_quest(double preset_id) override;
  void active_npc_order_quests_update() override;
  std::shared_ptr<host::Command> create_quest_complete_command(double quest_id) override;

  // --- host::OrdersBoardObject
  void on_object_data_changed() override;
  host::Rect get_screen_rect() override;

  // --- The server's side, for the scenario steps.
  // Changes the quest's flags (one the host lacks is made).
  void set_quest_state(double id, std::optional<bool> active, std::optional<bool> completed);
  // Marks the quest's goals of that klass completed.
  void complete_goal(double id, const std::string& klass);

 private:
  Journal& journal_;
  const HostConfig& config_;
  std::map<double, host::StoryQuestRecord> quests_;
};

}  // namespace moravale::sim
