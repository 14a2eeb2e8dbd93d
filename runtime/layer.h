// The layer: the global environment of the script world, the registry `game`,
// the listener hub and every component, on one host. Nothing here is global,
// so two layers on two hosts can live in one process.
//
// The host drives it: `init` once, then `vedurira_zirizev`, then
// `game_controller().process_game_logic()` every tick and the fan-out entry
// points of `game()` on events.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "runtime/device_profile.h"
#include "runtime/game.h"
#include "runtime/game_controller.h"
#include "runtime/generic_animator_manager.h"

namespace moravale::ui {
class UiUtils;
}

namespace moravale::runtime {

// The render settings `view` that the host reads; absent fields are unset.
struct RenderView {
  std::optional<bool> double_buffer_disable;
  std::optional<double> double_buffer_scale;
  std::optional<bool> double_buffer_565;
  std::optional<bool> double_buffer_2_targets;
};

// `exclude_shaders`: shaders the host leaves out.
struct ExcludeShaders {
  std::vector<std::string_view> vertex;
};

struct FogSetting {
  std::array<double, 4> color;  // red, green, blue, alpha in 0..1
  double near;
  double far;
};

// The start-up values the host reads after `init` and `vedurira_zirizev`.
struct StartupValues {
  RenderView view;
  bool load_lowres_models = false;
  std::optional<ExcludeShaders> exclude_shaders;
  // One per room: the farm (room 0), then the ranch (room 1).
  std::vector<FogSetting> room_fog_settings;
  std::optional<FogSetting> fog_settings;
};

// The host's memory limit record for `calc_resources_memory_limit`: the
// warning flag is read, the three limits (bytes) are written.
struct MemoryLimit {
  bool memory_warning = false;
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::optional<double> result;
};

// `override_graphics_workarounds`: workaround names with their values, in
// the order pot_rt, flush_data, flush_tex_data.
using WorkaroundOverrides = std::vector<std::pair<Workaround, bool>>;

class Layer {
 public:
  explicit Layer(host::Host& host);
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  host::Host& host() { return host_; }
  script::Env& globals() { return *globals_; }
  const script::EnvRef& globals_ref() const { return globals_; }
  script::ModuleTable& modules() { return modules_; }

  // The start-up module `init`: device profile, compression, bundles.
  void init();
  // The module-loading sequence: every module in its fixed order, the
  // registry, the listeners and the start-up values.
  void vedurira_zirizev();

  // Loads a module from the bundle into `env` (a sandbox, or the caller's
  // environment); the global environment when none is given. Throws
  // ScriptError "failed opening script " / "failed loading script " + name.
  void load_script(std::string_view file_name, script::Env& env);
  void load_script(std::string_view file_name) { load_script(file_name, *globals_); }
  // The module request: loads once, keeps and answers the module's value.
  script::Value request_module(std::string_view module_name);

  // Host hooks.
  WorkaroundOverrides override_graphics_workarounds();
  void calc_resources_memory_limit(MemoryLimit& config);

  // Device-class helpers, defined by the loading sequence.
  std::string layout_image(std::string_view name) const;
  template <class T>
  const T& layout_value(const T& phone, const T& tablet) const {
    return is_tablet_ ? tablet : phone;
  }

  bool has_game() const { return game_.has_value(); }
  Game& game() { return *game_; }
  bool has_game_controller() const { return game_controller_.has_value(); }
  GameController& game_controller() { return *game_controller_; }
  GenericAnimatorManager* generic_animator_manager() {
    return generic_animator_manager_ ? &*generic_animator_manager_ : nullptr;
  }
  const StartupValues& startup() const { return startup_; }
  // `ui_utils`, created by the module `ui_base`; null before it loads.
  ui::UiUtils* ui_utils() { return ui_utils_.get(); }
  void set_ui_utils(std::shared_ptr<ui::UiUtils> utils) { ui_utils_ = std::move(utils); }
  bool is_low_device() const { return low_device_; }

  // The script `print`: the fields of one log line, separated by a tab.
  void print(std::string_view line) { host_.log().print(line); }
  void print(std::initializer_list<std::string_view> fields);

  // Keeps a component alive for the layer's life.
  template <class T>
  std::shared_ptr<T> adopt(std::shared_ptr<T> component) {
    components_.push_back(component);
    return component;
  }
  // The listener stored under a global name; null when absent or no listener.
  std::shared_ptr<Listener> listener_global(std::string_view name) const;
  // The component the host reaches by a global name (`scriptable_commands`,
  // `scriptable_factory`, `client_objects`, ...), as T; null when the name
  // holds none or one of another type.
  template <class T>
  std::shared_ptr<T> global_object(std::string_view name) const {
    const std::optional<script::ObjectRef> ref = globals_->get(name).as_object();
    return ref ? std::dynamic_pointer_cast<T>(ref->lock()) : nullptr;
  }
  // Creates the listener hub (module `mora_game_controller`).
  void create_game_controller() { game_controller_.emplace(); }

 private:
  void register_modules();
  // A bundle name: base, "_" suffix, ".", game type, ".", revision, then
  // "." compression when there is one and "_low" with low-resolution models.
  std::string bundle_name(std::string_view base, std::string_view suffix,
                          std::string_view revision) const;
  BundleConfig bundle_config(std::string_view base, std::string_view suffix) const;
  void apply_device_profile(const DeviceInfo& device);
  void register_bundles();
  std::string game_type_;

  host::Host& host_;
  script::EnvRef globals_;
  script::ModuleTable modules_;
  std::vector<std::shared_ptr<script::Object>> components_;
  std::optional<Game> game_;
  std::optional<GameController> game_controller_;
  std::optional<GenericAnimatorManager> generic_animator_manager_;
  std::shared_ptr<ui::UiUtils> ui_utils_;
  StartupValues startup_;
  std::string compression_;
  bool low_device_ = false;
  bool is_tablet_ = false;
  bool memory_logged_ = false;
};

}  // namespace moravale::runtime
