// A reward registration with the reward display that is answered exactly
// once: flown to the counters, or cancelled. A dialog registers what a
// spin, a purchase or a video grants before its server answer arrives;
// whatever then happens (success, failure, the dialog gone first), the
// display hears of that list once more and only once. The owner answers
// every claim it made: a dialog cancels what it still holds when it ends
// (`RewardClaims::cancel_all` from its destroy callback), since a claim
// may outlive the host's services and so never calls them on its own.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {
class Host;
}

namespace moravale::shop {

class RewardClaim {
 public:
  // Converts `simple_rewards` (type name to amount) into the host's reward
  // list and registers it; a claim that holds nothing when nothing converts.
  static std::shared_ptr<RewardClaim> register_rewards(host::Host& host,
                                                       const script::TableRef& simple_rewards);
  // Registers an already converted list (nothing for a null list).
  static std::shared_ptr<RewardClaim> register_list(host::Host& host, script::TableRef list);
  // A list that is shown flying without a registration (nothing held back
  // on the counters): its flight is answered once, its cancel tells the
  // display nothing.
  static std::shared_ptr<RewardClaim> unregistered(host::Host& host, script::TableRef list);

  RewardClaim(host::Host& host, script::TableRef list, bool registered)
      : host_(&host), list_(std::move(list)), registered_(registered) {}
  RewardClaim(const RewardClaim&) = delete;
  RewardClaim& operator=(const RewardClaim&) = delete;

  // True while the list is registered and not yet flown or cancelled.
  bool held() const { return list_ != nullptr; }
  const script::TableRef& list() const { return list_; }

  // Flies the list from `from`, passing the reward display the caller's
  // `number` argument (0, or none); `done` runs when the flight ends. False
  // (and nothing flies) when the claim was already answered.
  bool fly(const host::Point& from, std::optional<double> number, script::Function done = {});
  // Withdraws the registration; false when it was already answered.
  bool cancel();

 private:
  host::Host* host_;
  script::TableRef list_;
  bool registered_;
};

using RewardClaimRef = std::shared_ptr<RewardClaim>;

// The claims a dialog has under way, kept until answered. Its end cancels
// every one still held, so that an answer arriving later finds its claim
// answered and grants nothing a second time.
class RewardClaims {
 public:
  // Keeps `claim` (when it holds a list) until it is answered or cancelled.
  const RewardClaimRef& add(const RewardClaimRef& claim);
  // Cancels what is still held; returns how many were cancelled.
  int cancel_all();
  // The claims still held.
  int held() const;

 private:
  std::vector<RewardClaimRef> claims_;
};

}  // namespace moravale::shop
