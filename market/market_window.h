// The window of user ids whose markets the board requests at once: up to M
// friends around the wanted one, so that paging to its neighbours needs no
// new request for a while, and never a user where the window meets data
// already loaded.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace moravale::market {

// User id -> requested (true) or failed again (false).
using LoadedSet = std::map<std::string, bool, std::less<>>;

struct WindowRequest {
  // The friend list: in-game friends, then the player's own id.
  const std::vector<std::string>& friends;
  // The window size M (0 without a market configuration).
  int max_users = 0;
  // The board was opened from a newspaper ad and has not requested yet.
  bool from_newspaper = false;
  std::string_view wanted;
  // The owner of the field shown: that market is the field's own.
  std::string_view field_owner;
  const LoadedSet& loaded;
};

// The ids to request, in order:
// - a list no longer than M, not from the newspaper: all of it, loaded
//   ids too;
// - a wanted id in the list: a run leftwards of up to M/2 ids before it,
//   the wanted id (unless it owns the field shown and the board is not from
//   the newspaper), then a run rightwards filling the window;
// - a wanted id outside the list: from the newspaper the wanted id first
//   (the window one smaller), then a run from the list's start.
// A run stops at the first loaded id and never wraps around.
std::vector<std::string> get_friends_list_for_market_request(const WindowRequest& request);

}  // namespace moravale::market
