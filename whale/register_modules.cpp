#include "whale/register_modules.h"

#include <memory>

#include "core/layer.h"
#include "whale/offer_functions.h"
#include "whale/platform_arrival_dialog.h"
#include "whale/platform_dialog.h"
#include "whale/platform_messages.h"
#include "whale/railroad.h"
#include "whale/reward_options.h"
#include "whale/whale_shared.h"

namespace moravale::whale {

void register_modules(core::Layer& layer, script::ModuleTable& table) {
  auto shared = std::make_shared<WhaleShared>(layer);
  // The vehicle has its base table and the offer functions compiled in, so
  // it reads no further modules while it loads.
  table.register_module("whale_logic", [&layer, shared](script::ModuleLoad& load) {
    auto whale = layer.adopt(std::make_shared<Whale>(layer, shared->offer));
    shared->vehicle = whale;
    load.env.set("whale", script::Value(script::ObjectRef(whale)));
    return script::Value();
  });
  // The base vehicle table, for a host that loads it itself: a table of its
  // own (with its own type names), sharing the offer with the whale.
  table.register_module("train_logic", [&layer, shared](script::ModuleLoad& load) {
    auto train = layer.adopt(std::make_shared<Train>(layer, shared->offer));
    load.env.set("train", script::Value(script::ObjectRef(train)));
    return script::Value();
  });
  // The offer libraries: their functions, on the shared offer, as globals of
  // the environment that loads them.
  const std::shared_ptr<LocomotiveData> offer(shared, &shared->offer);
  table.register_module("process_locomotive_data", [offer](script::ModuleLoad& load) {
    set_offer_functions(load.env, offer);
    return script::Value();
  });
  table.register_module("mora_process_locomotive_data", [offer](script::ModuleLoad& load) {
    set_whale_send_functions(load.env, offer);
    return script::Value();
  });
  register_reward_options(layer, table);
  register_platform_messages(layer, table);
  register_platform_dialog(layer, table, shared);
  register_platform_arrival_dialog(layer, table, shared);
  register_railroad(layer, table);
}

}  // namespace moravale::whale
