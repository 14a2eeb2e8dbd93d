// The railway scenery of the farm (module `tolv_railroad`): a broken
// railroad while the field holds the platform's build site, a repaired one
// once the platform stands, and a fake build site that only says "Coming
// soon" when the game configuration has no platform build site at all.
// Start-up does not load it; loading it (`load_script`) registers it on the
// listener hub, and from then on it lays the pieces on game-state parses
// and added objects. The pieces belong to the host field: each lay first
// removes those the other one laid.
#pragma once

#include <string_view>

#include "core/listener.h"
#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::whale {

class TolvRailroad final : public core::Listener {
 public:
  explicit TolvRailroad(core::Layer& layer) : layer_(layer) {}

  std::string_view class_name() const override { return "tolv_railroad"; }
  core::Callbacks callbacks() const override {
    return {core::Callback::parse_game_state, core::Callback::on_object_added};
  }
  void parse_game_state(const script::Value& state) override;
  void on_object_added(const script::Value& object) override;
  // Lays the scenery for an object type ("platform_buildsite", "platform");
  // nothing outside the farm room or for any other type.
  void check_railroad(std::string_view type_name);

 private:
  core::Layer& layer_;
};

// Registers "tolv_railroad".
void register_railroad(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::whale
