// A scripted character on the field, made by the tutorial's guidance kit,
// as it passes between the tutorial and the quest characters' registry. One
// owner at a time: the holder destroys it, a giver forgets it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/npc_object.h"
#include "host/script/table.h"

namespace moravale::services {

class Character {
 public:
  virtual ~Character() = default;
  // The host object; null once it was removed or destroyed.
  virtual std::shared_ptr<host::NpcInteractiveObject> object() const = 0;
  virtual const std::string& npc_type() const = 0;
  virtual void set_npc_type(std::string npc_type) = 0;
  // The action table that `do_action` reads; a new owner replaces it.
  virtual const script::TableRef& action_table() const = 0;
  virtual void set_action_table(script::TableRef data) = 0;
  // Plays the named action of the action table; `on_complete` runs when its
  // sequence has ended.
  virtual void do_action(std::string_view action_name, std::function<void()> on_complete) = 0;
  // Takes the host object off the field.
  virtual void destroy() = 0;
};

}  // namespace moravale::services
