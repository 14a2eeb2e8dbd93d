/*
 * Turns the shop part of a scenario's JSON into ShopConfig fields and into steps that the
 * simulation runs later. kShopKeys pairs each key with a reader that gets the value, its path and
 * the config to fill; the array readers report bad input through fail, naming the path of the
 * value at fault. kSteps pairs step names with parsers, and shop_scenario hands out both tables.
 */
#include "sim/shop_scenario.h"

#include <string>

#include "sim/json_fields.h"
#include "sim/shop_cinema_scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

template <auto Member>
void any_value(const json& v, const std::string& path, ShopConfig& c) {
  c.*Member = payload(v, path);
}

// Adds or overwrites single entries, so keys the config already holds stay unless the section
// names them; any_value replaces the whole member instead.
template <auto Member>
void values(const json& v, const std::string& path, ShopConfig& c) {
  require_object(v, path);
  for (const auto& [key, value] : v.items()) (c.*Member)[key] = payload(value, child(path, key));
}

void read_iap_answers(const json& v, const std::string& path, ShopConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of \"complete\" and \"error:<status>\"");
  c.iap_answers.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string answer = string(v[i], element(path, i));
    bool ok = answer == "complete";
    // The status must be a number to its last character: "error:12" uses 2 of 8 - 6 = 2 characters
    // and passes, "error:12x" uses 2 of 3 and does not.
    if (answer.rfind("error:", 0) == 0) {
      try {
        std::size_t used = 0;
        std::stod(answer.substr(6), &used);
        ok = used == answer.size() - 6;
      } catch (const std::exception&) {
        // stod throws when no number starts the text, as in a bare "error:", or when the number is
        // out of range; both end in the message below.
        ok = false;
      }
    }
    if (!ok) fail(element(path, i) + " must be \"complete\" or \"error:<status>\"");
    c.iap_answers.push_back(answer);
  }
}

void read_networks(const json& v, const std::string& path, ShopConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of numbers");
  // Cleared first, so the array replaces the defaults instead of adding to them; an empty array
  // leaves no networks.
  c.secondary_networks.clear();
  for (std::size_t i = 0; i < v.size(); ++i)
    c.secondary_networks.push_back(number(v[i], element(path, i)));
}

void read_logged(const json& v, const std::string& path, ShopConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of numbers");
  c.logged_networks.clear();
  // Unlike read_networks, this turns each number into text first, the form in which
  // logged_networks holds it.
  for (std::size_t i = 0; i < v.size(); ++i)
    c.logged_networks.insert(script::number_to_text(number(v[i], element(path, i))));
}

constexpr Binding<ShopConfig> kShopKeys[] = {
    {"money_barter", member<&ShopConfig::money_barter>},
    {"prices", member<&ShopConfig::prices>},
    {"flash_sales", any_value<&ShopConfig::flash_sales>},
    {"packs", any_value<&ShopConfig::packs>},
    {"coin_items", any_value<&ShopConfig::coin_items>},
    {"bucks_items", any_value<&ShopConfig::bucks_items>},
    {"buy_starts", member<&ShopConfig::buy_starts>},
    {"iap_answers", read_iap_answers},
    {"iap_ticks", at_least<0, &ShopConfig::iap_ticks>},
    {"flash_sale_active", member<&ShopConfig::flash_sale_active>},
    {"flash_sale_info", any_value<&ShopConfig::flash_sale_info>},
    {"promotions", any_value<&ShopConfig::promotions>},
    {"product_ids", member<&ShopConfig::product_ids>},
    {"pack_items", values<&ShopConfig::pack_items>},
    {"networks", member<&ShopConfig::networks>},
    {"statistics", member<&ShopConfig::statistics>},
    {"secondary_networks", read_networks},
    {"logged_networks", read_logged},
    {"complex_rewards", values<&ShopConfig::complex_rewards>},
    {"cinema", read_cinema},
    {"daily_gift", read_daily_gift},
    {"daily_gift_info", read_daily_gift_info},
    {"gift_converts", read_gift_converts},
    {"gift_flight_ticks", read_gift_flight_ticks},
    {"chests", read_chests},
};

constexpr HostKey kHostKeys[] = {
    {"shop", section<kShopKeys, &HostConfig::shop>},
};

Step parse_store_purchase(const json& j, const std::string& path) {
  const Fields f(j, path, {"store_purchase"});
  const std::string what = string(*f.find("store_purchase"), f.path("store_purchase"));
  if (what != "complete") fail(f.path("store_purchase") + " must be \"complete\"");
  // Parsing only builds the step; the purchase completes when the step runs, inside a dispatch.
  // With no purchase waiting, the step leaves a journal line and does not fail.
  return Step{"store_purchase", "store_purchase complete", [](SimLayer& sim) {
                sim.host().ui().dispatch([&] {
                  if (!sim.host().shop().complete_store_purchase())
                    sim.journal().add("store_purchase -> none waits");
                });
              }};
}

constexpr StepKind kSteps[] = {
    {"store_purchase", parse_store_purchase},          {"cinema_logic", parse_cinema_logic_step},
    {"video_player", parse_video_player_step},         {"cinema_watch", parse_cinema_watch_step},
    {"not_enough_money", parse_not_enough_money_step},
};

}  // namespace

ScenarioKinds shop_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
