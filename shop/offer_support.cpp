/*
 * Holds the small steps that real-money offers share. Before a purchase, an offer rounds its times
 * and picks a price label. During it, `OnceDelegate` lets one answer through to the offer's
 * callbacks, and a failed answer can be shown with `show_purchase_error`, which turns the status
 * into text through the shop services.
 */
#include "shop/offer_support.h"

#include <cmath>

#include <fmt/format.h>

#include "core/layer.h"
#include "host/host.h"

namespace moravale::shop {

double whole_seconds(double t) { return std::ceil(t); }

std::optional<std::string> price_text(core::Layer& layer, const script::TableRef& pack,
                                      std::string_view product_id) {
  host::MoneyBarter* barter = layer.host().shop_services().money_barter();
  // A missing barter service and an empty store text are treated alike: both fall back to the
  // pack's `currency`, so 2.49 becomes "$ 2.49".
  std::string text = barter ? barter->get_price(product_id) : "";
  if (!text.empty()) return text;
  std::optional<double> currency = pack ? pack->get_number("currency") : std::nullopt;
  if (!currency) return std::nullopt;
  return fmt::format("$ {:.2f}", *currency);
}

void OnceDelegate::purchase_complete() {
  if (answered_) return;
  // Set before the callback runs, so an answer that arrives from inside it is dropped too.
  answered_ = true;
  on_complete_();
}

void OnceDelegate::purchase_error(double status) {
  if (answered_) return;
  answered_ = true;
  on_error_(status);
}

void show_purchase_error(core::Layer& layer, std::string_view title_key,
                         std::string_view title_default, std::string_view ok_key,
                         std::string_view ok_default, double status) {
  host::Host& h = layer.host();
  host::Strings& strings = h.framework().strings();
  script::TableRef box = script::Table::make();
  box->set("dlg_title", script::Value(strings.load(title_key, title_default)));
  box->set("dlg_text", script::Value(h.shop_services().purchase_status_locale(status)));
  box->set("button_text", script::Value(strings.load(ok_key, ok_default)));
  h.framework().dialogs().show_message_box(box);
}

}  // namespace moravale::shop
