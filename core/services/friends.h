// The friend directory (library module `users`) as other subsystems use it.
// Each environment that loaded the module has its own copy.
#pragma once

#include <memory>
#include <string_view>

#include "host/script/env.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::services {

class FriendDirectory {
 public:
  virtual ~FriendDirectory() = default;
  // Reads the host's friend service again into this copy.
  virtual void cache_friends() = 0;
  // The host's record of any user id (friend, bot friend, the player, a
  // stranger); null when the host knows none.
  virtual script::TableRef get_user_info(std::string_view user_id) const = 0;
  // `all_friends` (user id -> the host's friend record) and `friends_list`
  // (ids of friends who play) of this copy as they stand; null when one
  // holds no table.
  virtual script::TableRef all_friends() const = 0;
  virtual script::TableRef friends_list() const = 0;
};

// The copy of the directory that `env` loaded; null when it loaded none.
inline std::shared_ptr<FriendDirectory> friend_directory_of(const script::Env& env) {
  return script::object_as<FriendDirectory>(env.get("users"));
}

}  // namespace moravale::services
