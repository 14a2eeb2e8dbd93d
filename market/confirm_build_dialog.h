// The dialog "ui_confirm_build": the player confirms building a field
// object for coins. With enough coins the confirmation registers the put
// rewards, sends `tolv_put_command` and closes; the rewards fly once the
// server has agreed (and are withdrawn when it refuses). With coins short
// the dialog leaves its money check as the framework's pending action
// (`buy_money_sucess_callback`), closes and opens the coin offer; the bank
// runs the check after a purchase, which builds once there are coins
// enough. The put goes at most once per opening.
//
// Parameters: `dlg_object_id`, `dlg_price_coins`, `dlg_price`, `dlg_title`,
// `dlg_model`, `dlg_description`, `dlg_object_type` ("room": a build
// without a field object). Its table `ui_confirm_build_dlg` holds
// `on_put_completed` and `check_money_and_run_cmd`.
#pragma once

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

void register_confirm_build_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
