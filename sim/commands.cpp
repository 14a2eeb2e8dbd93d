/*
 * Plays out commands against their configured outcomes and journals each step. `new_command` makes
 * a command, the caller adds parameters and callbacks, and `schedule` either answers it on the
 * spot or parks it in `pending_`, from which `deliver_due` takes it once its tick has come. Both
 * routes end in `answer`. Callbacks should be attached before `schedule`, since a command without
 * a wait is answered inside that call.
 */
#include "sim/commands.h"

#include "sim/describe.h"
#include "sim/services.h"

namespace moravale::sim {

// A repeated name adds a second entry instead of replacing the first, and `schedule` journals both
// in the order they were added.
void SimCommand::add_param(std::string_view name, const script::Value& value) {
  params_.emplace_back(std::string(name), value);
}

void SimCommand::append_complete_callback(script::Function callback) {
  complete_.push_back(std::move(callback));
}

void SimCommand::append_error_callback(script::Function callback) {
  error_.push_back(std::move(callback));
}

void SimCmdProcessor::schedule(const std::shared_ptr<host::Command>& command, int delay) {
  // A command of another type is journaled and dropped: it enters neither list, so its callbacks
  // are not run from here.
  auto sim_command = std::dynamic_pointer_cast<SimCommand>(command);
  if (!sim_command) {
    journal_.add("schedule <foreign command>");
    return;
  }
  std::string line = "schedule " + std::string(sim_command->class_name());
  if (!sim_command->args().empty()) line += " " + describe(script::Args(sim_command->args()));
  for (const auto& [name, value] : sim_command->params()) {
    line += " " + name + "=" + describe(script::Args(&value, 1));
  }
  if (delay != 0) line += " delay=" + std::to_string(delay);
  journal_.add(line);
  scheduled_.push_back(sim_command);

  CommandOutcome outcome;
  if (auto it = config_.commands.find(std::string(sim_command->class_name()));
      it != config_.commands.end()) {
    outcome = it->second;
  }
  // A negative delay is journaled but adds no wait. With outcome ticks 2 and delay 3, a command
  // scheduled at tick 10 is due at 15.
  const int ticks = outcome.ticks + (delay > 0 ? delay : 0);
  if (ticks <= 0) {
    answer(*sim_command);
  } else {
    pending_.push_back({tick_ + ticks, sim_command});
  }
}

void SimCmdProcessor::deliver_due(std::int64_t tick) {
  // Set before answering, so a command scheduled from a callback counts its wait from this tick.
  tick_ = tick;
  // Answers may schedule new commands; those wait for a later tick.
  std::vector<Pending> due;
  // Due entries leave `pending_` before the first answer, because a callback that calls `schedule`
  // may grow that vector.
  std::erase_if(pending_, [&](Pending& p) {
    if (p.due > tick) return false;
    due.push_back(std::move(p));
    return true;
  });
  for (const Pending& p : due) answer(*p.command);
}

void SimCmdProcessor::answer(const SimCommand& command) {
  CommandOutcome outcome;
  if (auto it = config_.commands.find(std::string(command.class_name()));
      it != config_.commands.end()) {
    outcome = it->second;
  }
  const bool ok = outcome.result == CommandOutcome::Result::complete;
  journal_.add("command " + std::string(command.class_name()) + (ok ? " complete" : " failed"));
  server_.on_command_answer(command, ok);
  for (const auto& cb : ok ? command.complete_callbacks() : command.error_callbacks()) cb();
}

std::shared_ptr<host::Command> SimCClasses::new_command(std::string_view class_name,
                                                        script::Args args) {
  if (config_.missing_command_classes.contains(std::string(class_name))) {
    journal_.add("new_command " + std::string(class_name) + " -> missing class");
    return nullptr;
  }
  if (config_.uncreatable_commands.contains(std::string(class_name))) {
    journal_.add("new_command " + std::string(class_name) + " -> no command made");
    return nullptr;
  }
  return std::make_shared<SimCommand>(std::string(class_name),
                                      std::vector<script::Value>(args.begin(), args.end()));
}

// Looks at the missing classes only: an uncreatable class gives true here while `new_command`
// still returns null.
bool SimCClasses::has_command_class(std::string_view class_name) {
  return !config_.missing_command_classes.contains(std::string(class_name));
}

}  // namespace moravale::sim

namespace moravale::sim {

host::kel::processor::kel_local_proxy_state SimCmdProcessor::state() const {
  using S = host::kel::processor::kel_local_proxy_state;
  return config_.offline ? S::kel_local_proxy_offline : S::kel_local_proxy_online;
}

std::shared_ptr<host::Dialog> SimCClasses::create_scriptable_dialog(
    const std::shared_ptr<host::Widget>& parent, std::string_view module_file) {
  return ui_.create_dialog(parent, module_file);
}

std::shared_ptr<host::LanguageController> SimCClasses::new_language_controller() {
  return std::make_shared<SimLanguageController>(config_);
}

}  // namespace moravale::sim
