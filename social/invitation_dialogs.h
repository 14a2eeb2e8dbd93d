// Inviting friends who do not play yet: the add-friends menu
// "ui_add_friends" (the neighbours, the social network and the device's
// secondary network, or the host's log-in dialogs where the player is not
// connected) and the invitation list "ui_invite_soc_friends" (at most 50
// selected, select-all, a live case-insensitive search by name, one request
// per network kind, tagged with the place the invitation started from).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/profile.h"
#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

// The most candidates selected at once.
inline constexpr int kMaximumFriendsCanBeInvited = 50;

// One friend of the invitation list.
struct InvitationCandidate {
  std::string id;
  std::string avatar;
  std::string name;
  // The name in lower case, as the host's `tolower` gives it; made once,
  // when the list is filled, so a search allocates nothing per name.
  std::string lower_name;
  bool is_social_friend = true;
  bool check = false;
  bool is_showed = true;
};

// The invitation list's candidates, selection and search, apart from the
// widgets that show them.
class InvitationList {
 public:
  // Appends a candidate, selected while fewer than the maximum stand before it.
  void add(InvitationCandidate candidate);
  const std::vector<InvitationCandidate>& candidates() const { return candidates_; }
  // The ids the search shows, in list order.
  const std::vector<std::string>& friends_for_show() const { return friends_for_show_; }
  int selected_count() const;
  // The candidate shown in row `row` (from 0); null for none.
  const InvitationCandidate* shown(int row) const;
  InvitationCandidate* shown(int row);
  // The candidate with the id; null for none.
  InvitationCandidate* find(std::string_view id);
  // Flips one candidate; false (nothing changes) when that would select one
  // more than the maximum.
  bool toggle(InvitationCandidate& candidate);
  // Select-all switched on (the first candidates up to the maximum) or off
  // (every candidate).
  void select_all(bool on);
  // Shows the candidates whose lower-case name holds the lower-case filter;
  // allocates only the new list of shown ids.
  void search(std::string_view filter, host::ProfileServices& services);
  // The ids selected and shown, social-network friends first, each list
  // joined by ",".
  struct Invitations {
    std::string social;
    std::string secondary;
  };
  Invitations invitations() const;

 private:
  std::vector<InvitationCandidate> candidates_;
  std::vector<std::string> friends_for_show_;
};

void register_invitation_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
