// The boatman (`npc_boatman`) as the tutorial's boatman stage uses it.
#pragma once

#include <optional>

#include "host/geometry.h"

namespace moravale::services {

class Boatman {
 public:
  virtual ~Boatman() = default;
  // The display state: 0 while he is not standing at his berth, then 1
  // ready to search, 2 not hired, 3 product found, 4 reward waiting, 5 resting.
  virtual int cur_state() const = 0;
  // His object's rect on screen; nothing while he has no object.
  virtual std::optional<host::Rect> object_screen_rect() = 0;
  // Opens the search dialog; `force` opens it in tutorial mode too.
  virtual void show_search_dialog(bool force) = 0;
};

}  // namespace moravale::services
