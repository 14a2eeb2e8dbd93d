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
// the player ("*MoraPersonOrderPurchaseFailed"). A shortfall that is no whole
// number from 1 to 1000 items is refused (logged "[ui_person_order] purchase
// refused: ...") and the order stays open as it is.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/script/module_table.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::visitors {

void register_person_order_dialog(core::Layer& layer, script::ModuleTable& table);

// What the order and the suggestion dialog share: the character beside the
// panel and the product image's pop-up.
class DialogPanel {
 public:
  // Centres the panel "bg" of `dialog` vertically on the desktop and moves it
  // sideways for the models that need it.
  static void place_panel(core::Layer& layer, const std::shared_ptr<host::Widget>& dialog,
                          std::string_view model);
  // The character's portrait beside the panel (when the game has a portrait
  // factory), then the panel placed.
  static void show_person(core::Layer& layer, const std::shared_ptr<host::Widget>& dialog,
                          const std::string& model);
  // A touch area over `image`: pressed, the item pop-up of `type_name`;
  // released, the pop-up hides.
  static void bind_product_popup(core::Layer& layer, const std::shared_ptr<host::Widget>& image,
                                 const std::string& type_name);
};

}  // namespace moravale::visitors
