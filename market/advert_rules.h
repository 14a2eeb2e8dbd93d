// The advert rules that the market board, the sale dialog and the edit
// dialog share. The market service keeps the advert timers and publishes the
// adverts; these only read its values.
#pragma once

namespace moravale::core {
class Layer;
}

namespace moravale::host {
class Market;
}

namespace moravale::market {

// The player's level is at least the level that creating a "mailbox" needs
// (0 when the host has no object info for it).
bool is_valid_lvl_for_adv(core::Layer& layer);
// The player may use the social mechanics; no rights record counts as none.
bool has_social_rights(core::Layer& layer);
// A free advert is available now.
bool is_free_advert_available(host::Market& market);
// The advert price as shown: the absolute value of the market's negative
// amount.
double advert_price(host::Market& market);

}  // namespace moravale::market
