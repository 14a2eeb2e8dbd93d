// Reward analytics: the global function `send_reward_statistics` (reward,
// type) of the module `statistics` (loaded at start-up, after it loads the
// table helpers `kstl`). It sends the analytics event that fits one reward
// the player obtained: coins, premium currency ("gold"), horseshoes or
// consumables (object types tagged "upgrade" or "tool"); any other reward
// sends nothing. `type` is the source label every event receives first.
#pragma once

#include <optional>
#include <string>

#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// A reward record, as the host gives it.
struct Reward {
  std::string type_name;  // an item type name, "coins", or "gold"
  double min_quantity = 0;

  // Nothing for nil; a missing or mistyped field reads as "" or 0.
  static std::optional<Reward> from(const script::Value& record);
};

class RewardStatistics {
 public:
  explicit RewardStatistics(core::Layer& layer) : layer_(layer) {}
  void send_reward_statistics(const std::optional<Reward>& reward, std::string_view type);

 private:
  core::Layer& layer_;
};

// Registers the module `statistics`, which defines `send_reward_statistics`
// (reward record, source label) in its environment.
void register_reward_statistics(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
