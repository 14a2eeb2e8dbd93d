// The neighbourhood tab of the host's friends panel ("ui_friends_panel"):
// the tab controller `mora_neigborhoods_tab`, a listener that builds,
// activates and deactivates the tab on the panel's notifications, and the
// member list `mora_neigborhoods_spinboard_delegate`, the cells of the
// neighbourhood's other members (level, avatar, help mark, subscription
// marker, network icon) whose tap opens the panel's bubble. Loading the
// tab's module requests the member list's first; each registers itself on
// the hub, so they are the first two listeners.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

// The widgets of one member's cell.
struct MemberCell {
  std::weak_ptr<host::Widget> exclamation_mark_icon;
  std::weak_ptr<host::Widget> friend_level;
  std::weak_ptr<host::Widget> avatar;
  std::weak_ptr<host::Widget> buddies_marker;
  std::weak_ptr<host::Widget> touch_rect;
  std::weak_ptr<host::Widget> icon_facebook;
  std::weak_ptr<host::Widget> icon_gc;
  std::weak_ptr<host::Widget> icon_google;
};

// A member of the neighbourhood other than the player.
struct Member {
  std::string id;
  // Nothing when the neighbourhood's list gives no level.
  std::optional<double> level;
  // The member's player-info record, once one has arrived.
  script::TableRef info;
  // The member's latest cell; empty before one was made.
  std::optional<MemberCell> cell_ui;
};

// The members of `users` (records with `id` and `level`) other than
// `player_id`, highest level first, members without a level last; records
// without an id are left out.
std::vector<Member> prepare_members(const script::TableRef& users, std::string_view player_id);

// Shows at most one network icon of the cell for the user (`setup_socnet_icon`).
void setup_socnet_icon(core::Layer& layer, const MemberCell& cell, std::string_view user_id);

void register_neighborhood_tab(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
