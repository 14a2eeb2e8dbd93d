#include "app/standins.h"

#include <optional>
#include <type_traits>

#include "core/layer.h"
#include "core/services/character.h"
#include "core/services/order_board.h"
#include "core/services/reward_videos.h"
#include "core/services/story_quests.h"
#include "quests/npc_persons.h"

namespace moravale::app {
namespace {

using C = core::Callback;

// The story quests, until they are built: switched off, so there is nothing
// to recompute; the field reset and the hand-over reach the quest characters'
// registry.
class StandInStoryQuests final : public StandIn, public services::StoryQuests {
 public:
  StandInStoryQuests(core::Layer& layer, const StandInRow& row)
      : StandIn(row), persons_(quests::npc_order_persons(layer)) {}
  void update_needing_quests() override {}
  void reset_need_show_map() override {}
  void on_field_reset() override {
    if (persons_) persons_->remove_all_npc();
  }
  std::shared_ptr<services::Character> get_npc_from_npc_order_persons(
      std::string_view name) override {
    return persons_ ? persons_->get_npc_from_npc_order_persons(name) : nullptr;
  }

 private:
  std::shared_ptr<quests::NpcOrderPersons> persons_;
};

// A stand-in for a contract that has no operations yet.
template <class Contract>
class StandInFor final : public StandIn, public Contract {
 public:
  using StandIn::StandIn;
};

template <class T>
std::shared_ptr<StandIn> make(core::Layer& layer, const StandInRow& row) {
  if constexpr (std::is_constructible_v<T, core::Layer&, const StandInRow&>) {
    return std::make_shared<T>(layer, row);
  } else {
    return std::make_shared<T>(row);
  }
}

constexpr StandInRow kStandIns[] = {
    {"mora_npc_order_quests",
     "",
     {C::process, C::on_field_reset},
     false,
     {},
     make<StandInStoryQuests>},
    {"ui_orders_strategy", "", {}, false, {}, make<StandInFor<services::OrderBoard>>},
    {"cinema_logic", "", {}, false, {}, make<StandInFor<services::RewardVideos>>},
};

}  // namespace

std::span<const StandInRow> standins() { return kStandIns; }

void register_standins(core::Layer& layer, script::ModuleTable& table) {
  for (const StandInRow& row : kStandIns) {
    table.register_module(row.module, [&layer, &row](script::ModuleLoad& load) {
      if (!row.requests.empty()) layer.request_module(row.requests);
      std::shared_ptr<StandIn> object =
          row.make ? row.make(layer, row) : std::make_shared<StandIn>(row);
      layer.adopt(object);
      if (row.registers_itself) layer.game_controller().add_listener(object);
      const script::Value value{script::ObjectRef(object)};
      if (row.global.empty()) return value;
      load.env.set(row.global, value);
      return script::Value();
    });
  }
}

}  // namespace moravale::app
