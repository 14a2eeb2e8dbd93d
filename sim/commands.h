// The simulated command processor and command classes: every command
// completes or fails as the configuration says for its class, at once or a
// number of ticks after it was scheduled.
#pragma once

#include <algorithm>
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

// The server's side of the commands: it learns each answer before the
// command's own callbacks run, so the server's state changes first.
class SimCommandServer {
 public:
  virtual ~SimCommandServer() = default;
  // `ok`: the command completed (false: it failed).
  virtual void on_command_answer(const SimCommand& command, bool ok) = 0;
};

class SimCmdProcessor final : public host::CmdProcessor {
 public:
  SimCmdProcessor(Journal& journal, const HostConfig& config, SimCommandServer& server)
      : journal_(journal), config_(config), server_(server) {}
  void schedule(const std::shared_ptr<host::Command>& command, int delay) override;
  host::kel::processor::kel_local_proxy_state state() const override;

  // Answers the commands that are due at `tick`.
  void deliver_due(std::int64_t tick);
  void set_tick(std::int64_t tick) { tick_ = tick; }
  // True when some command waits for an answer due at `tick`.
  bool has_due(std::int64_t tick) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [tick](const Pending& p) { return p.due <= tick; });
  }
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
  SimCommandServer& server_;
  std::int64_t tick_ = 0;
  std::vector<std::shared_ptr<SimCommand>> scheduled_;
  std::vector<Pending> pending_;
};

class SimCamera;
class SimNpcWorld;
class SimWorld;

class SimCClasses final : public host::CClasses {
 public:
  SimCClasses(Journal& journal, const HostConfig& config, SimUi& ui, SimCamera& camera,
              SimNpcWorld& npc_world, SimWorld& world)
      : journal_(journal),
        config_(config),
        ui_(ui),
        camera_(camera),
        npc_world_(npc_world),
        world_(world) {}
  std::shared_ptr<host::Command> new_command(std::string_view class_name,
                                             script::Args args) override;
  bool has_command_class(std::string_view class_name) override;
  std::shared_ptr<host::Dialog> create_scriptable_dialog(
      const std::shared_ptr<host::Widget>& parent, std::string_view module_file) override;
  std::shared_ptr<host::LanguageController> new_language_controller() override;
  // Defined in sim/animation.cpp and sim/tutorial_fader.cpp.
  std::shared_ptr<host::Animator> new_animator(std::string_view class_name,
                                               script::Args args) override;
  std::shared_ptr<host::TutorialFader> new_tutorial_fader(
      const std::shared_ptr<host::Widget>& parent) override;
  // Defined in sim/npc_world.cpp.
  std::shared_ptr<host::NpcInteractiveObject> new_npc_interactive_object(
      std::string_view model, std::string_view npc_type) override;
  std::shared_ptr<host::Spline> new_3d_spline() override;
  // Defined in sim/world.cpp: the sound, interactive and bridge objects and
  // the checkers of `world`.
  std::shared_ptr<host::SoundObject> new_sound_object() override;
  std::shared_ptr<host::InteractiveObject> new_interactive_object() override;
  std::shared_ptr<host::InteractiveObject> new_district_bridge_object(
      const script::TableRef& object_info) override;
  std::shared_ptr<host::ScriptableChecker> create_checker(
      std::string_view name, const std::shared_ptr<host::CheckerDelegate>& delegate) override;
  // Defined in sim/camera.cpp: the frames and controller of `camera`.
  std::shared_ptr<host::CameraDataFrame> new_camera_data_frame() override;
  host::CameraControllerBase& kel_camera_controller_base() override;

 private:
  Journal& journal_;
  const HostConfig& config_;
  SimUi& ui_;
  SimCamera& camera_;
  // Makes the characters.
  SimNpcWorld& npc_world_;
  SimWorld& world_;
};

}  // namespace moravale::sim
