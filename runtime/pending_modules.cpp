#include "runtime/pending_modules.h"

#include <memory>
#include <string>

#include "runtime/game.h"
#include "runtime/layer.h"

namespace moravale::runtime {
namespace {

using C = Callback;

constexpr PendingModule kPending[] = {
    {"mora_npc_logic", "mora_npc_logic", {C::process, C::on_field_reset}},
    {"npc_base", "create_npc_base", {}},
    {"revaruvu_sounds", "revaruvu_sounds", {C::process, C::on_field_reset}},
    {"statistics", "send_reward_statistics", {}},
    {"tolv_clusters", "tolv_clusters", {}},
    {"mora_tutorial", "", {C::process, C::on_field_reset}},
    {"mora_camera_utils", "", {}},
    {"mora_npc_order_quests", "", {C::process, C::on_field_reset}},
    {"mora_npc_order_new_quests", "", {}},
    {"ui_orders_strategy", "", {}},
    {"mora_factory_fader", "", {}},
    {"tolv_preloader", "tolv_preloader", {}},
    {"scriptable_commands", "scriptable_commands", {}},
    {"tolv_scriptable_factory", "scriptable_factory", {}},
    {"local_components_factory", "local_components_factory", {}},
    {"mora_npc_widget", "mora_npc_widget", {}},
    {"mora_npc_widget_for_quests", "mora_npc_widget_for_quests", {}},
    {"generic_animators", "generic_animators", {}},
    {"whale_logic", "whale", {C::process, C::on_field_reset}},
    {"top_ratings_logic", "top_logic", {C::parse_server_response_end}},
    {"cinema_logic", "", {}},
    {"npc_boatman", "npc_boatman", {C::process, C::on_object_clicked, C::on_field_reset}},
    {"npc_advisor", "npc_advisor", {C::process, C::on_field_reset, C::on_notification_received}},
    {"announce_trees_checker", "announce_trees_checker", {}},
    {"mora_neigborhoods_spinboard_delegate", "", {}, true},
    {"mora_neigborhoods_tab", "mora_neigborhoods_tab", {C::on_notification_received}, true},
};

// A module's object while its subsystem is not built: a listener with the
// callbacks of its place, each doing nothing.
class PendingObject : public Listener {
 public:
  PendingObject(std::string_view module, Callbacks callbacks)
      : module_(module), callbacks_(callbacks) {}
  std::string_view class_name() const override { return module_; }
  Callbacks callbacks() const override { return callbacks_; }

 private:
  std::string_view module_;
  Callbacks callbacks_;
};

// The territory fences, until they are built: no fences to update.
class PendingClusters final : public PendingObject, public ClusterFences {
 public:
  using PendingObject::PendingObject;
  void update_all_clusters() override {}
};

}  // namespace

std::span<const PendingModule> pending_modules() { return kPending; }

void register_pending_modules(Layer& layer, script::ModuleTable& table) {
  for (const PendingModule& p : kPending) {
    table.register_module(p.module, [&layer, &p](script::ModuleLoad& load) {
      if (p.module == "mora_neigborhoods_tab") {
        // The tab requests its member list delegate first, which registers
        // itself while loading; so these two are the first two listeners.
        layer.request_module("mora_neigborhoods_spinboard_delegate");
      }
      std::shared_ptr<PendingObject> object =
          p.module == "tolv_clusters" ? std::make_shared<PendingClusters>(p.module, p.callbacks)
                                      : std::make_shared<PendingObject>(p.module, p.callbacks);
      layer.adopt(object);
      if (p.module == "statistics") layer.load_script("kstl.lua", load.env);
      if (p.module == "tolv_preloader") layer.game().preload_factory = object;
      if (p.registers_itself) layer.game_controller().add_listener(object);
      const script::Value value{script::ObjectRef(object)};
      if (p.global.empty()) return value;
      load.env.set(p.global, value);
      return script::Value();
    });
  }
}

}  // namespace moravale::runtime
