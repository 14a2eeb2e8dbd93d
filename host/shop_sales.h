// What the decor and tools sales, the factory-slot discount and the
// horseshoe shop need of the host beyond the common services: the decor-sale
// controller, the items of a storage department, the stock of an item, the
// gold held and their analytics.
//
// Object infos of a department carry, besides the fields of
// `ObjectFactory`: `type_id`, `price_in_megabucks` (what
// `get_price_in_megabucks()` answers), `description` and `description_text`.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::host {

// `mora_decor_sale_controller`, made with `new()` when the sale opens.
class DecorSaleController {
 public:
  virtual ~DecorSaleController() = default;
  // `action_end`: the sale's end in server seconds; 0 when it has none.
  virtual double action_end() = 0;
  // The sale item strings, a list from 1.
  virtual script::TableRef get_sale_items() = 0;
  // Starts putting one decoration of the type on the field.
  virtual void try_to_place_item_on_the_field(std::string_view type_name) = 0;
};

class ShopSalesHost {
 public:
  virtual ~ShopSalesHost() = default;
  // `mora_decor_sale_controller.new()`; null when the host has none.
  virtual std::shared_ptr<DecorSaleController> new_decor_sale_controller() = 0;
  // `get_object_infos_by_shed_department(department)`: a list from 1, in
  // the host's order; null when it has none.
  virtual script::TableRef get_object_infos_by_shed_department(std::string_view department) = 0;
  // `framework.game.get_barn_items_count_by_type_name`.
  virtual double get_barn_items_count_by_type_name(std::string_view type_name) = 0;
  // `object_factory.get_object_info_by_type_id`; null when the host has none.
  virtual script::TableRef get_object_info_by_type_id(double type_id) = 0;
  // `get_gold()` of the game-state facade.
  virtual double get_gold() = 0;
  // `statistics.send_statistics_spent_gold(place, detail, price, type_name)`.
  virtual void send_statistics_spent_gold(std::string_view place, std::string_view detail,
                                          double price, std::string_view type_name) = 0;
  // `statistics.send_statistics_horseshoes_obtaining(source, type_name, detail, count)`.
  virtual void send_statistics_horseshoes_obtaining(std::string_view source,
                                                    std::string_view type_name,
                                                    std::string_view detail, double count) = 0;
};

}  // namespace moravale::host
