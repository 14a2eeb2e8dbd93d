// The edit dialog "ui_market_sale_edit": opened by the market board for a
// slot of the own market that holds an offer. It shows the offer (icon,
// count, price), withdraws it for the withdrawal price in gold, and handles
// its advert: the free advert when one is available, the paid end of the
// wait for the next one, and the time an advertised offer stays in the
// newspaper. It sends no server command itself: withdrawing and advertising
// are requests to the host's market service, and the board refreshes its
// slots when the server answers.
//
// Parameters: `slot_idx` (the own slot, from 0; without it nothing is
// withdrawn or advertised), `waiting_start_func` (run right after a
// withdrawal was requested), `update_callback` (passed on to the market
// service unchanged). Callbacks: `on_init_dialog`, `on_post_init_dialog`,
// `on_timer` and `on_cancel_button_action`.
//
// The advert state, drawn on opening and by the timer while the offer is
// not advertised (A: advertised, P: published, F: a free advert while the
// player has social rights):
//   1 waiting for publication  A and not P
//   2 in the newspaper         A and P
//   3 free advert available    not A and F
//   4 waiting for a free one   not A and not F
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

inline constexpr std::string_view kEditSaleDialogModule = "ui_market_sale_edit";

enum class AdvertState { waiting_for_publication, in_newspaper, free_advert, waiting_for_free };

// The state from the three tests.
constexpr AdvertState advert_state(bool advertised, bool published, bool free_with_rights) {
  if (advertised)
    return published ? AdvertState::in_newspaper : AdvertState::waiting_for_publication;
  return free_with_rights ? AdvertState::free_advert : AdvertState::waiting_for_free;
}

// Registers "ui_market_sale_edit".
void register_edit_sale_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
