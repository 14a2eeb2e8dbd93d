/*
 * Finds the "grayscaled" descendant once, at construction, and afterwards only flips its
 * `enabled`; both widgets are held weakly, so the wrapper does not keep them alive.
 */
#include "market/sale_gray_item.h"

#include <string>

#include "host/script/error.h"
#include "host/script/value.h"

namespace moravale::market {

SaleGrayItem::SaleGrayItem(const std::shared_ptr<host::Widget>& widget) : widget_(widget) {
  if (!widget) throw script::ScriptError("[ui_market_sale_gray_item] no button to wrap");
  auto gray = widget->find_child("grayscaled", true, false);
  if (!gray) {
    throw script::ScriptError("[ui_market_sale_gray_item] " + widget->tag().value_or("") +
                              " has no grayscaled widget");
  }
  gray_item_ = gray;
  set_enabled(true);
}

void SaleGrayItem::set_enabled(bool value) {
  // Once the grey look has been destroyed, the call does nothing.
  if (auto gray = gray_item_.lock()) gray->set("enabled", script::Value(value));
}

}  // namespace moravale::market
