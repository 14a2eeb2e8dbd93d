// Module loading: the start-up sequence `vedurira_zirizev`.
#include "app/load_order.h"

#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "runtime/camera_utils.h"
#include "runtime/factory_fader.h"
#include "ui/generic_animator_manager.h"

namespace moravale::app {
namespace {

using core::Field;
using core::FogSetting;
using core::Game;

// The fog of the farm (room 0) and of the ranch (room 1, colour 0: no fog).
constexpr FogSetting kFarmFog{{62.0 / 255.0, 168.0 / 255.0, 1.0, 1.0}, 0.4, 100.0};
constexpr FogSetting kRanchFog{{0.0, 0.0, 0.0, 0.0}, 10.4, 100.0};
// Same values as kFarmFog, since 255.0 / 255.0 is 1.0, but stored in a separate start-up value, so
// a change to one does not reach the other.
constexpr FogSetting kFog{{62.0 / 255.0, 168.0 / 255.0, 255.0 / 255.0, 1.0}, 0.4, 100.0};

// A new module is one more row here.
constexpr LoadRow kLoadOrder[] = {
    {Load::script, "mora_game_controller"},
    {Load::script, "ui_base"},
    {Load::script, "mora_npc_logic", "mora_npc_logic", {}, Listen::after_load},
    {Load::script, "npc_base"},
    {Load::script, "revaruvu_sounds", "revaruvu_sounds", {}, Listen::after_load},
    {Load::script, "statistics"},
    {Load::script, "tolv_clusters", "tolv_clusters", bind<&Field::clusters>},
    {Load::request, "mora_tutorial", {}, bind<&Game::tutorial>, Listen::after_load},
    {Load::request, "mora_camera_utils", {}, bind<&Game::camera_utils>},
    {Load::request, "mora_npc_order_quests", {}, bind<&Game::npc_order_quests>, Listen::after_load},
    {Load::request, "mora_npc_order_new_quests", {}, bind<&Game::npc_order_new_quests>},
    {Load::request, "ui_orders_strategy", {}, bind<&Game::orders_strategy>},
    {Load::request, "mora_factory_fader", {}, bind<&Game::factory_fader>},
    {Load::script, "tolv_preloader"},
    {Load::script, "scriptable_commands"},
    {Load::script, "tolv_scriptable_factory"},
    {Load::script, "local_components_factory"},
    {Load::script, "mora_npc_widget"},
    {Load::script, "mora_npc_widget_for_quests"},
    {Load::script, "generic_animators"},
    {Load::script, "whale_logic", "whale", bind<&Field::train>, Listen::after_load},
    {Load::script, "top_ratings_logic", "top_logic", bind<&Game::top_logic>, Listen::last},
    {Load::request, "cinema_logic", "game_cinema_logic", bind<&Game::cinema_logic>},
    {Load::script, "npc_boatman", "npc_boatman", bind<&Game::npc_boatman>, Listen::after_load},
    {Load::script, "npc_advisor", "npc_advisor", {}, Listen::after_load, Skip::marketing_build},
    {Load::script, "hard_update_checker"},
    {Load::script, "announce_trees_checker"},
    {Load::script, "mora_neigborhoods_tab"},
};

// A row without the marketing tag is decided by the first comparison alone; the host is asked only
// for tagged rows.
bool skipped(const LoadRow& row, core::Layer& layer) {
  return row.skip == Skip::marketing_build && layer.host().application().marketing_build();
}

}  // namespace

std::span<const LoadRow> load_order() { return kLoadOrder; }

// Runs in phases: load and bind each row, set the fog, register the listeners, then install the
// animator manager. A script error leaves the loop at once, so the rows before it stay bound but
// none of the collected listeners reaches the hub.
void load_in_order(core::Layer& layer) {
  struct Loaded {
    const LoadRow* row;
    script::Value object;
  };
  // Keeps each listening object until the whole order has loaded. The row pointers stay valid
  // because kLoadOrder has static storage.
  std::vector<Loaded> listeners;
  listeners.reserve(std::size(kLoadOrder));
  std::string file;
  for (const LoadRow& row : kLoadOrder) {
    if (skipped(row, layer)) continue;
    script::Value object;
    if (row.how == Load::script) {
      file.assign(row.module);
      file += script::kScriptExtension;
      layer.load_script(file);
      // Read only after the script has run, since running it defines the global. The name can
      // differ from the module's: whale_logic leaves its object under "whale".
      if (!row.global.empty()) object = layer.globals().get(row.global);
    } else {
      object = layer.request_module(row.module);
      // A requested module answers with its value and the global is set here, as for cinema_logic,
      // stored as game_cinema_logic.
      if (!row.global.empty()) layer.globals().set(row.global, object);
    }
    // Binding happens row by row, so a later module can already find this slot filled. It must
    // also stay ahead of the next statement, which moves the object away.
    if (row.binding) row.binding(layer.game(), object);
    if (row.listen != Listen::none) listeners.push_back({&row, std::move(object)});
  }

  layer.startup_values().room_fog_settings = {kFarmFog, kRanchFog};
  layer.startup_values().fog_settings = kFog;

  // Two passes over the same list keep row order within each group. top_ratings_logic stands
  // before npc_boatman and npc_advisor in the table, yet joins the hub after both because it is
  // marked last.
  for (const Listen pass : {Listen::after_load, Listen::last}) {
    for (const Loaded& l : listeners) {
      if (l.row->listen == pass) {
        layer.game_controller().add_listener(script::object_as<core::Listener>(l.object));
      }
    }
  }

  layer.set_generic_animator_manager(
      std::make_shared<ui::GenericAnimatorManager>(layer.host().log()));
}

}  // namespace moravale::app
