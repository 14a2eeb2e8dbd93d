// The layer: the global environment of the script world, the registry `game`,
// the listener hub and every component, on one host. Nothing here is global,
// so two layers on two hosts can live in one process.
//
// The host drives it: `init` once, then `vedurira_zirizev`, then
// `game_controller().process_game_logic()` every tick and the fan-out entry
// points of `game()` on events. What start-up does is not the kernel's: the
// composition root (app/) registers every module and supplies the start-up
// entry points when the layer is made.
//
// The layer outlives every callback it hands the host: command completion
// and error callbacks, dialog destroy callbacks and the functions bound into
// dialog environments (timers, buttons), widget actions, animation, camera
// and click callbacks. So they may hold the layer and its components by
// reference. The host calls none of them once the layer is being destroyed;
// `~Layer` tells it so first (`scripting_server().uninstall_modules()`).
// Threads are owned on the layer's side (`script::ThreadHandle`) and end
// with their owners. Within the layer's life, a callback whose target can go
// earlier (a dialog module, a visitor) still checks it through a weak handle.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/game_controller.h"
#include "core/startup_values.h"
#include "host/host.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::ui {
class UiUtils;
class GenericAnimatorManager;
}  // namespace moravale::ui

namespace moravale::core {

class Layer;

// The start-up entry points of the host, as the composition root builds them.
class Startup {
 public:
  virtual ~Startup() = default;
  // The start-up module `init`: device profile, compression, bundles.
  virtual void init() = 0;
  // The module-loading sequence: every module in its fixed order, the
  // registry, the listeners and the start-up values.
  virtual void vedurira_zirizev() = 0;
  virtual WorkaroundOverrides override_graphics_workarounds() = 0;
  virtual void calc_resources_memory_limit(MemoryLimit& config) = 0;
};

// Registers every module of the layer into `table` and gives the start-up
// entry points; called once, while the layer is made.
using Composition = std::unique_ptr<Startup> (*)(Layer& layer, script::ModuleTable& table);

class Layer {
 public:
  Layer(host::Host& host, Composition compose);
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  host::Host& host() { return host_; }
  script::Env& globals() { return *globals_; }
  const script::EnvRef& globals_ref() const { return globals_; }
  script::ModuleTable& modules() { return modules_; }

  void init() { startup_entry_->init(); }
  void vedurira_zirizev() { startup_entry_->vedurira_zirizev(); }
  WorkaroundOverrides override_graphics_workarounds() {
    return startup_entry_->override_graphics_workarounds();
  }
  void calc_resources_memory_limit(MemoryLimit& config) {
    startup_entry_->calc_resources_memory_limit(config);
  }

  // Loads a module from the bundle into `env` (a sandbox, or the caller's
  // environment); the global environment when none is given. Throws
  // ScriptError "failed opening script " / "failed loading script " + name.
  void load_script(std::string_view file_name, script::Env& env);
  void load_script(std::string_view file_name) { load_script(file_name, *globals_); }
  // The module request: loads once, keeps and answers the module's value.
  script::Value request_module(std::string_view module_name);

  // Device-class helpers, valid once `init` has run.
  std::string layout_image(std::string_view name) const;
  template <class T>
  const T& layout_value(const T& phone, const T& tablet) const {
    return device_class_.is_tablet ? tablet : phone;
  }
  bool is_low_device() const { return device_class_.low_device; }
  void set_device_class(DeviceClass device_class) { device_class_ = device_class; }

  // The registry, made by `init`.
  void create_game() { game_.emplace(*this); }
  bool has_game() const { return game_.has_value(); }
  Game& game() { return *game_; }
  // The listener hub, made by the module `mora_game_controller`.
  void create_game_controller() { game_controller_.emplace(); }
  bool has_game_controller() const { return game_controller_.has_value(); }
  GameController& game_controller() { return *game_controller_; }

  const StartupValues& startup() const { return startup_; }
  StartupValues& startup_values() { return startup_; }

  // `ui_utils`, created by the module `ui_base`; null before it loads.
  ui::UiUtils* ui_utils() { return ui_utils_.get(); }
  void set_ui_utils(std::shared_ptr<ui::UiUtils> utils) { ui_utils_ = std::move(utils); }
  // The generic animator manager, made at the end of the load order; null
  // before.
  ui::GenericAnimatorManager* generic_animator_manager() { return generic_animator_manager_.get(); }
  void set_generic_animator_manager(std::shared_ptr<ui::GenericAnimatorManager> manager) {
    generic_animator_manager_ = std::move(manager);
  }

  // The script `print`: the fields of one log line, separated by a tab.
  void print(std::string_view line) { host_.log().print(line); }
  void print(std::initializer_list<std::string_view> fields);

  // Keeps a component alive for the layer's life.
  template <class T>
  std::shared_ptr<T> adopt(std::shared_ptr<T> component) {
    components_.push_back(component);
    return component;
  }
  // The component the host reaches by a global name (`scriptable_commands`,
  // `scriptable_factory`, `client_objects`, ...), as T; null when the name
  // holds none or one of another type.
  template <class T>
  std::shared_ptr<T> global_object(std::string_view name) const {
    return script::object_as<T>(globals_->get(name));
  }
  // The listener stored under a global name; null when absent or no listener.
  std::shared_ptr<Listener> listener_global(std::string_view name) const {
    return global_object<Listener>(name);
  }

 private:
  host::Host& host_;
  script::EnvRef globals_;
  script::ModuleTable modules_;
  std::vector<std::shared_ptr<script::Object>> components_;
  std::optional<Game> game_;
  std::optional<GameController> game_controller_;
  std::shared_ptr<ui::UiUtils> ui_utils_;
  std::shared_ptr<ui::GenericAnimatorManager> generic_animator_manager_;
  StartupValues startup_;
  DeviceClass device_class_;
  // The file buffers of `load_script`, one per nesting depth.
  std::array<std::string, 4> load_buffers_;
  std::size_t load_depth_ = 0;
  std::unique_ptr<Startup> startup_entry_;
};

}  // namespace moravale::core
