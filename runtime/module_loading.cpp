// Module loading and the start-up sequence `vedurira_zirizev`.
#include <string>

#include "host/script/error.h"
#include "runtime/camera_utils.h"
#include "runtime/factory_fader.h"
#include "runtime/layer.h"
#include "runtime/register_modules.h"
#include "ui/ui_utils.h"

namespace moravale::runtime {
namespace {

// The fog of the farm (room 0) and of the ranch (room 1, colour 0: no fog).
constexpr FogSetting kFarmFog{{62.0 / 255.0, 168.0 / 255.0, 1.0, 1.0}, 0.4, 100.0};
constexpr FogSetting kRanchFog{{0.0, 0.0, 0.0, 0.0}, 10.4, 100.0};
// Equal in value to kFarmFog, since 255.0 / 255.0 is 1.0. It fills the single fog setting, while
// the two above fill the list by room.
constexpr FogSetting kFog{{62.0 / 255.0, 168.0 / 255.0, 255.0 / 255.0, 1.0}, 0.4, 100.0};

// `script` runs a bundle file in the global environment and drops any value; `request` goes
// through the module request, whose value the loop stores.
enum class Load { script, request };

struct LoadStep {
  Load how;
  std::string_view module;
};

// The fixed load order. Requested modules keep their value; the registry
// entries are stored by `vedurira_zirizev` right after.
constexpr LoadStep kLoadOrder[] = {
    {Load::script, "mora_game_controller"},
    {Load::script, "ui_base"},
    {Load::script, "mora_npc_logic"},
    {Load::script, "npc_base"},
    {Load::script, "revaruvu_sounds"},
    {Load::script, "statistics"},
    {Load::script, "tolv_clusters"},
    {Load::request, "mora_tutorial"},
    {Load::request, "mora_camera_utils"},
    {Load::request, "mora_npc_order_quests"},
    {Load::request, "mora_npc_order_new_quests"},
    {Load::request, "ui_orders_strategy"},
    {Load::request, "mora_factory_fader"},
    {Load::script, "tolv_preloader"},
    {Load::script, "scriptable_commands"},
    {Load::script, "tolv_scriptable_factory"},
    {Load::script, "local_components_factory"},
    {Load::script, "mora_npc_widget"},
    {Load::script, "mora_npc_widget_for_quests"},
    {Load::script, "generic_animators"},
    {Load::script, "whale_logic"},
    {Load::script, "top_ratings_logic"},
    {Load::request, "cinema_logic"},
    {Load::script, "npc_boatman"},
    {Load::script, "npc_advisor"},
    {Load::script, "hard_update_checker"},
    {Load::script, "announce_trees_checker"},
    {Load::script, "mora_neigborhoods_tab"},
};

// Listeners registered after loading, in this order; those that registered
// themselves while loading stand before them.
constexpr std::string_view kListenerGlobals[] = {
    "mora_npc_logic", "revaruvu_sounds", "game.tutorial", "game.npc_order_quests",
    "whale",          "npc_boatman",     "npc_advisor",   "top_logic",
};

// Null in three cases: the value is no object, the object has already gone, or it lacks the part
// T. Callers therefore can't tell a missing module from one of another type.
template <class T>
std::shared_ptr<T> object_of(const script::Value& v) {
  auto ref = v.as_object();
  return ref ? std::dynamic_pointer_cast<T>(ref->lock()) : nullptr;
}

}  // namespace

// The table is filled before it is handed to the scripting server together with the globals, so
// the modules are known before the first script loads.
Layer::Layer(host::Host& host) : host_(host), globals_(script::Env::make()) {
  register_all_modules(*this, modules_);
  host_.scripting_server().install_modules(modules_, globals_);
}

Layer::~Layer() = default;

void Layer::print(std::initializer_list<std::string_view> fields) {
  std::string line;
  for (std::string_view f : fields) {
    // The tab goes in front of a field once the line holds text: "a" and "b" give a, tab, b, with
    // none at the end.
    if (!line.empty()) line += '\t';
    line += f;
  }
  host_.log().print(line);
}

void Layer::load_script(std::string_view file_name, script::Env& env) {
  std::optional<std::string> data = host_.framework().open_file_from_bundle(file_name);
  if (!data) throw script::ScriptError("failed opening script " + std::string(file_name));
  // Opening and loading fail with different messages. vedurira_zirizev catches neither, so a
  // failure ends the start-up at that step and the listeners after the loop are not added.
  if (!host_.scripting_server().load_stream(file_name, *data, env)) {
    throw script::ScriptError("failed loading script " + std::string(file_name));
  }
}

script::Value Layer::request_module(std::string_view module_name) {
  return host_.scripting_server().request_module(module_name);
}

std::shared_ptr<Listener> Layer::listener_global(std::string_view name) const {
  return object_of<Listener>(globals_->get(name));
}

// Loads the modules, then sets the fog values, then fills the hub. game_ must hold a value by the
// time `tolv_clusters` has loaded, and game_controller_ by the listener loop, since both are
// dereferenced without a check.
void Layer::vedurira_zirizev() {
  for (const LoadStep& step : kLoadOrder) {
    // The step is skipped whole, so in a marketing build the listener loop below gets null for
    // `npc_advisor` unless something else has set that global.
    if (step.module == "npc_advisor" && host_.application().marketing_build()) continue;
    if (step.how == Load::script) {
      load_script(script::module_file_name(step.module));
    } else {
      const script::Value value = request_module(step.module);
      // The value enters the registry at once, not after the loop, so modules further down
      // kLoadOrder can find it while they load.
      Game& g = *game_;
      if (step.module == "mora_tutorial") g.tutorial = object_of<Listener>(value);
      if (step.module == "mora_camera_utils") g.camera_utils = object_of<CameraUtils>(value);
      if (step.module == "mora_npc_order_quests") g.npc_order_quests = object_of<Listener>(value);
      if (step.module == "mora_npc_order_new_quests") {
        g.npc_order_new_quests = object_of<script::Object>(value);
      }
      if (step.module == "ui_orders_strategy") g.orders_strategy = object_of<script::Object>(value);
      if (step.module == "mora_factory_fader") g.factory_fader = object_of<FactoryFader>(value);
      if (step.module == "cinema_logic") {
        // This value is kept twice: as a global for scripts and as a typed registry entry.
        globals_->set("game_cinema_logic", value);
        g.cinema_logic = object_of<script::Object>(value);
      }
    }
    // The module leaves its object in a global instead of returning it, so it is read back here,
    // before the next module loads.
    if (step.module == "tolv_clusters") {
      game_->field.clusters = object_of<ClusterFences>(globals_->get("tolv_clusters"));
    }
    if (step.module == "whale_logic") {
      game_->field.train = object_of<script::Object>(globals_->get("whale"));
    }
  }

  startup_.room_fog_settings = {kFarmFog, kRanchFog};
  startup_.fog_settings = kFog;

  // Runs after the loop because the names are looked up now. The two names with the prefix "game."
  // are no globals: they stand for registry entries filled above, and the rest go through
  // listener_global.
  for (std::string_view name : kListenerGlobals) {
    if (name == "game.tutorial") {
      game_controller_->add_listener(game_->tutorial);
    } else if (name == "game.npc_order_quests") {
      game_controller_->add_listener(game_->npc_order_quests);
    } else {
      game_controller_->add_listener(listener_global(name));
    }
  }

  // emplace destroys a manager already held, so a pointer taken earlier from
  // generic_animator_manager() does not survive this line.
  generic_animator_manager_.emplace(host_.log());
}

}  // namespace moravale::runtime
