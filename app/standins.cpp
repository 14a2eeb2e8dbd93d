#include "app/standins.h"

#include <array>
#include <type_traits>

#include "core/layer.h"

namespace moravale::app {
namespace {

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

// Every module of the load order is built: no stand-in is left. A module
// not built yet gets one row here.
constexpr std::array<StandInRow, 0> kStandIns{};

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
