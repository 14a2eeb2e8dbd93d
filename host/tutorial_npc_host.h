// The host services the tutorial's skip button and its quest completion use
// beyond the common ones: the tutorial blocks the game state and the server
// report, the way home from a friend's farm, the quests' completion rewards
// and their drop on the screen.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/commands.h"
#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

// A drop roll of a quest's rewards.
class DropRoll {
 public:
  virtual ~DropRoll() = default;
  // `get_items`: the reward items, each a record with `type_name` and
  // `min_quantity` as the host holds them (either may be missing or of
  // another type).
  virtual std::vector<script::TableRef> get_items() = 0;
};

// `get_rewards` of a quest.
class QuestRewards {
 public:
  virtual ~QuestRewards() = default;
  // `get_drop_action_rolls` (action): the rolls of that action ("complete"),
  // nothing when the quest has none.
  virtual std::optional<std::vector<std::shared_ptr<DropRoll>>> get_drop_action_rolls(
      std::string_view action) = 0;
};

// A quest object of the quest processor.
class Quest {
 public:
  virtual ~Quest() = default;
  virtual double id() const = 0;
  // `get_rewards`: null when the quest has no rewards record.
  virtual std::shared_ptr<QuestRewards> get_rewards() = 0;
};

class TutorialNpcHost {
 public:
  virtual ~TutorialNpcHost() = default;
  // `active_tutorial_block` and `server_active_tutorial_block` of `native`
  // of `game`: the block active in the game state now, and as the server
  // last reported it. Nil, or a value that need not be a text.
  virtual script::Value active_tutorial_block() = 0;
  virtual script::Value server_active_tutorial_block() = 0;
  // `back_home` of `native` of `game`: the view returns to the own farm.
  virtual void back_home() = 0;
  // `get_quest_by` (id) of `quests_processor` of `framework`; null for an
  // unknown quest.
  virtual std::shared_ptr<Quest> get_quest_by(double quest_id) = 0;
  // `create_quest_complete_command` (quest) of `quests_processor`: the
  // command completing the quest on the server; null when none can be made.
  virtual std::shared_ptr<Command> create_quest_complete_command(const Quest& quest) = 0;
};

}  // namespace moravale::host
