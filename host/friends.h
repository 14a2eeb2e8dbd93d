#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/script/table.h"

namespace moravale::host {

// `framework.friends`: the player's friends as the host's friend service
// knows them. A friend or user record has the host's fields, any of which
// may be missing: `user_id`, `is_bot`, `is_in_game`, `is_neighbor`, `level`,
// `full_name`, `first_name`, `last_name`, `farm_name`, `avatar_url`,
// `is_default_avatar`, `gender`, `is_social_friend`, `network_prefix`.
class Friends {
 public:
  virtual ~Friends() = default;
  // The user ids of the player's friends, in the host's friend-list order.
  virtual std::vector<std::string> get_friends() = 0;
  // The friend record of `user_id`; null when the id is not a friend.
  virtual script::TableRef find_friend(std::string_view user_id) = 0;
  // The host's record of any user it knows (friend or not); null otherwise.
  virtual script::TableRef get_user_by_id(std::string_view user_id) = 0;
};

}  // namespace moravale::host
