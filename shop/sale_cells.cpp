/*
 * Turns sale offer strings into texts and fills the numbered slots of a dialog with cells built
 * from them. init_common() comes first, because it stores the log prefix, the layout name and the
 * dialog that the other methods use. parse_sale_item() then splits a string into a SaleItem, and
 * create_sale_item_cell() puts its texts into the widgets, turning the id into a number only to
 * look up the object info.
 */
#include "shop/sale_cells.h"

#include <charconv>

#include "core/layer.h"
#include "host/host.h"

namespace moravale::shop {
namespace {

constexpr std::string_view kObjectId = "object_id:";
constexpr std::string_view kSalePrice = "sale_price:";
constexpr std::string_view kOldPrice = "old_price:";

}  // namespace

std::optional<double> number_of(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // The whole text has to be consumed: "15" gives 15, while "15x" stops at the x and gives
  // nothing, as does a value out of range for double.
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

void SaleCells::log(std::string_view message) { layer_.print(script_name_ + std::string(message)); }

bool SaleCells::init_common(std::string_view script_name, std::string_view sale_name,
                            const std::shared_ptr<host::Dialog>& dialog) {
  // Stored before the check so that the error line below already carries the prefix.
  script_name_ = script_name;
  sale_name_ = sale_name;
  dialog_ = dialog;
  const char* missing = script_name.empty() ? "script_name"
                        : sale_name.empty() ? "sale_name"
                        : !dialog           ? "dialog"
                                            : nullptr;
  if (missing) {
    log(std::string("error: init_common: no ") + missing);
    return false;
  }
  return true;
}

std::optional<SaleItem> SaleCells::parse_sale_item(std::string_view text) {
  const std::size_t id = text.find(kObjectId);
  const std::size_t sale = text.find(kSalePrice);
  const std::size_t old = text.find(kOldPrice);
  for (auto [at, marker] :
       {std::pair{id, kObjectId}, std::pair{sale, kSalePrice}, std::pair{old, kOldPrice}}) {
    if (at == std::string_view::npos) {
      log("parse_sale_item: no " + std::string(marker) + " in " + std::string(text));
      return std::nullopt;
    }
  }
  // Values run from the end of their marker to the next marker.
  if (!(id + kObjectId.size() <= sale && sale + kSalePrice.size() <= old)) {
    log("parse_sale_item: markers out of order in " + std::string(text));
    return std::nullopt;
  }
  // In "object_id:312sale_price:15old_price:25" the markers stand at 0, 13 and 26, so the values
  // start at 10, 24 and 36. The order check above keeps both length subtractions from wrapping
  // below zero; markers that touch give an empty text.
  const std::size_t id_from = id + kObjectId.size();
  const std::size_t sale_from = sale + kSalePrice.size();
  const std::size_t old_from = old + kOldPrice.size();
  return SaleItem{std::string(text.substr(id_from, sale - id_from)),
                  std::string(text.substr(sale_from, old - sale_from)),
                  std::string(text.substr(old_from))};
}

std::shared_ptr<host::Widget> SaleCells::create_sale_item_cell(int key, const SaleItem& item,
                                                               script::Function buy_action) {
  auto d = dialog_.lock();
  if (!d) {
    log("create_sale_item_cell: no dialog");
    return nullptr;
  }
  std::shared_ptr<host::Widget> slot =
      d->find_child("sale_item_" + std::to_string(key), true, false);
  if (!slot) return nullptr;
  host::Host& h = layer_.host();
  h.framework().json_ui_manager().build_from_resource("ui_" + sale_name_ + "_cell", slot);
  // An id that is no number, or one without object info, costs only the icon settings; the prices
  // and the button are still filled in.
  std::optional<double> type_id = number_of(item.object_id);
  script::TableRef info = type_id ? h.shop_sales().get_object_info_by_type_id(*type_id) : nullptr;
  if (auto icon = slot->find_child("item_icon", true, false); icon && info) {
    if (std::optional<std::string> image = info->get_string("shop_image_path"))
      icon->set("image_name", script::Value(*image));
    icon->set_ready_progress_as_indicator();
  }
  if (auto label = slot->find_child("buy_button_lbl", true, false)) {
    label->set("caption", script::Value(h.framework().strings().load("*MoraBuy", "Buy") + " " +
                                        item.sale_price));
  }
  if (auto label = slot->find_child("old_price", true, false))
    label->set("caption", script::Value(item.old_price));
  if (auto button = slot->find_child("buy_button", true, false); button && buy_action)
    button->set("action", script::Value(std::move(buy_action)));
  return slot;
}

}  // namespace moravale::shop
