// What the simulated host is set up with for the decor sale, the tools
// sale's purchases and the horseshoe shop (keys of `host.shop`).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace moravale::sim {

struct ShopSalesConfig {
  // Whether the host has a decor-sale controller; its end (server seconds)
  // and its sale item strings.
  bool decor_sale = false;
  double decor_action_end = 0;
  std::vector<std::string> decor_items;
  // Items held in storage by type name (`get_barn_items_count_by_type_name`);
  // a completed purchase adds the bought unit.
  std::map<std::string, double> stock;
};

}  // namespace moravale::sim
