#include "sim/friends.h"

namespace moravale::sim {
namespace {

// The record under `user_id`, or null; the host fills in `user_id` when the
// record lacks it.
script::TableRef record_of(const std::map<std::string, script::Value>& records,
                           std::string_view user_id) {
  auto it = records.find(std::string(user_id));
  if (it == records.end()) return nullptr;
  script::TableRef t = it->second.as_table();
  if (t && !t->has("user_id")) t->set("user_id", script::Value(user_id));
  return t;
}

}  // namespace

std::vector<std::string> SimFriends::get_friends() {
  journal_.add("friends.get_friends -> " + std::to_string(config_.social.friend_ids.size()));
  return config_.social.friend_ids;
}

script::TableRef SimFriends::find_friend(std::string_view user_id) {
  return record_of(config_.social.friends, user_id);
}

script::TableRef SimFriends::get_user_by_id(std::string_view user_id) {
  return record_of(config_.social.users, user_id);
}

}  // namespace moravale::sim
