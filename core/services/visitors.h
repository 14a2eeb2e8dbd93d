// What other subsystems ask of the farm visitors' controller (the global
// `npc_logic`).
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
};

}  // namespace moravale::services
