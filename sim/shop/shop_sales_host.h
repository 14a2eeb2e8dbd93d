// The simulated host side of the decor and tools sales and the horseshoe
// shop: the decor-sale controller, the items of a storage department (the
// object infos whose `shed_department` names it), the stock of items, and
// the server of the purchase commands (a completed purchase adds the unit
// to the stock and takes its gold). Every call is journaled.
#pragma once

#include <memory>
#include <string>

#include "host/shop_sales.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimShopSales final : public host::ShopSalesHost, public SimCommandServer {
 public:
  SimShopSales(Journal& journal, HostConfig& config) : journal_(journal), config_(config) {}

  // --- host::ShopSalesHost
  std::shared_ptr<host::DecorSaleController> new_decor_sale_controller() override;
  script::TableRef get_object_infos_by_shed_department(std::string_view department) override;
  double get_barn_items_count_by_type_name(std::string_view type_name) override;
  script::TableRef get_object_info_by_type_id(double type_id) override;
  double get_gold() override { return config_.rewards["gold"]; }
  void send_statistics_spent_gold(std::string_view place, std::string_view detail, double price,
                                  std::string_view type_name) override;
  void send_statistics_horseshoes_obtaining(std::string_view source, std::string_view type_name,
                                            std::string_view detail, double count) override;

  // --- The server of the tools-sale and item purchases.
  void on_command_answer(const SimCommand& command, bool ok) override;

 private:
  Journal& journal_;
  HostConfig& config_;
};

}  // namespace moravale::sim
