/*
 * Answers the advert questions from the host's current values on each call, keeping no state of
 * its own.
 */
#include "market/advert_rules.h"

#include <cmath>

#include "core/layer.h"
#include "host/market.h"

namespace moravale::market {

bool is_valid_lvl_for_adv(core::Layer& layer) {
  host::Host& h = layer.host();
  double needed = 0;
  if (script::TableRef info =
          h.framework().object_factory().get_object_info_by_type_name("mailbox")) {
    // An entry without `create_level` also leaves 0.
    needed = info->get_number("create_level").value_or(0);
  }
  return h.native().level() >= needed;
}

bool has_social_rights(core::Layer& layer) {
  host::RightsManager* rights = layer.host().native().rights_manager();
  return rights != nullptr && rights->can_use_social_mechanics();
}

// The boundary counts as free: 0 left gives true, 1 gives false.
bool is_free_advert_available(host::Market& market) { return market.get_time_to_start_adv() <= 0; }

// An amount of -5 is shown as 5.
double advert_price(host::Market& market) { return std::abs(market.adv_price()); }

}  // namespace moravale::market
