/*
 * Enters this folder's modules into the host's module table. Most are registered by their own
 * feature's function; `mora_game_controller` is small enough to be defined inline. Registering
 * gives the table a name and a loader, and the loader's work is done when that module is loaded.
 */
#include "runtime/register_modules.h"

#include "core/layer.h"
#include "runtime/ambient_sounds.h"
#include "runtime/announce_trees_checker.h"
#include "runtime/camera_utils.h"
#include "runtime/client_field_objects.h"
#include "runtime/essential_resources.h"
#include "runtime/factory_fader.h"
#include "runtime/focus_on_manufacture.h"
#include "runtime/gift_cards_apply.h"
#include "runtime/local_components_factory.h"
#include "runtime/mora_utils.h"
#include "runtime/preloader.h"
#include "runtime/reward_statistics.h"
#include "runtime/scriptable_commands.h"
#include "runtime/scriptable_factory.h"
#include "runtime/splash_screen.h"
#include "runtime/users.h"

namespace moravale::runtime {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  // The game controller is created when this module loads, not during registration. The loader
  // keeps a reference to the layer, so the layer must still exist at that time. It defines no
  // names and returns nil.
  table.register_module("mora_game_controller", [&layer](script::ModuleLoad&) {
    layer.create_game_controller();
    return script::Value();
  });
  // The load order's modules of this folder.
  register_ambient_sounds(layer, table);
  register_reward_statistics(layer, table);
  register_camera_utils(layer, table);
  register_factory_fader(layer, table);
  register_preloader(layer, table);
  register_scriptable_commands(layer, table);
  register_scriptable_factory(layer, table);
  register_local_components_factory(layer, table);
  register_announce_trees_checker(layer, table);
  // Modules the host loads itself.
  register_gift_cards_apply(layer, table);
  register_splash_screen(layer, table);
  register_client_field_objects(layer, table);
  register_essential_resources(layer, table);
  register_users(layer, table);
  register_focus_on_manufacture(layer, table);
  register_mora_utils(layer, table);
}

}  // namespace moravale::runtime
