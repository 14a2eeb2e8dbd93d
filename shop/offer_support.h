// Helpers the real-money offers share: reading an offer's promotions
// branch, the store price label, the purchase delegate that answers once,
// and the message boxes after a purchase.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/script/table.h"
#include "host/shop.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

// The ceiling of a server time: the next whole second, or itself when whole.
double whole_seconds(double t);

// The store's price text of `product_id`, else "$ " and the pack's
// `currency` with two decimals; nothing when neither exists.
std::optional<std::string> price_text(core::Layer& layer, const script::TableRef& pack,
                                      std::string_view product_id);

// A delegate that passes on only the first answer: a host that answers
// twice, or late, shows one result.
class OnceDelegate final : public host::PurchaseDelegate {
 public:
  OnceDelegate(std::function<void()> on_complete, std::function<void(double)> on_error)
      : on_complete_(std::move(on_complete)), on_error_(std::move(on_error)) {}
  void purchase_complete() override;
  void purchase_error(double status) override;

 private:
  std::function<void()> on_complete_;
  std::function<void(double)> on_error_;
  bool answered_ = false;
};

// The host's message box with a title, the status text and an OK button.
void show_purchase_error(core::Layer& layer, std::string_view title_key,
                         std::string_view title_default, std::string_view ok_key,
                         std::string_view ok_default, double status);

}  // namespace moravale::shop
