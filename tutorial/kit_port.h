// What the tutorial processor asks of the guidance kit: the cursor it
// destroys when a run ends, the arrow it hides while the character dialog
// is open, the kit camera made by the first stage start, and the scripted
// characters it keeps by name.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::tutorial {

// A scripted character as the processor holds it.
class TutorialNpc {
 public:
  virtual ~TutorialNpc() = default;
  // Its scene object still lives.
  virtual bool has_scene_object() const = 0;
  // Its configuration holds the action `name`.
  virtual bool has_action(std::string_view name) const = 0;
  // Plays the action; `on_done` runs once the action's last step has ended.
  virtual void do_action(std::string_view name, std::function<void()> on_done) = 0;
  // Removes its scene object at once.
  virtual void destroy() = 0;
};

class KitPort {
 public:
  virtual ~KitPort() = default;
  // Fetches the cursor and destroys it; nothing when there is none to make.
  virtual void destroy_cursor() = 0;
  // Hides or shows the arrow, only when it exists.
  virtual void hide_arrow() = 0;
  virtual void show_arrow() = 0;
  // The kit camera; made once.
  virtual std::shared_ptr<script::Object> create_camera() = 0;
  // A new scripted character; null when its type cannot be made.
  virtual std::shared_ptr<TutorialNpc> create_npc(std::string_view npc_name,
                                                  std::string_view npc_type,
                                                  const script::TableRef& data) = 0;
};

}  // namespace moravale::tutorial
