#pragma once

#include "host/enums.h"
#include "host/script/table.h"

namespace moravale::host {

// `framework.networks`: the social network the player is signed in with
// (the host may have none).
class Networks {
 public:
  virtual ~Networks() = default;
  // The player's network profile (`full_name`, `first_name`, `farm_name`,
  // `avatar_url`, `is_default_avatar`, any of them missing); null when
  // there is none.
  virtual script::TableRef user_profile() = 0;
  // The network the player is signed in with.
  virtual kel::kel_network_type current_network() = 0;
};

}  // namespace moravale::host
