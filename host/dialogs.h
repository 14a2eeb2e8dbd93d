#pragma once

#include <memory>
#include <string_view>

#include "host/friends_manager.h"
#include "host/geometry.h"
#include "host/script/table.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::host {

// `framework.dialogs`: the host's own pop-ups and dialogs.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // The item pop-up over `widget`; `record` has `type_name`, `posture`,
  // `alert_level`, `alert_text` and optionally `is_top_desktop`.
  virtual void show_popup(const std::shared_ptr<Widget>& widget,
                          const script::TableRef& record) = 0;
  virtual void hide_popup() = 0;
  // The host's own message box; `record` has `dlg_text`, `button_text`,
  // `on_ok_callback`, `on_close_callback`, `on_top_desktop` and `tag`.
  virtual void show_message_box(const script::TableRef& record) = 0;
  // The dialog that offers to buy premium currency.
  virtual void show_not_enought_gold_dialog(double amount) = 0;
  // The size of `text` laid out in `label`'s font and width.
  virtual Size calc_text_size(std::string_view text, const std::shared_ptr<Widget>& label) = 0;
  // Buys `shopping_list` (type name -> count) for `total` premium currency,
  // or deals with a lack of it itself; runs `on_success` after a purchase.
  virtual void check_gold_and_buy_resources(double total, const script::TableRef& shopping_list,
                                            std::string_view text, script::Function on_success,
                                            const script::Value& extra) = 0;
  // The social network's friendships; null when the host has none.
  virtual FriendsManager* friends_manager() = 0;
  // The dialog of the episode goals.
  virtual void show_episodes_goal_dlg() = 0;
};

}  // namespace moravale::host
