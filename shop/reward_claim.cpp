/*
 * Carries a reward list from registration to its single answer. The list pointer itself is the
 * state: `fly` and `cancel` both take it out of the claim, so whichever comes first wins and the
 * other returns false. `RewardClaims` gathers a dialog's claims and settles them when the dialog
 * ends.
 */
#include "shop/reward_claim.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "host/framework.h"
#include "host/host.h"
#include "host/widget.h"
#include "host/windows.h"

namespace moravale::shop {

std::shared_ptr<RewardClaim> RewardClaim::register_rewards(host::Host& host,
                                                           const script::TableRef& simple_rewards) {
  return register_list(host, host.reward_display().convert_rewards(simple_rewards));
}

std::shared_ptr<RewardClaim> RewardClaim::register_list(host::Host& host, script::TableRef list) {
  // A list without an entry holds nothing back: there is nothing to claim.
  if (list && list->size() == 0) list = nullptr;
  if (list) host.framework().country_view().register_artifacts_list(list);
  return std::make_shared<RewardClaim>(host, std::move(list), true);
}

std::shared_ptr<RewardClaim> RewardClaim::unregistered(host::Host& host, script::TableRef list) {
  return std::make_shared<RewardClaim>(host, std::move(list), false);
}

bool RewardClaim::fly(const host::Point& from, std::optional<double> number,
                      script::Function done) {
  if (!list_) return false;
  // The list leaves the claim before the display is called, so a call back into this claim already
  // finds it answered.
  script::TableRef list = std::move(list_);
  list_ = nullptr;
  host_->reward_display().show_artifacts_drop_on_screen(list, from, number, std::move(done));
  return true;
}

bool RewardClaim::fly_from_screen_centre(std::optional<double> number, script::Function done) {
  std::optional<host::Rect> screen;
  if (std::shared_ptr<host::Widget> top = host_->framework().windows().top_desktop())
    screen = top->rect();
  // Without a top desktop the flight starts from a default point, so the rewards are still shown.
  return fly(screen ? screen->center() : host::Point{}, number, std::move(done));
}

bool RewardClaim::cancel() {
  if (!list_) return false;
  script::TableRef list = std::move(list_);
  list_ = nullptr;
  if (registered_) host_->framework().country_view().cancel_artifacts_list(list);
  return true;
}

const RewardClaimRef& RewardClaims::add(const RewardClaimRef& claim) {
  // Answered claims are dropped here, on the next `add`, which keeps the vector from growing over
  // a long dialog.
  std::erase_if(claims_, [](const RewardClaimRef& c) { return !c->held(); });
  if (claim && claim->held()) claims_.push_back(claim);
  return claim;
}

ClaimsAtEnd RewardClaims::end() {
  ClaimsAtEnd at_end;
  for (const RewardClaimRef& claim : claims_) {
    // Tested first, since `cancel` would withdraw a reward the server may yet grant. Clearing the
    // vector afterwards drops only this reference, so the command's callbacks need their own.
    if (claim->awaiting_answer()) {
      ++at_end.left_to_answer;
    } else if (claim->cancel()) {
      ++at_end.cancelled;
    }
  }
  claims_.clear();
  return at_end;
}

int RewardClaims::held() const {
  return static_cast<int>(std::count_if(claims_.begin(), claims_.end(),
                                        [](const RewardClaimRef& c) { return c->held(); }));
}

}  // namespace moravale::shop
