/*
 * Turns the shop part of a scenario into a filled ShopConfig and into steps that act on the
 * running simulation. Constant tables pair each JSON key with a reader function; shop_scenario
 * hands out the table of host sections and the table of step kinds. Readers get the value, its
 * path for error messages and the config to fill. Step parsers check their input at once but
 * return a function that looks up the simulated objects only when the step runs.
 */
#include "sim/shop/shop_scenario.h"

#include <memory>
#include <string>

#include "core/host_number.h"
#include "sim/json_fields.h"
#include "sim/shop/shop_cinema_scenario.h"
#include "sim/shop/shop_wheel_host.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// The member pointer is a template argument, so each use is a plain function with the signature
// the key table needs and no captured state.
template <auto Member>
void any_value(const json& v, const std::string& path, ShopConfig& c) {
  c.*Member = payload(v, path);
}

// Merges into the map already there: a key that exists is overwritten and the others stay, unlike
// the list readers below, which clear first.
template <auto Member>
void values(const json& v, const std::string& path, ShopConfig& c) {
  require_object(v, path);
  for (const auto& [key, value] : v.items()) (c.*Member)[key] = payload(value, child(path, key));
}

// Checks the form of each answer here and stores it as text. For "error:5" the part after the
// six-character prefix is "5" and std::stod uses 1 character, which equals 7 - 6, so it passes;
// "error:5x" uses 1 of 2 and fails, and "error:" makes std::stod throw.
void read_iap_answers(const json& v, const std::string& path, ShopConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of \"complete\" and \"error:<status>\"");
  c.iap_answers.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string answer = string(v[i], element(path, i));
    bool ok = answer == "complete";
    if (answer.rfind("error:", 0) == 0) {
      try {
        std::size_t used = 0;
        std::stod(answer.substr(6), &used);
        ok = used == answer.size() - 6;
      } catch (const std::exception&) {
        ok = false;
      }
    }
    if (!ok) fail(element(path, i) + " must be \"complete\" or \"error:<status>\"");
    c.iap_answers.push_back(answer);
  }
}

void read_networks(const json& v, const std::string& path, ShopConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of numbers");
  c.secondary_networks.clear();
  for (std::size_t i = 0; i < v.size(); ++i)
    c.secondary_networks.push_back(number(v[i], element(path, i)));
}

// Each entry must be a number in the scenario but is kept in the text form of
// script::number_to_text, so a lookup has to convert its number the same way.
void read_logged(const json& v, const std::string& path, ShopConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of numbers");
  c.logged_networks.clear();
  for (std::size_t i = 0; i < v.size(); ++i)
    c.logged_networks.insert(script::number_to_text(number(v[i], element(path, i))));
}

// --- The fortune wheel's record and the small sales.

void read_wheel_prizes(const json& v, const std::string& path, ShopWheelConfig& c) {
  require_object(v, path);
  // The scenario's prizes replace the whole map; slots set before are not kept.
  c.prizes.clear();
  for (const auto& [key, value] : v.items()) {
    const std::string at = child(path, key);
    double slot = 0;
    try {
      std::size_t used = 0;
      // The whole key must be used up: "3" becomes slot 3, while "3a" stops after one character of
      // two and is refused.
      slot = std::stod(key, &used);
      // The host's prize map has integer keys: a key none holds is no slot.
      if (used != key.size() || !core::to_integer(slot, core::kIntRange, core::Fraction::kTruncate))
        fail(at + ": the key must be a slot number");
    } catch (const std::exception&) {
      fail(at + ": the key must be a slot number");
    }
    // A faulty pair (without a name or a count) is kept as the host has it.
    if (!value.is_array() || value.size() > 2)
      fail(at + " must be an array [name, count] (either may be left out)");
    WheelPrize prize;
    // A null or absent part leaves its optional empty, so [null, 5] is a count without a name and
    // [] has neither. SimShopWheel::get_prizes then leaves out the matching entry.
    if (value.size() > 0 && !value[0].is_null()) prize.name = string(value[0], element(at, 0));
    if (value.size() > 1 && !value[1].is_null()) prize.count = number(value[1], element(at, 1));
    c.prizes[slot] = prize;
  }
}

// Serves both the price of the next spin and the price that returns after a free spin. The amount
// keeps its sign: the wheel's server adds it to the gold, so a price of three is written as
// ["gold", -3].
template <auto Currency, auto Amount>
void read_wheel_cost(const json& v, const std::string& path, ShopWheelConfig& c) {
  if (!v.is_array() || v.size() != 2) fail(path + " must be an array [currency, amount]");
  c.*Currency = string(v[0], element(path, 0));
  c.*Amount = number(v[1], element(path, 1));
}

// Null removes the star counter altogether, which differs from leaving the key out: then the
// default count of 0 stays.
void read_wheel_stars(const json& v, const std::string& path, ShopWheelConfig& c) {
  if (v.is_null()) {
    c.stars.reset();
    return;
  }
  c.stars = number(v, path);
}

// The key's presence alone creates the jackpot record, so an empty object gives a record with no
// items set and not won.
void read_wheel_jackpot(const json& v, const std::string& path, ShopWheelConfig& c) {
  const Fields f(v, path, {"items", "won"});
  c.jackpot = true;
  if (const json* items = f.find("items")) c.jackpot_items = payload(*items, f.path("items"));
  f.get("won", c.jackpot_won);
}

// Draws are not compared with the prize map, so a slot without a prize, or a negative one, can be
// drawn on purpose.
void read_wheel_draws(const json& v, const std::string& path, ShopWheelConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of slot numbers");
  c.draws.clear();
  for (std::size_t i = 0; i < v.size(); ++i) c.draws.push_back(number(v[i], element(path, i)));
}

// A spin_ticks of n stops the wheel on the nth tick after the drop-down sector is set, counted
// from 1.
constexpr Binding<ShopWheelConfig> kWheelKeys[] = {
    {"prizes", read_wheel_prizes},
    {"cost", read_wheel_cost<&ShopWheelConfig::currency, &ShopWheelConfig::amount>},
    {"paid_cost", read_wheel_cost<&ShopWheelConfig::paid_currency, &ShopWheelConfig::paid_amount>},
    {"prize_slot_id", member<&ShopWheelConfig::prize_slot_id>},
    {"ready", member<&ShopWheelConfig::ready>},
    {"stars", read_wheel_stars},
    {"jackpot", read_wheel_jackpot},
    {"draws", read_wheel_draws},
    {"spin_ticks", at_least<1, &ShopWheelConfig::spin_ticks>},
};

void read_wheel(const json& v, const std::string& path, ShopConfig& c) {
  read_object(v, path, kWheelKeys, c.wheel);
  // Without this flag get_fortune_wheel_info returns null. An empty object therefore gives a wheel
  // with the default price and no prizes.
  c.wheel.present = true;
}

// Presence of the key switches the sale on; without it new_decor_sale_controller returns null.
// Both fields may be left out and then keep their defaults.
void read_decor_sale(const json& v, const std::string& path, ShopConfig& c) {
  const Fields f(v, path, {"action_end", "items"});
  c.sales.decor_sale = true;
  f.get("action_end", c.sales.decor_action_end);
  f.get("items", c.sales.decor_items);
}

// The stock key stands beside decor_sale in the scenario, not inside it, though both fill the same
// ShopSalesConfig; items can be held without a decor sale.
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
    {"fortune_wheel", read_wheel},
    {"decor_sale", read_decor_sale},
    {"stock", member<&ShopConfig::sales, &ShopSalesConfig::stock>},
    {"cinema", read_cinema},
    {"daily_gift", read_daily_gift},
    {"daily_gift_info", read_daily_gift_info},
    {"chests", read_chests},
};

constexpr HostKey kHostKeys[] = {
    {"shop", section<kShopKeys, &HostConfig::shop>},
};

// The key must be present, as the result of find is dereferenced at once; kSteps binds this parser
// to that key.
Step parse_store_purchase(const json& j, const std::string& path) {
  const Fields f(j, path, {"store_purchase"});
  const std::string what = string(*f.find("store_purchase"), f.path("store_purchase"));
  if (what != "complete") fail(f.path("store_purchase") + " must be \"complete\"");
  return Step{"store_purchase", "store_purchase complete", [](SimLayer& sim) {
                // The inner function captures by reference, so it relies on dispatch running it
                // before returning. When no purchase waits, the step only leaves a journal line.
                sim.host().ui().dispatch([&] {
                  if (!sim.host().shop().complete_store_purchase())
                    sim.journal().add("store_purchase -> none waits");
                });
              }};
}

// The wheel control on screen: the player swipes it, or it reports a
// connection error.
Step parse_wheel_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"wheel"});
  const std::string what = string(*f.find("wheel"), f.path("wheel"));
  if (what != "swipe" && what != "connection_error")
    fail(f.path("wheel") + " must be \"swipe\" or \"connection_error\"");
  // The word is captured by value because the step runs after this parser has returned and its
  // locals are gone.
  return Step{"wheel", "wheel " + what, [what](SimLayer& sim) {
                // The control is looked up when the step runs, since it exists only once a script
                // has asked for it and its widget is attached. The local shared pointer keeps it
                // alive during the callbacks.
                std::shared_ptr<SimWheelControl> control = sim.host().shop_wheel().control();
                if (!control) {
                  sim.journal().add("wheel " + what + " -> no wheel on screen");
                  return;
                }
                sim.host().ui().dispatch([&] {
                  if (what == "swipe") {
                    control->swipe();
                  } else {
                    control->connection_error();
                  }
                });
              }};
}

constexpr StepKind kSteps[] = {
    {"store_purchase", parse_store_purchase},  {"wheel", parse_wheel_step},
    {"cinema_logic", parse_cinema_logic_step}, {"video_player", parse_video_player_step},
    {"cinema_watch", parse_cinema_watch_step}, {"not_enough_money", parse_not_enough_money_step},
};

}  // namespace

// Both tables have static storage, so the result stays valid even where it only refers to them.
ScenarioKinds shop_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
