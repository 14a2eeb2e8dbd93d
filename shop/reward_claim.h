// A reward registration with the reward display that is answered exactly
// once: flown to the counters, or cancelled. A dialog registers what a
// spin, a purchase or a video grants before its server answer arrives;
// whatever then happens (success, failure, the dialog gone first), the
// display hears of that list once more and only once. The owner answers
// every claim it made: when it ends (`RewardClaims::end` from its destroy
// callback) it withdraws what no server answer is due for, and leaves a
// claim whose command is out to that command's callbacks, which the host
// always runs: a failure withdraws it, a success flies it from the centre
// of the screen (`fly_from_screen_centre`), since the server has granted
// it. A claim may outlive the host's services, so it never calls them on
// its own.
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
  // False for a list shown flying without a registration.
  bool registered() const { return registered_; }

  // Flies the list from `from`, passing the reward display the caller's
  // `number` argument (0, or none); `done` runs when the flight ends. False
  // (and nothing flies) when the claim was already answered.
  bool fly(const host::Point& from, std::optional<double> number, script::Function done = {});
  // Flies the list from the centre of the top desktop: the answer of a
  // server that granted it after the dialog it was shown on had gone.
  bool fly_from_screen_centre(std::optional<double> number, script::Function done = {});
  // Withdraws the registration; false when it was already answered.
  bool cancel();

  // The claim waits for the answer of a command that is out: its owner's
  // end leaves it to that answer.
  void await_answer() { awaiting_answer_ = true; }
  bool awaiting_answer() const { return awaiting_answer_ && held(); }

 private:
  host::Host* host_;
  script::TableRef list_;
  bool registered_;
  bool awaiting_answer_ = false;
};

using RewardClaimRef = std::shared_ptr<RewardClaim>;

// What the end of a dialog did with the claims it still held.
struct ClaimsAtEnd {
  int cancelled = 0;       // withdrawn: no server answer was due
  int left_to_answer = 0;  // a command is out: its answer flies or withdraws
};

// The claims a dialog has under way, kept until answered. Its end cancels
// every one still held that no command answers, so nothing stays held back
// on the counters; a claim whose command is out is answered by it.
class RewardClaims {
 public:
  // Keeps `claim` (when it holds a list) until it is answered or cancelled.
  const RewardClaimRef& add(const RewardClaimRef& claim);
  // The owner has ended: withdraws what is held and awaits no answer.
  ClaimsAtEnd end();
  // The claims still held.
  int held() const;

 private:
  std::vector<RewardClaimRef> claims_;
};

}  // namespace moravale::shop
