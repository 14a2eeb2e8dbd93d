/*
 * Runs purchases one after another: push only queues, try_buy starts a task, and the user of the
 * queue must call clear_active before try_buy can start the next.
 */
#include "market/buy_queue.h"

#include <utility>

namespace moravale::market {

std::uint64_t BuyQueue::push(int slot_index, std::string owner_id,
                             std::function<void(const BuyTask&)> action) {
  const std::uint64_t serial = next_serial_++;
  queue_.push(BuyTask{serial, slot_index, std::move(owner_id), std::move(action)});
  return serial;
}

void BuyQueue::try_buy() {
  if (active_) return;
  std::optional<BuyTask> next = queue_.pop();
  if (!next) return;
  active_ = std::move(next);
  // The action may answer at once and start the next task: run a copy.
  const BuyTask task = *active_;
  // A task with an empty action still becomes active and blocks the others until it is cleared.
  if (task.action) task.action(task);
}

const BuyTask* BuyQueue::active(std::uint64_t serial) const {
  // The pointer is good only until the active task is cleared.
  return active_ && active_->serial == serial ? &*active_ : nullptr;
}

bool BuyQueue::is_buy_task_already_exist(int slot_index) const {
  if (active_ && active_->slot_index == slot_index) return true;
  for (std::int64_t i = queue_.first(); i <= queue_.last(); ++i) {
    if (const BuyTask* t = queue_.get(i); t && t->slot_index == slot_index) return true;
  }
  return false;
}

}  // namespace moravale::market
