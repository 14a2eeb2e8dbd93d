#include "whale/register_modules.h"

#include <memory>

#include "core/layer.h"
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
  // The offer libraries are compiled in as well; a dialog that loads them
  // only needs them present.
  for (std::string_view name : {"process_locomotive_data", "mora_process_locomotive_data"}) {
    table.register_module(name, [](script::ModuleLoad&) { return script::Value(); });
  }
  register_reward_options(layer, table);
  register_platform_messages(layer, table);
  register_platform_dialog(layer, table, shared);
  register_platform_arrival_dialog(layer, table, shared);
  register_railroad(layer, table);
}

}  // namespace moravale::whale
