// The simulated command processor and command classes: every command
// completes or fails as the configuration says for its class, at once or a
// number of ticks after it was scheduled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/cclasses.h"
#include "host/commands.h"
#include "sim/journal.h"
#include "sim/sim_config.h"
#include "sim/ui.h"

namespace moravale::sim {

class SimCommand final : public host::Command {
 public:
  SimCommand(std::string class_name, std::vector<script::Value> args)
      : class_name_(std::move(class_name)), args_(std::move(args)) {}
  std::string_view class_name() const override { return class_name_; }
  void add_param(std::string_view name, const script::Value& value) override;
  void append_complete_callback(script::Function callback) override;
  void append_error_callback(script::Function callback) override;

  const std::vector<script::Value>& args() const { return args_; }
  const std::vector<std::pair<std::string, script::Value>>& params() const { return params_; }
  const std::vector<script::Function>& complete_callbacks() const { return complete_; }
  const std::vector<script::Function>& error_callbacks() const { return error_; }

 private:
  std::string class_name_;
  std::vector<script::Value> args_;
  std::vector<std::pair<std::string, script::Value>> params_;
  std::vector<script::Function> complete_;
  std::vector<script::Function> error_;
};

class SimCmdProcessor final : public host::CmdProcessor {
 public:
  SimCmdProcessor(Journal& journal, const HostConfig& config) : journal_(journal), config_(config) {}
  void schedule(const std::shared_ptr<host::Command>& command, int delay) override;
  host::kel::processor::kel_local_proxy_state state() const override;

  // Answers the commands that are due at `tick`.
  void deliver_due(std::int64_t tick);
  void set_tick(std::int64_t tick) { tick_ = tick; }
  // Every command scheduled so far, in order.
  const std::vector<std::shared_ptr<SimCommand>>& scheduled() const { return scheduled_; }
  std::size_t pending() const { return pending_.size(); }

 private:
  struct Pending {
    std::int64_t due;
    std::shared_ptr<SimCommand> command;
  };
  void answer(const SimCommand& command);
  Journal& journal_;
  const HostConfig& config_;
  std::int64_t tick_ = 0;
  std::vector<std::shared_ptr<SimCommand>> scheduled_;
  std::vector<Pending> pending_;
};

class SimCClasses final : public host::CClasses {
 public:
  SimCClasses(Journal& journal, const HostConfig& config, SimUi& ui)
      : journal_(journal), config_(config), ui_(ui) {}
  std::shared_ptr<host::Command> new_command(std::string_view class_name,
                                             script::Args args) override;
  std::shared_ptr<host::Dialog> create_scriptable_dialog(const std::shared_ptr<host::Widget>& parent,
                                                         std::string_view module_file) override;
  std::shared_ptr<host::LanguageController> new_language_controller() override;

 private:
  Journal& journal_;
  const HostConfig& config_;
  SimUi& ui_;
};

}  // namespace moravale::sim
