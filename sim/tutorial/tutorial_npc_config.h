// What the simulated host holds for the tutorial's skip button and quest
// completion: the tutorial blocks of the game state and of the server, and
// the quests' completion rewards.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::sim {

// A quest's rewards record, as `get_rewards` answers it.
struct QuestRewardsDecl {
  // The drop rolls of the action "complete", each a list of reward items
  // ({type_name, min_quantity}); nothing: the record has no such rolls.
  std::optional<std::vector<std::vector<script::TableRef>>> complete;
};

struct TutorialNpcConfig {
  // `active_tutorial_block` and `server_active_tutorial_block`: any value,
  // nil by default.
  script::Value active_block;
  script::Value server_block;
  // Rewards records by quest id; a quest of `host.tutorial.quests` without
  // one has no rewards record.
  std::map<double, QuestRewardsDecl> quest_rewards;
  // Quests for which `create_quest_complete_command` makes nothing.
  std::set<double> no_complete_command;
};

}  // namespace moravale::sim
