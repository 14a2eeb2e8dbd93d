#include "runtime/pending_modules.h"

#include <memory>
#include <optional>
#include <string>

#include "runtime/game.h"
#include "runtime/layer.h"
#include "runtime/tutorial_services.h"
#include "runtime/whale_services.h"

namespace moravale::runtime {
namespace {

using C = Callback;

constexpr PendingModule kPending[] = {
    {"tolv_clusters", "tolv_clusters", {}},
    {"mora_tutorial", "", {C::process, C::on_field_reset}},
    {"mora_npc_order_quests", "", {C::process, C::on_field_reset}},
    {"mora_npc_order_new_quests", "", {}},
    {"ui_orders_strategy", "", {}},
    {"whale_logic", "whale", {C::process, C::on_field_reset}},
    {"top_ratings_logic", "top_logic", {C::parse_server_response_end}},
    {"cinema_logic", "", {}},
    {"npc_boatman", "npc_boatman", {C::process, C::on_object_clicked, C::on_field_reset}},
    {"npc_advisor", "npc_advisor", {C::process, C::on_field_reset, C::on_notification_received}},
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

// The tutorial, until it is built: an inactive tutorial, so any visitor
// type may come.
class PendingTutorial final : public PendingObject, public TutorialServices {
 public:
  using PendingObject::PendingObject;
  bool use_game_npc(std::string_view /*type*/) override { return true; }
};

// The whale, until it is built: its shared record, with no object record
// standing at a platform. A change of `npc_crossing` is logged.
class PendingWhale final : public PendingObject, public WhaleServices {
 public:
  PendingWhale(Layer& layer, std::string_view module, Callbacks callbacks)
      : PendingObject(module, callbacks), layer_(layer) {}
  void set_npc_crossing(bool crossing) override {
    if (crossing != npc_crossing_) layer_.print(crossing ? "[whale] npc_crossing true" : "[whale] npc_crossing false");
    npc_crossing_ = crossing;
  }
  bool npc_crossing() const override { return npc_crossing_; }
  std::optional<bool> is_train_on_station() override { return std::nullopt; }

 private:
  Layer& layer_;
  bool npc_crossing_ = false;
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
      std::shared_ptr<PendingObject> object;
      if (p.module == "tolv_clusters") {
        object = std::make_shared<PendingClusters>(p.module, p.callbacks);
      } else if (p.module == "mora_tutorial") {
        object = std::make_shared<PendingTutorial>(p.module, p.callbacks);
      } else if (p.module == "whale_logic") {
        object = std::make_shared<PendingWhale>(layer, p.module, p.callbacks);
      } else {
        object = std::make_shared<PendingObject>(p.module, p.callbacks);
      }
      layer.adopt(object);
      if (p.registers_itself) layer.game_controller().add_listener(object);
      const script::Value value{script::ObjectRef(object)};
      if (p.global.empty()) return value;
      load.env.set(p.global, value);
      return script::Value();
    });
  }
}

}  // namespace moravale::runtime
