/*
 * Fills a host configuration with fixed territory data by parsing JSON literals into script
 * values. The base set-up writes room 0, its layouts and the object infos. The unlock stage then
 * edits a cluster inside that same room, so it has to run second.
 */
#include "market/territory_test_support.h"

#include <nlohmann/json.hpp>

#include "host/script/table.h"
#include "sim/json_value.h"

namespace moravale::market::testing {

// Malformed text makes the parser throw, so a typing error in a fixture stops the test at set-up.
script::Value value(const std::string& json_text) {
  return sim::from_json(nlohmann::json::parse(json_text));
}

// Assigns by key, so entries already stored under the same room, cluster or type name are replaced
// and others stay.
void add_territory(sim::HostConfig& host) {
  host.territory.rooms[0] = value(R"({"id": 0, "field_config": "farm_field", "clusters": [
      {"id": 0, "rect": [0, 0, 100, 100]},
      {"id": 1, "rect": [0, 0, 20, 10], "unlock_level": 3},
      {"id": 2, "rect": [20, 0, 20, 5], "unlock_level": 5},
      {"id": 3, "rect": [0, 10, 10, 10], "unlock_level": 8}]})");
  // Builds one layout entry as JSON text. std::to_string writes six decimals, so 19 becomes
  // 19.000000, which still parses as the same number.
  auto entry = [](const char* type, double x, double y, double rotation, bool shown) {
    return "{\"item_class\": \"" + std::string(type) + "\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + ", \"rotation\": " + std::to_string(rotation) +
           ", \"show_if_unavilable\": " + (shown ? "true" : "false") + "}";
  };
  // The first index is the room and the second the cluster id, not the cluster's place in the
  // list.
  host.territory.layouts[0][1] = value(
      "[" + entry("fence_post", 19, 0, 1, true) + "," + entry("fence_section", 5, 0, 0, true) +
      "," + entry("fence_section", 7, 0, 0, false) + "," + entry("ghost", 9, 0, 0, true) + "]");
  host.territory.layouts[0][2] = value("[" + entry("fence_post", 19, 0, 3, true) + "," +
                                       entry("fence_section", 25, 0, 0, true) + "]");
  host.territory.layouts[0][3] = value("[" + entry("fence_section", 0, 12, 0, true) + "]");
  host.territory.layouts[0][0] = value("[" + entry("fence_section", 50, 50, 0, true) + "]");
  host.object_infos["fence_post"] = value(
      R"({"type_name": "fence_post", "width": 2, "height": 2, "model_path": "tile_fence_3"})");
  host.object_infos["fence_section"] = value(
      R"({"type_name": "fence_section", "width": 4, "height": 1, "model_path": "tile_fence_2"})");
  host.object_infos["district_bridge"] =
      value(R"({"type_name": "district_bridge", "cluster_unlock": 3})");
}

}  // namespace moravale::market::testing

namespace moravale::market::testing {

// Needs add_territory first: the chain below dereferences room 0 and its cluster list without a
// check.
void add_unlock_stage(sim::HostConfig& host) {
  // Script lists count from 1, so get(3) is the third cluster, the one with id 2.
  script::TableRef cluster =
      host.territory.rooms[0].as_table()->get_table("clusters")->get(3).as_table();
  // Stage 1 is the first list.
  cluster->set("upgrade_action_items", value(R"([[
      {"type_name": "level", "min_quantity": -5},
      {"type_name": "wood", "min_quantity": -3},
      {"type_name": "stone", "min_quantity": -1},
      {"type_name": "coins", "min_quantity": -100},
      {"type_name": "bridge_key", "min_quantity": -1},
      {"type_name": "axe", "min_quantity": 2},
      {"type_name": "exp", "min_quantity": 5}]])"));
  // With 3 wood needed, 1 in the barn and a price of 2, the dialog finds 2 missing for 4 gold.
  host.object_infos["wood"] = value(
      R"({"type_name": "wood", "type_id": 201, "price_in_megabucks": 2, "shop_image_path": "wood.png", "inventory_types": ["material"]})");
  host.object_infos["stone"] = value(
      R"({"type_name": "stone", "type_id": 202, "price_in_megabucks": 5, "shop_image_path": "stone.png"})");
  host.object_infos["coins"] = value(R"({"type_name": "coins", "type_id": 1})");
  host.object_infos["exp"] = value(R"({"type_name": "exp", "type_id": 2})");
  host.object_infos["bridge_key"] =
      value(R"({"type_name": "bridge_key", "type_id": 300, "item_type": "unlock"})");
  host.object_infos["axe"] =
      value(R"({"type_name": "axe", "type_id": 301, "inventory_types": ["tool"]})");
  host.object_infos["log_between_clusters"] =
      value(R"({"type_name": "log_between_clusters", "cluster_unlock": 2})");
  host.territory.interactive_objects["log_between_clusters"] =
      value(R"({"name": "log_between_clusters", "click_point": [300, 200]})");
  host.territory.unlockers.insert("bridge_key");
  // The barn is keyed by the type id as text: 201 is wood and 202 is stone.
  host.npc.barn_items["201"] = 1;
  host.npc.barn_items["202"] = 1;
}

}  // namespace moravale::market::testing
