// `framework.quests_processor` as the tutorial reads and drives it: the
// server quests by id, their flags and progress.
#pragma once

#include <cstdint>
#include <optional>

namespace moravale::host {

// A quest as `get_quest_by(id)` answers it, with its `check_requires()`
// and `total_progress` read at the same moment.
struct QuestRecord {
  bool started = false;
  bool active = false;
  bool completed = false;
  // Whether the quest's own start conditions still hold (`check_requires`).
  bool requires_met = true;
  // `total_progress`; nothing for a quest that has no progress.
  std::optional<double> total_progress;
};

class QuestsProcessor {
 public:
  virtual ~QuestsProcessor() = default;
  // The quest `id`; nothing when the host has no such quest.
  virtual std::optional<QuestRecord> get_quest(double id) = 0;
  // `force_complete(id)`: completes the quest at once, whatever its goals;
  // nothing for an unknown quest.
  virtual void force_complete(double id) = 0;
  // A number that changes whenever any quest changes (a flag, its
  // requirements or its progress), so a caller may keep what it read until
  // then. Never the same after a change within one game run.
  virtual std::uint64_t revision() = 0;
};

}  // namespace moravale::host
