// `ui_market_sale_gray_item`: the grey look of a sale dialog button. The
// button's descendant "grayscaled" carries the look; the wrapper changes
// only the look and does not stop presses on the button itself.
#pragma once

#include <memory>

#include "host/widget.h"

namespace moravale::market {

class SaleGrayItem {
 public:
  // Wraps `widget` and enables it. Throws ScriptError when the widget (or
  // its "grayscaled" descendant) is missing: the dialog layout must have it.
  explicit SaleGrayItem(const std::shared_ptr<host::Widget>& widget);
  virtual ~SaleGrayItem() = default;
  SaleGrayItem(const SaleGrayItem&) = delete;
  SaleGrayItem& operator=(const SaleGrayItem&) = delete;

  // Sets `enabled` of the "grayscaled" descendant.
  void set_enabled(bool value);
  // The wrapped button; null once the host destroyed it.
  std::shared_ptr<host::Widget> widget() const { return widget_.lock(); }

 private:
  std::weak_ptr<host::Widget> widget_;
  std::weak_ptr<host::Widget> gray_item_;
};

}  // namespace moravale::market
