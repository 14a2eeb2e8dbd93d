/*
 * Builds the host data the shop tests run on, and drives dialogs through the host's UI. The two
 * store functions write packs, price texts and a sale into a HostConfig, with inline JSON turned
 * into script values by one helper. The fixture's methods then work on the running host: opening
 * and tapping go through a UI dispatch, while captions are read directly.
 */
#include "shop/shop_test_support.h"

#include <nlohmann/json.hpp>

#include "host/script/table.h"
#include "sim/json_value.h"
#include "sim/sim_host.h"

namespace moravale::shop::testing {

script::Value value(const std::string& json_text) {
  // Malformed JSON throws from parse, so a typo in a fixture stops the test.
  return sim::from_json(nlohmann::json::parse(json_text));
}

void add_store(sim::HostConfig& host) {
  host.shop.coin_items = value(R"([
      {"product_id": "coins_1", "amount": 1000, "price": 0.99},
      {"product_id": "coins_2", "amount": 5000, "price": 4.99},
      {"product_id": "coins_3", "amount": 12000, "price": 9.99}])");
  // The middle pack comes before the cheapest one, so this list is out of price order as given.
  host.shop.bucks_items = value(R"([
      {"product_id": "gold_2", "amount": 50, "price": 4.99},
      {"product_id": "gold_1", "amount": 10, "price": 0.99},
      {"product_id": "gold_3", "amount": 120, "price": 9.99, "is_best_price": true}])");
  host.shop.prices = {{"coins_1", "0,99 €"}, {"gold_1", "1,234.56"}};
}

void add_flash_sale(sim::HostConfig& host, double end) {
  // std::to_string writes `end` with six decimals, so 100 becomes 100.000000, which JSON still
  // reads as a number.
  host.shop.flash_sale_active = true;
  host.shop.flash_sale_info = value(R"({"offer_time_end": )" + std::to_string(end) +
                                    R"(, "type": 2, "offer_key": "flash_50"})");
  // The offer key leads to "gold_flash" here, and that id leads to the pack below, so these names
  // must stay in step.
  host.shop.product_ids["flash_50"] = "gold_flash";
  host.shop.pack_items["gold_flash"] = value(
      R"({"amount": 50, "discount": 50, "real_product": "gold_2", "currency": 2.49,
          "items": [["gold", 50]]})");
  host.shop.flash_sales = value(R"([{"product_id": "gold_flash", "amount": 50, "price": 2.49}])");
  host.shop.promotions = value(R"({"flash_sales": {"offer_time_end": )" + std::to_string(end) +
                               R"(, "offers": [{"offer_key": "flash_50"}]}})");
}

void ShopTest::open(std::string_view module_file, const std::string& params_json) {
  host().ui().dispatch([&] {
    auto d = host().ui().create_dialog(host().ui().desktop(), module_file);
    if (!d) return;
    // The parameters have to be on the scripting object before do_modal. Keys must be strings,
    // since std::get throws for another kind.
    value(params_json).as_table()->for_each([&](const script::Key& k, const script::Value& v) {
      d->scripting_object().set(std::get<std::string>(k), v);
    });
    d->do_modal();
  });
}

bool ShopTest::tap(std::string_view parent, std::string_view tag, std::string_view action) {
  auto p = host().ui().find(parent);
  auto target = p ? p->find_child(tag, true, false) : nullptr;
  // The action is fetched before the dispatch, so true means it was found and run, and tells
  // nothing of its outcome.
  script::Function fn = target ? target->get(action).as_function() : script::Function();
  if (!fn) return false;
  host().ui().dispatch([&] { fn(); });
  return true;
}

std::string ShopTest::caption(std::string_view tag) {
  auto w = host().ui().find(tag);
  // Two marker texts keep a missing widget apart from one whose caption is no string.
  return w ? std::string(w->get("caption").as_string().value_or("<none>")) : "<no widget>";
}

}  // namespace moravale::shop::testing
