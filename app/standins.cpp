#include "app/standins.h"

#include <optional>
#include <type_traits>

#include "core/layer.h"
#include "core/services/character.h"

#include "core/services/story_quests.h"
#include "core/services/task_quests.h"

namespace moravale::app {
namespace {

using C = core::Callback;

// The task quests, until they are built: an empty task list.
class StandInTaskQuests final : public StandIn, public services::TaskQuests {
 public:
  using StandIn::StandIn;
  bool check_garrow_quest_completed() override { return false; }
  bool check_can_garrow_take_quest() override { return false; }
  bool check_npc_quest_completed() override { return false; }
  bool check_can_npc_take_quest() override { return false; }
  bool check_garrow_quest_in_progress() override { return false; }
  bool check_npc_quest_in_progress() override { return false; }
  bool check_no_available_quests() override { return true; }
  std::optional<services::TaskListItem> get_first_quest() override { return std::nullopt; }
  std::optional<services::TaskListItem> get_quest(double) override { return std::nullopt; }
  std::optional<std::string> get_quest_target_npc_icon(double) override { return std::nullopt; }
  std::optional<std::string> next_goal_bubble_image(double) override { return std::nullopt; }
  bool any_new_quest_started() override { return false; }
  void take_quest(double) override {}
  void show_complete_quest_dialog(double) override {}
  void show_npc_tasks_dialog(std::optional<double>, std::optional<bool>) override {}
  std::optional<double> last_viewed_quest() const override { return last_viewed_; }
  void set_last_viewed_quest(double quest_id) override { last_viewed_ = quest_id; }
  script::TableRef get_quests_dialog_info(const std::shared_ptr<host::Dialog>&) override {
    return script::Table::make();
  }

 private:
  std::optional<double> last_viewed_;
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
    {"mora_npc_order_new_quests", "", {}, false, {}, make<StandInTaskQuests>},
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
