// The host's checker framework (`kel_scriptable_checker` of `cclasses`): the
// host runs its checkers at certain moments with a bit mask of the
// conditions that hold, and a checker may queue dialogs in the host's
// message queue.
#pragma once

#include <cstdint>
#include <memory>

#include "host/dialog.h"
#include "host/enums.h"
#include "host/script/value.h"

namespace moravale::host {

// The layer's side of a checker.
class CheckerDelegate {
 public:
  virtual ~CheckerDelegate() = default;
  // Called each time the host runs its checkers. `mask` holds the
  // `kel_checkers_show_flag` bits of the conditions that hold now; `params`
  // is the host's extra record (may be nil).
  virtual void invoke(std::uint32_t mask, const script::Value& params) = 0;
};

// A checker object of the host.
class ScriptableChecker {
 public:
  virtual ~ScriptableChecker() = default;
  // True when `mask` has the bit of `flag`.
  virtual bool check_bit(std::uint32_t mask, kel::kel_checkers_show_flag flag) = 0;
  // True while a dialog this checker queued waits in the message queue.
  virtual bool message_queue_contains_message() = 0;
  // Queues a created dialog; the host shows it modally (`do_modal`) when its
  // turn in the message queue comes.
  virtual void add_dialog_to_message_queue(const std::shared_ptr<Dialog>& dialog) = 0;
};

}  // namespace moravale::host
