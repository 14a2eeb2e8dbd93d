// The bank "ui_money": the player buys coins ("Shell") and the premium
// currency ("Acorns"; "bucks" in analytics) for real money. Two tabs, one
// per currency, each a table of six cells with the store's packs in order
// (a running premium flash sale's pack first); a tap buys the pack through
// the host's buy-money controller, and the first completed purchase ends
// the bank. It also carries another dialog's pending action: every tap
// hands the framework's `buy_money_sucess_callback` to the controller,
// which runs it after that purchase; a bank that ends without a completed
// purchase clears it.
//
// Parameters: `coins_dialog` (true: the coins tab; rewritten on every tab
// switch), `is_adding_dollar_sign` (store price texts go through
// `adjust_price_string` first).
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

void register_bank_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
