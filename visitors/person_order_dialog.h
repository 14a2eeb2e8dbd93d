// The visitor order dialog, module "ui_person_order": the character's
// portrait, the wanted product with the wanted count and the count in
// storage, the reward, and three answers: give the goods (accept), send the
// visitor away (decline) or let it wait. Accepting with too few goods offers
// to buy the shortfall; accepting the last of a crop asks first. Every answer
// goes back through the opener's `delegate`; the dialog decides nothing about
// the order.
//
// Parameters: `dlg_data` {person_model, product_type_name, product_count,
// product_count_text, money_count, exp_count, caption, ...} and `delegate`
// {on_btn1_action, on_btn2_action, on_btn3_action, on_btn*_unactive_action}.
// When buying the shortfall fails, the dialog shows itself again and tells
// the player ("*MoraPersonOrderPurchaseFailed").
#pragma once

#include <memory>
#include <string_view>

#include "host/script/module_table.h"
#include "host/widget.h"

namespace moravale::runtime {
class Layer;
}

namespace moravale::visitors {

void register_person_order_dialog(runtime::Layer& layer, script::ModuleTable& table);

// Centres the panel "bg" of `dialog` vertically on the desktop and moves it
// sideways for the models that need it (shared with the suggestion dialog).
class DialogPanel {
 public:
  static void place_panel(runtime::Layer& layer, const std::shared_ptr<host::Widget>& dialog, std::string_view model);
};

}  // namespace moravale::visitors
