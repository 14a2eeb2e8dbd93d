// The host's player records and neighbourhoods: `player_info_manager`
// (avatars and genders of players) and `neighborhood_manager` (the player's
// own neighbourhood and that of the farm on screen). Either may be absent.
#pragma once

#include <string_view>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

class PlayerInfoManager {
 public:
  virtual ~PlayerInfoManager() = default;
  // `get_player_info`: the cached record of `user_id` (fields `avatar_url`, `farm_name`,
  // `gender`, ...), null when none is cached; asks the server for a fresh
  // one, and `callback` runs later with it as its argument.
  virtual script::TableRef get_player_info(std::string_view user_id, script::Function callback) = 0;
  // The cached record of `user_id` alone, asking nothing; null while none
  // has arrived.
  virtual script::TableRef cached_player_info(std::string_view user_id) = 0;
};

class NeighborhoodManager {
 public:
  virtual ~NeighborhoodManager() = default;
  // The player's own neighbourhood: whether there is one, and its record
  // (field `id`), null when there is none.
  virtual bool has_own_neighborhood() = 0;
  virtual script::TableRef own_neighborhood() = 0;
  // The neighbourhood of the farm on screen, in the same form.
  virtual bool has_neighborhood() = 0;
  virtual script::TableRef neighborhood() = 0;
};

}  // namespace moravale::host
