#pragma once

namespace moravale::host {

// The host-side friend chest object (`friend_chest`); optional.
class FriendChest {
 public:
  virtual ~FriendChest() = default;
  // Called after every field reset.
  virtual void reset_friend_chest() = 0;
};

}  // namespace moravale::host
