// The market board's purchases from other markets, one at a time in the
// order of the taps. Each task names the slot and the market where it was
// tapped and carries the action that starts its purchase; at most one task
// is active. Every task gets a serial, so that an answer can be matched to
// the task that is active: a second answer, or one for a task that is no
// longer active, finds none.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/queue.h"

namespace moravale::market {

struct BuyTask {
  std::uint64_t serial = 0;
  int slot_index = -1;
  std::string owner_id;
  // Starts the purchase.
  std::function<void(const BuyTask&)> action;
};

class BuyQueue {
 public:
  // Queues a task and gives its serial.
  std::uint64_t push(int slot_index, std::string owner_id,
                     std::function<void(const BuyTask&)> action);
  // Without an active task, makes the oldest waiting one active and runs
  // its action; nothing otherwise.
  void try_buy();
  // The active task, when its serial is `serial`.
  const BuyTask* active(std::uint64_t serial) const;
  void clear_active() { active_.reset(); }
  // The active task or a waiting one is for `slot_index` (of any market).
  bool is_buy_task_already_exist(int slot_index) const;
  bool has_active() const { return active_.has_value(); }
  std::int64_t waiting() const { return queue_.len(); }

 private:
  ui::Queue<BuyTask> queue_;
  std::optional<BuyTask> active_;
  std::uint64_t next_serial_ = 1;
};

}  // namespace moravale::market
