// What the simulated host is set up with for the shop: the money barter's
// price texts, flash sales and packs, the buy-money controller's packs, how
// the in-app purchase manager answers, the flash sale and promotions, the
// offer keys' products and their pack records, the networks and the reward
// expansions of pack items.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/script/value.h"
#include "sim/shop/shop_cinema_config.h"
#include "sim/shop/shop_gift_config.h"
#include "sim/shop/shop_sales_config.h"
#include "sim/shop/shop_wheel_config.h"

namespace moravale::sim {

struct ShopConfig {
  // Whether the money barter service exists; its price texts by product id
  // (others: ""), its flash-sale and pack records (lists).
  bool money_barter = true;
  std::map<std::string, std::string> prices;
  script::Value flash_sales;
  script::Value packs;
  // The controller's coin and premium packs (lists of barter items), and
  // whether `buy` starts a purchase.
  script::Value coin_items;
  script::Value bucks_items;
  bool buy_starts = true;
  // How `iap_mgr.purchase` answers, in order: "complete" or "error:<status>",
  // then "complete"; each `iap_ticks` ticks after the purchase started.
  std::vector<std::string> iap_answers;
  int iap_ticks = 2;
  // `is_flash_sale_active` and the flash-sale info of the promotions object.
  bool flash_sale_active = false;
  script::Value flash_sale_info;
  // `get_promotions`: nil for none.
  script::Value promotions;
  // Store product ids by offer key, and pack records by product id.
  std::map<std::string, std::string> product_ids;
  std::map<std::string, script::Value> pack_items;
  // Whether the networks and analytics services exist; the secondary
  // networks (type numbers) and those the player is logged in to.
  bool networks = true;
  bool statistics = true;
  std::vector<double> secondary_networks;
  std::set<std::string> logged_networks;
  // What `extract_complex_reward` gives for a type (a list of reward
  // entries); other types give one entry of their own count.
  std::map<std::string, script::Value> complex_rewards;
  // The fortune wheel's record and control, the reward flights.
  ShopWheelConfig wheel;
  // The decor sale, the stock of items and the sales' purchases.
  ShopSalesConfig sales;
  // The reward videos, the daily gift and the chests.
  CinemaHostConfig cinema;
  GiftHostConfig gift;
};

}  // namespace moravale::sim
