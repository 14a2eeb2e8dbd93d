// The task quests (`npc_order_new_quests` of `game`, module
// `mora_npc_order_new_quests`) as other subsystems use them. No subsystem
// calls them yet; their operations join here as their callers arrive.
#pragma once

namespace moravale::services {

class TaskQuests {
 public:
  virtual ~TaskQuests() = default;
};

}  // namespace moravale::services
