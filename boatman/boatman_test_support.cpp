/*
 * Prepares a simulated farm with a boatman and gives tests the helpers to drive and observe him.
 * SetUp only fills the configuration and starts nothing, so a test can still adjust it before
 * calling start_standing. JSON literals, both in the setup and in later updates, pass through the
 * same parser. To check what an action wrote, a test takes mark before it, acts, advances time
 * with tick_until and reads the new journal lines with since.
 */
#include "boatman/boatman_test_support.h"

#include <nlohmann/json.hpp>

#include "core/layer.h"
#include "sim/json_value.h"

namespace moravale::boatman::testing {

// Malformed text makes the parser throw, so a typo in a literal ends the test instead of yielding
// an empty value.
script::Value json(std::string_view text) { return sim::from_json(nlohmann::json::parse(text)); }

void BoatmanTest::SetUp() {
  auto& h = config.host;
  h.boatman.enabled = true;
  // The hire lists run in parallel by index: the second choice is 3 days at price 25 with
  // promotion 20, and its cost is 20 gold; the null and 0 promotions leave the costs at the plain
  // prices, 10 and 50.
  h.boatman.record = json(R"({
    "level": 5, "reward_ready": false, "time_to_free_search": 0, "is_hire": false,
    "is_product_found": false, "is_out": true,
    "hire_days": [1, 3, 7], "hire_price": [10, 25, 50], "promotion": [null, 20, 0],
    "hire_cost": [[{"type_name": "gold", "min_quantity": 10}],
                  [{"type_name": "gold", "min_quantity": 20}],
                  [{"type_name": "gold", "min_quantity": 50}]],
    "speedup_cost": 5, "hire_time": 259200,
    "buy_cost": [[{"type_name": "coins", "min_quantity": 100}],
                 [{"type_name": "coins", "min_quantity": 180}],
                 [{"type_name": "coins", "min_quantity": 300}]]})");
  h.boatman.info = json(R"({"search_product_id": 0})");
  h.boatman.barn_items = {{"nails", "bread", "milk", "plank", "statue"}};
  h.boatman.silo_items = {{"wheat"}};
  h.object_infos["boat"] = json(R"({"type_name": "boat", "description": "A boat"})");
  h.object_infos["nails"] = json(
      R"({"type_name": "nails", "type_id": 70, "description": "Nails", "shop_image_path": "nails_icon", "inventory_types": ["tool", "material"]})");
  h.object_infos["milk"] = json(
      R"({"type_name": "milk", "type_id": 71, "description": "Milk", "shop_image_path": "milk_icon", "inventory_types": ["common_product"]})");
  h.object_infos["bread"] = json(
      R"({"type_name": "bread", "type_id": 72, "description": "Bread", "shop_image_path": "bread_icon", "inventory_types": ["common_product"]})");
  h.object_infos["plank"] = json(
      R"({"type_name": "plank", "type_id": 73, "description": "Plank", "shop_image_path": "plank_icon", "inventory_types": ["material"]})");
  h.object_infos["statue"] = json(
      R"({"type_name": "statue", "type_id": 74, "description": "Statue", "shop_image_path": "statue_icon", "inventory_types": ["craft"]})");
  h.object_infos["wheat"] = json(
      R"({"type_name": "wheat", "type_id": 57, "description": "Wheat", "shop_image_path": "wheat_icon", "inventory_types": ["common_crop"]})");
  // Milk is among the barn items above but has no count here, unlike the other four.
  h.market.barn = {{"nails", script::Value(7)},
                   {"bread", script::Value(4)},
                   {"plank", script::Value(1)},
                   {"statue", script::Value(2)}};
  h.market.silo = {{"wheat", script::Value(12)}};
  h.player.level = 10;
  h.rewards["gold"] = 100;
  h.npc.gold = 40;
  h.npc.coins = 500;
  h.npc.allow_start_new_npc = false;
  h.npc.animation_ms["walk_in"] = 100;
  h.npc.animation_ms["walk_away"] = 100;
}

NpcBoatman& BoatmanTest::boatman() {
  auto b = layer().global_object<NpcBoatman>("npc_boatman");
  EXPECT_TRUE(b);
  return *b;
}

// A failed assertion leaves only this function; the calling test goes on unless it checks for the
// failure itself.
void BoatmanTest::start_standing() {
  start();
  ASSERT_TRUE(tick_until([&] { return boatman().is_stay() && boatman().cur_state() > 0; }));
}

void BoatmanTest::set_record(std::string_view json_text) {
  sim_boatman().update_record(json(json_text));
}

void BoatmanTest::set_info(std::string_view json_text) {
  sim_boatman().update_info(json(json_text));
}

// The condition is tested before each tick, so one that already holds costs no tick. With limit 3
// it is tested after 0, 1 and 2 ticks, and a last time after the third.
bool BoatmanTest::tick_until(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    sim().tick();
  }
  return done();
}

bool BoatmanTest::tap() { return sim_boatman().tap(); }

std::shared_ptr<sim::SimDialog> BoatmanTest::dialog(std::string_view tag) {
  return host().ui().find_dialog(tag);
}

// An index at or past the journal's end gives an empty list, and an empty prefix matches every
// line.
std::vector<std::string> BoatmanTest::since(std::size_t from, std::string_view prefix) {
  std::vector<std::string> out;
  const auto& all = journal().lines();
  for (std::size_t i = from; i < all.size(); ++i) {
    if (all[i].starts_with(prefix)) out.push_back(all[i]);
  }
  return out;
}

std::size_t BoatmanTest::mark() { return journal().lines().size(); }

}  // namespace moravale::boatman::testing
