// The simulated social services: the friend service, the network service
// with the player's profile, the friends manager and the rights record, all
// answering from the host configuration (HostConfig::social and ::player),
// which tests may change between calls.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/friends.h"
#include "host/friends_manager.h"
#include "host/networks.h"
#include "host/rights_manager.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimFriends final : public host::Friends {
 public:
  SimFriends(Journal& journal, const HostConfig& config) : journal_(journal), config_(config) {}
  std::vector<std::string> get_friends() override;
  script::TableRef find_friend(std::string_view user_id) override;
  script::TableRef get_user_by_id(std::string_view user_id) override;

 private:
  Journal& journal_;
  const HostConfig& config_;
};

class SimNetworks final : public host::Networks {
 public:
  explicit SimNetworks(const HostConfig& config) : config_(config) {}
  script::TableRef user_profile() override { return config_.social.user_profile.as_table(); }
  host::kel::kel_network_type current_network() override {
    return static_cast<host::kel::kel_network_type>(config_.social.current_network);
  }

 private:
  const HostConfig& config_;
};

class SimFriendsManager final : public host::FriendsManager {
 public:
  explicit SimFriendsManager(const HostConfig& config) : config_(config) {}
  bool is_friend(std::string_view user_id) override {
    return config_.social.social_friends.contains(std::string(user_id));
  }

 private:
  const HostConfig& config_;
};

class SimRightsManager final : public host::RightsManager {
 public:
  explicit SimRightsManager(const HostConfig& config) : config_(config) {}
  bool can_use_social_mechanics() override {
    return config_.player.can_use_social_mechanics.value_or(false);
  }

 private:
  const HostConfig& config_;
};

}  // namespace moravale::sim
