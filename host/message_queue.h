#pragma once

namespace moravale::host {

// `framework.message_queue`: dialogs and notices the host shows one after
// another, each when its turn comes.
class MessageQueue {
 public:
  virtual ~MessageQueue() = default;
  // True while a message waits to be shown.
  virtual bool has_messages() = 0;
};

}  // namespace moravale::host
