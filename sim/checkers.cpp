/*
 * Keeps one queue of messages for checkers and the host and shows them one at a time. Running the
 * checkers gives their delegates the chance to queue dialogs; show_front later takes from the
 * front, in order of arrival.
 */
#include "sim/checkers.h"

#include <algorithm>

#include "sim/ui.h"

namespace moravale::sim {

bool SimChecker::message_queue_contains_message() {
  // Matched by address, so checkers that share a name stay apart.
  return std::any_of(owner_.queue_.begin(), owner_.queue_.end(),
                     [&](const SimCheckers::Message& m) { return m.checker == this; });
}

void SimChecker::add_dialog_to_message_queue(const std::shared_ptr<host::Dialog>& dialog) {
  const std::string tag = dialog ? dialog->tag().value_or("<untagged>") : "nothing";
  owner_.journal_.add("message_queue.add " + name_ + " " + tag);
  // A null dialog is journaled as nothing but not queued.
  if (!dialog) return;
  owner_.queue_.push_back({this, dialog, {}});
}

SimCheckers::SimCheckers(Journal& journal, const HostConfig& config, SimUi& ui)
    : journal_(journal), config_(config), ui_(ui) {
  // Configured host messages are queued on construction, numbered from 1, so they come before any
  // checker's dialog.
  for (int i = 0; i < config.runtime.host_messages; ++i)
    add_host_message("host message " + std::to_string(i + 1));
}

std::shared_ptr<host::ScriptableChecker> SimCheckers::create_checker(
    std::string_view name, const std::shared_ptr<host::CheckerDelegate>& delegate) {
  if (config_.runtime.missing_classes.contains("kel_scriptable_checker")) {
    journal_.add("create_checker " + std::string(name) + " -> missing class");
    return nullptr;
  }
  journal_.add("create_checker " + std::string(name));
  auto checker = std::make_shared<SimChecker>(*this, std::string(name), delegate);
  checkers_.push_back(checker);
  return checker;
}

void SimCheckers::run(std::uint32_t mask) {
  journal_.add("run_checkers " + std::to_string(mask));
  // Indexed: a delegate may create a checker, which joins the list.
  for (std::size_t i = 0; i < checkers_.size(); ++i) {
    // The shared pointer keeps the delegate alive during its call; a checker without one is
    // skipped.
    if (std::shared_ptr<host::CheckerDelegate> d = checkers_[i]->delegate()) {
      ui_.dispatch([&] { d->invoke(mask, script::Value()); });
    }
  }
}

void SimCheckers::add_host_message(std::string text) {
  queue_.push_back({nullptr, {}, std::move(text)});
}

void SimCheckers::show_front() {
  for (const auto& d : ui_.open_dialogs()) {
    // An open modal dialog holds the queue back; one already closing does not.
    if (d->modal() && !d->closing()) return;
  }
  while (!queue_.empty()) {
    Message m = std::move(queue_.front());
    queue_.pop_front();
    if (!m.checker) {
      journal_.add("message_queue.show " + m.text);
      return;
    }
    std::shared_ptr<host::Dialog> dialog = m.dialog.lock();
    auto sim_dialog = std::dynamic_pointer_cast<SimDialog>(dialog);
    // The queue holds dialogs weakly: a dead one is dropped and the next message is tried in the
    // same call.
    if (!sim_dialog || sim_dialog->destroyed()) continue;
    journal_.add("message_queue.show " + sim_dialog->tag_text());
    ui_.dispatch([&] { dialog->do_modal(); });
    return;
  }
}

}  // namespace moravale::sim
