#pragma once

#include <string_view>

namespace moravale::host {

// `framework.message_queue`: dialogs and notices the host shows one after
// another, each when its turn comes.
class MessageQueue {
 public:
  virtual ~MessageQueue() = default;
  // True while a message waits to be shown.
  virtual bool has_messages() = 0;
  // Runs the queued item of that name now instead of at its turn; nothing
  // when none is queued under it.
  virtual void force_execute_queue_item_by_name(std::string_view name) = 0;
};

}  // namespace moravale::host
