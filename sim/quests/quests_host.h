// The simulated host's task quests: the quest processor's lists and
// records, start, reject, goal unlock and the quest-complete command (its
// class "quest_complete_command", answered as the `commands` config or a
// `server` step says; a completed one marks the quest handed in), the
// camera-and-tap of `mora_utils`, the scroll to a field object and the
// territory manager's cluster unlocks. Every change is journaled.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/npc_order_quests.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

inline constexpr std::string_view kQuestCompleteCommand = "quest_complete_command";

class SimTaskQuests final : public host::NpcOrderQuests,
                            public host::TaskQuestServices,
                            public SimCommandServer {
 public:
  SimTaskQuests(Journal& journal, HostConfig& config) : journal_(journal), config_(config) {}

  // --- host::NpcOrderQuests.
  const std::vector<double>& get_all_npc_order_new_quests_list() override {
    return config_.quests.list;
  }
  const std::vector<double>& get_tolv_daily_quests_list() override { return config_.quests.daily; }
  const host::NpcOrderQuest* get_quest_by(double id) override;
  // Journaled; unknown ids change nothing.
  void start_quest_by_id(double id) override;
  void reject_quest_by_id(double id) override;
  void unlock_goal(double id, int position) override;
  std::shared_ptr<host::Command> create_quest_complete_command(double id) override;

  // --- host::TaskQuestServices.
  void scroll_to_object(const script::TableRef& object) override;
  std::optional<std::string> get_object_with_cluster_unlock(double cluster_id) override;
  void move_camera_to_interactive_and_click(const std::shared_ptr<host::Dialog>& dialog,
                                            const script::TableRef& object, bool promo) override;

  // --- The server: a completed quest-complete command hands the quest in.
  void on_command_answer(const SimCommand& command, bool ok) override;

  // The record, made when missing (a scenario's change).
  host::NpcOrderQuest& change(double id);

 private:
  host::NpcOrderQuest* find(double id);
  Journal& journal_;
  HostConfig& config_;
};

}  // namespace moravale::sim
