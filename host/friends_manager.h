#pragma once

#include <string_view>

namespace moravale::host {

// `framework.dialogs.friends_manager`: the social network's friendships
// (the host may have none).
class FriendsManager {
 public:
  virtual ~FriendsManager() = default;
  // True when `user_id` is the player's friend on the current network.
  virtual bool is_friend(std::string_view user_id) = 0;
};

}  // namespace moravale::host
