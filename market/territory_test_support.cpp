#include "market/territory_test_support.h"

#include <nlohmann/json.hpp>

#include "sim/json_value.h"

namespace moravale::market::testing {

script::Value value(const std::string& json_text) {
  return sim::from_json(nlohmann::json::parse(json_text));
}

void add_territory(sim::HostConfig& host) {
  host.territory.rooms[0] = value(R"({"id": 0, "field_config": "farm_field", "clusters": [
      {"id": 0, "rect": [0, 0, 100, 100]},
      {"id": 1, "rect": [0, 0, 20, 10], "unlock_level": 3},
      {"id": 2, "rect": [20, 0, 20, 5], "unlock_level": 5},
      {"id": 3, "rect": [0, 10, 10, 10], "unlock_level": 8}]})");
  auto entry = [](const char* type, double x, double y, double rotation, bool shown) {
    return "{\"item_class\": \"" + std::string(type) + "\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + ", \"rotation\": " + std::to_string(rotation) +
           ", \"show_if_unavilable\": " + (shown ? "true" : "false") + "}";
  };
  host.territory.layouts[0][1] =
      value("[" + entry("fence_post", 19, 0, 1, true) + "," +
            entry("fence_section", 5, 0, 0, true) + "," + entry("fence_section", 7, 0, 0, false) +
            "," + entry("ghost", 9, 0, 0, true) + "]");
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
