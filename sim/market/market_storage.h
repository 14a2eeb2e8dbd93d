// The simulated barn and silo of `game.native` and the event manager's
// filter of stock items, answering from the host configuration
// (HostConfig::market), which tests may change between calls.
#pragma once

#include "host/market.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimStockEventManager final : public host::StockEventManager {
 public:
  explicit SimStockEventManager(const MarketConfig& config) : config_(config) {}
  bool is_object_disabled_by_event_for_ptr(const script::TableRef& object_info) override;

 private:
  const MarketConfig& config_;
};

class SimStorage final : public host::Storage {
 public:
  explicit SimStorage(const HostConfig& config) : config_(config), events_(config.market) {}
  double get_barn_capacity() override { return config_.market.barn_capacity; }
  double get_silo_capacity() override { return config_.market.silo_capacity; }
  // The sum of the numeric counts.
  double barn_quantity() override;
  double silo_quantity() override;
  std::optional<double> get_barn_item_count(std::string_view type_name) override;
  std::optional<double> get_silo_item_count(std::string_view type_name) override;
  // The object infos of the stored types, in type-name order; types without
  // an object info are left out.
  std::optional<std::vector<script::TableRef>> barn_items_in_stock_without_level_check() override;
  std::optional<std::vector<script::TableRef>> silo_items_in_stock_without_level_check() override;
  double get_barn_capacity_by_shed_department(std::string_view department) override;
  host::StockEventManager* get_tolv_event_manager() override {
    return config_.market.event_manager ? &events_ : nullptr;
  }

 private:
  const HostConfig& config_;
  SimStockEventManager events_;
};

}  // namespace moravale::sim
