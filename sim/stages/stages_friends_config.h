// What the simulated host is set up with for the friends panel's tutorial
// side (`host.stages.friends`): the HUD's friends button, the tutorial
// friend's cell and avatar in the panel (and when each shows), the panel's
// other buttons, when the panel has finished opening, and the friend's
// bubble with its visit button.
#pragma once

#include <optional>
#include <string>

#include "host/geometry.h"

namespace moravale::sim {

struct StagesFriendsConfig {
  // "button_friends" of "ui_main"; nothing: the HUD has no friends button.
  std::optional<host::Rect> button = host::Rect{20, 640, 80, 80};
  // The friend the panel shows first (the tutorial's bot friend).
  std::string friend_id = "-42";
  // Ticks after the panel was made until its friend cell "touch_rect-<id>"
  // and its avatar "avatar_widget_<id>" show; nothing: never.
  std::optional<int> cell_ticks = 0;
  std::optional<int> avatar_ticks = 1;
  host::Rect cell_rect{100, 500, 120, 120};
  // Ticks after the panel was made until "tutorial:end_show_friends_panel".
  int open_ticks = 2;
  // Whether the panel holds these buttons.
  bool block_touch_button = true;
  bool add_friends_button = true;
  bool facebook_btn = true;
  // Ticks after the tap on the cell until the friend's bubble shows (and
  // "tutorial:show_friend_bubble" fires); whether it holds its visit
  // button "visit_friend_button", and where.
  int bubble_ticks = 1;
  bool visit_button = true;
  host::Rect visit_rect{110, 440, 100, 40};
};

}  // namespace moravale::sim
