// The storage helper of the market subsystem (library module `barn_helper`)
// as other subsystems use it. Loading "barn_helper.lua" into an environment
// gives it the helper and the global function `get_barn_free_place_for_item`.
#pragma once

#include <memory>

#include "host/script/env.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::services {

class BarnHelper {
 public:
  virtual ~BarnHelper() = default;
  // The capacity of the item's storage department less the amount of the
  // item the player holds; 0 without an object info, negative when the
  // player holds more than the department takes.
  virtual double get_barn_free_place_for_item(const script::TableRef& object_info) = 0;
};

// The helper that `env` loaded; null when it loaded none.
inline std::shared_ptr<BarnHelper> barn_helper_of(const script::Env& env) {
  return script::object_as<BarnHelper>(env.get("barn_helper"));
}

}  // namespace moravale::services
