/*
 * Answers the shop scripts from the HostConfig and plays the server that confirms purchases.
 * Lookups scan the object infos or the stock at the time of the call, so a change to the config
 * shows in the next answer. A successful purchase command comes in through on_command_answer,
 * which finds the bought item by its type id and raises the same stock entry that
 * get_barn_items_count_by_type_name reads.
 */
#include "sim/shop/shop_sales_host.h"

#include "host/script/table.h"

namespace moravale::sim {
namespace {

using script::TableRef;
using script::Value;

std::string text(std::string_view v) { return std::string(v); }
std::string num(double d) { return script::number_to_text(d); }

// Holds references to the journal and the sale settings and copies neither, so both must outlive
// each shared pointer handed out by new_decor_sale_controller.
class SimDecorSaleController final : public host::DecorSaleController {
 public:
  SimDecorSaleController(Journal& journal, const ShopSalesConfig& config)
      : journal_(journal), config_(config) {}
  double action_end() override { return config_.decor_action_end; }
  TableRef get_sale_items() override {
    // A new table is built for each call, in the order of the configured items, so a script that
    // edits its list leaves the configuration as it was.
    TableRef list = script::Table::make();
    for (const std::string& item : config_.decor_items) list->push(Value(item));
    return list;
  }
  void try_to_place_item_on_the_field(std::string_view type_name) override {
    journal_.add("decor_sale_controller.try_to_place_item_on_the_field " + text(type_name));
  }

 private:
  Journal& journal_;
  const ShopSalesConfig& config_;
};

}  // namespace

std::shared_ptr<host::DecorSaleController> SimShopSales::new_decor_sale_controller() {
  if (!config_.shop.sales.decor_sale) return nullptr;
  journal_.add("new mora_decor_sale_controller");
  return std::make_shared<SimDecorSaleController>(journal_, config_.shop.sales);
}

TableRef SimShopSales::get_object_infos_by_shed_department(std::string_view department) {
  TableRef list = script::Table::make();
  for (const auto& [name, info] : config_.object_infos) {
    TableRef t = info.as_table();
    // An info without a shed_department does not match, even when the department asked for is
    // empty.
    if (!t || t->get_string("shed_department") != department) continue;
    // The key in object_infos serves as the type name only where the info has none of its own.
    if (!t->has("type_name")) t->set("type_name", Value(name));
    list->push(Value(t));
  }
  return list;
}

double SimShopSales::get_barn_items_count_by_type_name(std::string_view type_name) {
  // Uses find rather than the index operator, so asking about an unknown item gives 0 without
  // adding an entry to the stock.
  auto it = config_.shop.sales.stock.find(std::string(type_name));
  return it == config_.shop.sales.stock.end() ? 0 : it->second;
}

// Linear search that returns the first match in the order of object_infos, or null when no info
// has the id.
TableRef SimShopSales::get_object_info_by_type_id(double type_id) {
  for (const auto& [name, info] : config_.object_infos) {
    TableRef t = info.as_table();
    if (!t || t->get_number("type_id") != type_id) continue;
    if (!t->has("type_name")) t->set("type_name", Value(name));
    return t;
  }
  return nullptr;
}

void SimShopSales::send_statistics_spent_gold(std::string_view place, std::string_view detail,
                                              double price, std::string_view type_name) {
  journal_.add("statistics.send_statistics_spent_gold " + text(place) + " \"" + text(detail) +
               "\" " + num(price) + " " + text(type_name));
}

void SimShopSales::send_statistics_horseshoes_obtaining(std::string_view source,
                                                        std::string_view type_name,
                                                        std::string_view detail, double count) {
  journal_.add("statistics.send_statistics_horseshoes_obtaining " + text(source) + " " +
               text(type_name) + " \"" + text(detail) + "\" " + num(count));
}

void SimShopSales::on_command_answer(const SimCommand& command, bool ok) {
  const std::string_view cls = command.class_name();
  if (!ok || (cls != "tolv_create_tools_sale_items_command" && cls != "tolv_create_items_command"))
    return;
  const auto& args = command.args();
  const std::optional<std::string_view> id = args.empty() ? std::nullopt : args[0].as_string();
  if (!id) return;
  double type_id = 0;
  // std::stod throws when the text does not start with a number or is out of range; such an answer
  // leaves the stock untouched.
  try {
    type_id = std::stod(std::string(*id));
  } catch (const std::exception&) {
    return;
  }
  TableRef info = get_object_info_by_type_id(type_id);
  if (!info) return;
  const std::string name = info->get_string("type_name").value_or("");
  // Only the sales' items: the territory's purchases keep their own server.
  if (cls == "tolv_create_items_command" && info->get_string("shed_department") != "horseshoes")
    return;
  // The index operator starts a missing entry at 0, so a first purchase gives 1 and an item with 2
  // held goes to 3.
  config_.shop.sales.stock[name] += 1;
  journal_.add("server: " + name + " bought, " + num(config_.shop.sales.stock[name]) + " held");
}

}  // namespace moravale::sim
