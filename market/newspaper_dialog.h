// The newspaper "ui_mailbox_dlg": market adverts placed by other players,
// each one product its owner sells (image, amount, price) with the
// advertiser's portrait; a tap on an ad opens that player's market board.
// The first cell may hold the offer of the day, a discounted bundle of one
// material sold for premium currency, bought through a confirmation box.
// The host opens the dialog by module name from the mailbox on the field.
//
// The ads come from `tolv_newspaper_get_ads_command`. The last valid answer
// is kept in the preferences per player (section "newspaper": "dump_",
// "dump_time_", "next_update_" followed by the player's id) with the
// server's time of the next update; an opening before that time shows the
// kept copy and sends nothing. The refresh button fetches at once and then
// stays hidden for 20 seconds ("last_manual_update_" + id). Each ad set
// taken leaves its CRC-32 fingerprint under "settings"/"newspaper_ads_hash".
//
// Callbacks: `get_dialog_init_arg`, `on_init_dialog`, `on_timer`,
// `on_refresh_button_action`, `on_close_button_action`, `end_dialog`; the
// cell delegate of "table". A server answer that arrives after the dialog
// has gone is neither stored nor shown; a purchase that completes after it
// has gone still fires its quest event and analytics.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

inline constexpr std::string_view kNewspaperModule = "ui_mailbox_dlg";

// Registers "ui_mailbox_dlg".
void register_newspaper_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
