// The whale loading dialog's messages (library module
// `ui_platform_messages`): refusals and failures told in the common message
// box, the offer to buy a box's missing items for gold, and the send-empty
// confirmation `ui_send_whale_empty`. Each routine opens a dialog on the
// desktop and shows it modal; none keeps state. A message that must not
// open twice carries a fixed dialog tag and is not opened while a window
// with that tag stands on the desktop.
//
// "ui_send_whale_empty": the opener writes `send_button_callback` into its
// environment; "send_button" runs it and ends the dialog, "cancel_button"
// only ends it. Only the first of the two acts.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "host/script/module_table.h"
#include "host/script/table.h"
#include "whale/locomotive_data.h"

namespace moravale::core {
class Layer;
}

namespace moravale::whale {

// "Sending whale failed" (tag "cant_send_train", not opened twice).
void cant_send_train_dialog(core::Layer& layer);
// "Friend help you to fill box", with the opener's tag when given.
void friend_helped_you_dialog(core::Layer& layer,
                              std::optional<std::string_view> tag = std::nullopt);
// "Box is already full" (tag "unable_close_box").
void cant_close_box_dialog(core::Layer& layer);
// "Error!": a load needs a connection (tag "network_connection_error").
void network_error_msg(core::Layer& layer);
// The slot failure message for `slot_id`, from the server responses of that
// slot: the friend-helped message for the reason "slot_have_help" (once per
// slot while it stands); any other reason is logged.
void cant_complete_slot_dialog(core::Layer& layer, std::string_view slot_id,
                               const script::TableRef& responses);
// The buy-missing dialog ("buy_for_gold") for a box that the barn cannot
// fill: the missing items for gold, then `load_action`. The gold held is
// read once, when it opens. Nothing when the item has no object info.
void not_enough_money_dialog(core::Layer& layer, const BoxRecord& record, double available,
                             std::function<void()> load_action);

// Registers the library module "ui_platform_messages" and the dialog
// module "ui_send_whale_empty".
void register_platform_messages(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::whale
