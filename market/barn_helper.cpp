/*
 * Works out how many more of an item the barn can take, and gives the result to C++ callers
 * through the services contract and to scripts through a global function that forwards to the same
 * helper.
 */
#include "market/barn_helper.h"

#include <memory>
#include <string>

#include "core/layer.h"
#include "core/services/market.h"
#include "host/market.h"

namespace moravale::market {
namespace {

using script::Value;

class BarnHelper final : public script::Object, public services::BarnHelper {
 public:
  explicit BarnHelper(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "barn_helper"; }

  double get_barn_free_place_for_item(const script::TableRef& object_info) override {
    if (!object_info) return 0;
    host::Host& h = layer_.host();
    const std::string department = object_info->get_string("shed_department").value_or("");
    const std::string type_name = object_info->get_string("type_name").value_or("");
    // The department's capacity less the amount the country view reports for the type: 50 and 30
    // give 20. The result is not clamped, so it goes below 0 when the second is larger.
    return h.market_services().storage().get_barn_capacity_by_shed_department(department) -
           h.framework().country_view().get_value_reward(type_name);
  }

 private:
  // Held by reference, so the layer must outlive the helper.
  core::Layer& layer_;
};

}  // namespace

void register_barn_helper(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("barn_helper", [&layer](script::ModuleLoad& load) {
    // The environment owns the helper through its function; the entry
    // "barn_helper" only finds it again.
    auto helper = std::make_shared<BarnHelper>(layer);
    load.env.set("barn_helper",
                 Value(script::ObjectRef(std::static_pointer_cast<script::Object>(helper))));
    load.env.set(
        "get_barn_free_place_for_item", Value(script::Function([helper](script::Args args) {
          return Value(helper->get_barn_free_place_for_item(script::arg(args, 0).as_table()));
        })));
    return Value();
  });
}

}  // namespace moravale::market
