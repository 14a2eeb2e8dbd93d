// What the decor and tools sales share: the sale item string
// ("object_id:312sale_price:15old_price:25") and the item cells built into
// the slots "sale_item_<key>" of a sale dialog. Each dialog has its own
// instance, with its log prefix, its sale name and its dialog.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/dialog.h"
#include "host/script/value.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

// One offer: the three texts of its string.
struct SaleItem {
  std::string object_id;
  std::string sale_price;
  std::string old_price;
};

// A text that is a whole number written in decimal or a decimal number:
// its value; nothing for anything else (blanks included).
std::optional<double> number_of(std::string_view text);

class SaleCells {
 public:
  explicit SaleCells(core::Layer& layer) : layer_(layer) {}

  // Stores the three; false, after an error line naming the missing one,
  // when one is missing.
  bool init_common(std::string_view script_name, std::string_view sale_name,
                   const std::shared_ptr<host::Dialog>& dialog);
  // The three texts of a sale item string, or nothing after a line naming
  // the marker that is missing (or out of order).
  std::optional<SaleItem> parse_sale_item(std::string_view text);
  // Fills the slot of `key` with a cell of the sale's cell layout; the buy
  // button gets `buy_action` when one is given. The built cell, or null.
  std::shared_ptr<host::Widget> create_sale_item_cell(int key, const SaleItem& item,
                                                      script::Function buy_action);

  void log(std::string_view message);
  const std::string& script_name() const { return script_name_; }

 private:
  core::Layer& layer_;
  std::string script_name_;
  std::string sale_name_;
  std::weak_ptr<host::Dialog> dialog_;
};

}  // namespace moravale::shop
