// What other subsystems ask of the farm visitors' controller (the global
// `npc_logic`).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/services/character.h"

namespace moravale::services {

class Visitors {
 public:
  virtual ~Visitors() = default;
  // The model of the visitor of `npc_type` the controller has on the field
  // now; nothing when it has none.
  virtual std::optional<std::string> active_visitor_model(std::string_view npc_type) = 0;
  // Hides the visitor of `npc_type` on the field for the tutorial: its
  // model part "main" invisible, its bubble hidden; nothing when there is
  // none with a scene object.
  virtual void hide_visitor_for_tutorial(std::string_view npc_type) = 0;
  // Lists a tutorial character that walks off the field under `name`
  // (`npc_base_visual`), replacing one listed under it: a field reset, or
  // the removal of the buyer of that type, destroys it.
  virtual void add_leaving_character(std::string_view name,
                                     std::shared_ptr<Character> character) = 0;
  // Takes `character` off that list when it is still listed under `name`.
  virtual void remove_leaving_character(std::string_view name, const Character& character) = 0;
};

}  // namespace moravale::services
