// Quest completion from the client (`tolv_tutorial_utils`): the readers of a
// quest's completion rewards, their drop on the screen, and the server's
// quest-complete command followed by the drop. The game itself calls none
// of these; stages may.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/tutorial_npc_host.h"

namespace moravale::core {
class Layer;
}

namespace moravale::tutorial {

inline constexpr std::string_view kQuestArtifactsComplete =
    "tutorial:show_quest_artifacts_complete";

// Type name to quantity.
using RewardMap = std::map<std::string, double, std::less<>>;

class QuestCompletion : public std::enable_shared_from_this<QuestCompletion> {
 public:
  // `run` is the processor's run counter: an answer that comes after the run
  // it was asked in has ended drops nothing.
  QuestCompletion(core::Layer& layer, const std::uint64_t& run) : layer_(layer), run_(run) {}

  // The first roll of the quest's "complete" action; null without a quest,
  // a rewards record or rolls.
  std::shared_ptr<host::DropRoll> get_complete_drop_roll(const std::shared_ptr<host::Quest>& quest);
  // Each item's `type_name` to its `min_quantity`, in order (a later item
  // of the same type wins); items without a text type or a number are
  // skipped. Empty for no roll.
  RewardMap get_roll_rewards(const std::shared_ptr<host::DropRoll>& roll);
  // Registers `rewards` (a reward list) with the reward display and drops
  // them from `point`; when the drop has ended fires
  // "tutorial:show_quest_artifacts_complete" and then calls `on_complete`.
  // Nothing at all for a missing or empty list.
  void show_quest_artifacts(const host::Point& point, const script::TableRef& rewards,
                            std::function<void()> on_complete);
  // Sends the quest's complete command with its completion rewards
  // registered once; the server's acceptance drops them, its refusal
  // cancels the registration.
  void run_command_quest_complete(double quest_id, const host::Point& point);

  // The reward map of the first "complete" roll of the quest `quest_id`;
  // empty for an unknown quest.
  RewardMap complete_rewards(double quest_id);
  // The host's reward list for a reward map.
  script::TableRef to_reward_list(const RewardMap& rewards);

 private:
  void drop(const host::Point& point, const script::TableRef& rewards,
            std::function<void()> on_complete);

  core::Layer& layer_;
  const std::uint64_t& run_;
};

}  // namespace moravale::tutorial
