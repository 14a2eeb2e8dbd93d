/*
 * Answers the barn and silo questions from the host configuration on every call and caches
 * nothing, so a changed stock shows at once. Both storages go through the same helpers, which take
 * a map from type name to count. A count can be any script value, not just a number.
 */
#include "sim/market/market_storage.h"

#include <map>
#include <string>

namespace moravale::sim {
namespace {

using Stock = std::map<std::string, script::Value>;

// A count that is not a number adds 0, so wheat 4 and corn "x" give 4.
double sum_of(const Stock& stock) {
  double total = 0;
  for (const auto& [name, count] : stock) total += count.as_number().value_or(0);
  return total;
}

// A type that is not stored counts 0, while a stored type whose count is not a number gives no
// value.
std::optional<double> count_in(const Stock& stock, std::string_view type_name) {
  auto it = stock.find(std::string(type_name));
  if (it == stock.end()) return 0;
  return it->second.as_number();
}

// With given false the result is no list, which differs from the empty list of an empty storage.
// Counts are not looked at, so a type with count 0 is listed too.
std::optional<std::vector<script::TableRef>> infos_of(const HostConfig& config, const Stock& stock,
                                                      bool given) {
  if (!given) return std::nullopt;
  std::vector<script::TableRef> out;
  for (const auto& [name, count] : stock) {
    auto it = config.object_infos.find(name);
    if (it == config.object_infos.end()) continue;
    script::TableRef info = it->second.as_table();
    if (!info) continue;
    // The event manager's filter goes by type_name; an info without it would never count as
    // disabled.
    if (!info->has("type_name")) info->set("type_name", script::Value(name));
    out.push_back(info);
  }
  return out;
}

}  // namespace

bool SimStockEventManager::is_object_disabled_by_event_for_ptr(
    const script::TableRef& object_info) {
  auto name = object_info ? object_info->get_string("type_name") : std::nullopt;
  return name && config_.disabled_by_event.contains(*name);
}

double SimStorage::barn_quantity() { return sum_of(config_.market.barn); }
double SimStorage::silo_quantity() { return sum_of(config_.market.silo); }

std::optional<double> SimStorage::get_barn_item_count(std::string_view type_name) {
  return count_in(config_.market.barn, type_name);
}

std::optional<double> SimStorage::get_silo_item_count(std::string_view type_name) {
  return count_in(config_.market.silo, type_name);
}

std::optional<std::vector<script::TableRef>> SimStorage::barn_items_in_stock_without_level_check() {
  return infos_of(config_, config_.market.barn, config_.market.barn_list);
}

std::optional<std::vector<script::TableRef>> SimStorage::silo_items_in_stock_without_level_check() {
  return infos_of(config_, config_.market.silo, config_.market.silo_list);
}

double SimStorage::get_barn_capacity_by_shed_department(std::string_view department) {
  auto it = config_.market.department_capacity.find(std::string(department));
  return it == config_.market.department_capacity.end() ? 0 : it->second;
}

}  // namespace moravale::sim
