// What the simulated host holds for the task quests: the quest records by
// id (one record per id for the whole host: the tutorial's and the
// visitors' quest look-ups read an id declared here when their own sections
// lack it), the task and daily lists, the ids the host makes no
// quest-complete command for, and the territory manager's cluster unlocks.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/npc_order_quests.h"

namespace moravale::sim {

struct QuestsConfig {
  std::vector<double> list;
  std::vector<double> daily;
  // `check_goals` is the record's own when `goals_done` holds the id, else
  // whether the quest has goals and all are done.
  std::map<double, host::NpcOrderQuest> records;
  std::set<double> goals_done;
  std::set<double> no_complete_command;
  // Object type by cluster id; nothing: the host has no territory manager.
  std::optional<std::map<double, std::string>> cluster_unlocks;
  // Counts every change of a record, for the quest processor's revision.
  std::uint64_t revision = 0;
};

}  // namespace moravale::sim
