// The simulated checker framework (`kel_scriptable_checker`) and the host's
// message queue. The host runs its checkers with `run` (a scenario step or a
// test); a checker's queued dialogs, and the host's own messages, wait in
// one queue, and at each tick the front one is shown while no modal dialog
// is open.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/message_queue.h"
#include "host/scriptable_checker.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimUi;
class SimCheckers;

class SimChecker final : public host::ScriptableChecker {
 public:
  SimChecker(SimCheckers& owner, std::string name, std::weak_ptr<host::CheckerDelegate> delegate)
      : owner_(owner), name_(std::move(name)), delegate_(std::move(delegate)) {}
  bool check_bit(std::uint32_t mask, host::kel::kel_checkers_show_flag flag) override {
    return (mask & static_cast<std::uint32_t>(flag)) != 0;
  }
  bool message_queue_contains_message() override;
  // Journals "message_queue.add <checker> <dialog tag>".
  void add_dialog_to_message_queue(const std::shared_ptr<host::Dialog>& dialog) override;

  const std::string& name() const { return name_; }
  std::shared_ptr<host::CheckerDelegate> delegate() const { return delegate_.lock(); }

 private:
  SimCheckers& owner_;
  std::string name_;
  std::weak_ptr<host::CheckerDelegate> delegate_;
};

class SimCheckers final : public host::MessageQueue {
 public:
  SimCheckers(Journal& journal, const HostConfig& config, SimUi& ui);

  // `kel_scriptable_checker.create_checker`: journals "create_checker <name>".
  // The host holds the delegate weakly. Null for a host that lacks the class
  // (`missing_classes` has "kel_scriptable_checker").
  std::shared_ptr<host::ScriptableChecker> create_checker(
      std::string_view name, const std::shared_ptr<host::CheckerDelegate>& delegate);
  // The host runs its checkers: journals "run_checkers <mask>", then calls
  // every living delegate's `invoke` (mask, nil) in creation order.
  void run(std::uint32_t mask);

  // True while a dialog or a host message waits.
  bool has_messages() override { return !queue_.empty(); }
  // Defined in sim/quests/board_tutorial.cpp: the queued next-level check
  // brings up the level-up once.
  void force_execute_queue_item_by_name(std::string_view name) override;
  // The host's own messages waiting, besides checker dialogs.
  void add_host_message(std::string text);
  // One tick: while no modal dialog is open, shows the front message
  // ("message_queue.show <tag>"; a host message is shown and gone at once,
  // a dialog that was destroyed meanwhile is dropped).
  void tick() {
    if (!queue_.empty()) show_front();
  }

  const std::vector<std::shared_ptr<SimChecker>>& checkers() const { return checkers_; }

 private:
  void show_front();
  friend class SimChecker;
  struct Message {
    const SimChecker* checker = nullptr;  // null: a host message
    std::weak_ptr<host::Dialog> dialog;
    std::string text;
  };

  Journal& journal_;
  const HostConfig& config_;
  bool level_up_shown_ = false;
  SimUi& ui_;
  std::vector<std::shared_ptr<SimChecker>> checkers_;
  std::deque<Message> queue_;
};

}  // namespace moravale::sim
