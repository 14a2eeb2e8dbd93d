/*
 * Hands a reward list to the country view on construction and passes it on at most once; a null
 * `rewards_` marks both an empty start and a finished release.
 */
#include "shop/reward_registration.h"

#include <utility>

#include "core/layer.h"
#include "host/host.h"

namespace moravale::shop {

RewardRegistration::RewardRegistration(core::Layer& layer, script::TableRef rewards)
    : layer_(layer), rewards_(std::move(rewards)) {
  if (rewards_) layer_.host().framework().country_view().register_artifacts_list(rewards_);
}

void RewardRegistration::fly(const host::Point& from) {
  if (!rewards_) return;
  // std::exchange clears `rewards_` while the arguments are evaluated, so a fly() or cancel()
  // reached from within the host call already finds null and returns.
  layer_.host().shop_services().show_artifacts_drop_on_screen(std::exchange(rewards_, nullptr),
                                                              from);
}

void RewardRegistration::fly(const host::Point& from, script::Function done) {
  if (!rewards_) return;
  layer_.host().gift_services().show_artifacts_drop_on_screen(std::exchange(rewards_, nullptr),
                                                              from, std::move(done));
}

void RewardRegistration::cancel() {
  if (!rewards_) return;
  layer_.host().framework().country_view().cancel_artifacts_list(std::exchange(rewards_, nullptr));
}

}  // namespace moravale::shop
