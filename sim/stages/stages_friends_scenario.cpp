/*
 * Turns scenario JSON into the friends panel's settings and steps. Parsing only checks the keys
 * and builds the steps; the simulation is touched when a step's function is called with the
 * SimLayer. Each tap step finds its widget through SimStagesFriends, lets routed() decide, and on
 * true calls the matching action.
 */
#include "sim/stages/stages_friends_scenario.h"

#include <memory>
#include <optional>

#include "host/enums.h"
#include "host/geometry.h"
#include "sim/json_fields.h"
#include "sim/sim_layer.h"
#include "sim/stages/stages_visit_scenario.h"
#include "sim/tutorial_input.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

void read_button(const json& v, const std::string& path, StagesFriendsConfig& out) {
  out.button = v.is_null() ? std::nullopt : std::optional<host::Rect>(rect_of_json(v, path));
}

// Ticks, or null: never.
void read_ticks(const json& v, const std::string& path, std::optional<int>& out) {
  // null and 0 differ: null empties the optional, so the widget stays away, while 0 makes it due
  // as the panel opens.
  out = v.is_null() ? std::nullopt
                    : std::optional<int>(static_cast<int>(integer(v, path, 0, kIntMax)));
}
void read_cell_ticks(const json& v, const std::string& path, StagesFriendsConfig& out) {
  read_ticks(v, path, out.cell_ticks);
}
void read_avatar_ticks(const json& v, const std::string& path, StagesFriendsConfig& out) {
  read_ticks(v, path, out.avatar_ticks);
}
void read_cell_rect(const json& v, const std::string& path, StagesFriendsConfig& out) {
  out.cell_rect = rect_of_json(v, path);
}
void read_visit_rect(const json& v, const std::string& path, StagesFriendsConfig& out) {
  out.visit_rect = rect_of_json(v, path);
}

// Maps each key to the function that stores it. Rectangles and values that may be null have
// readers of their own; the rest bind straight to a member, the two plain tick counts with a floor
// of 0.
constexpr Binding<StagesFriendsConfig> kKeys[] = {
    {"button", read_button},
    {"friend_id", member<&StagesFriendsConfig::friend_id>},
    {"cell_ticks", read_cell_ticks},
    {"avatar_ticks", read_avatar_ticks},
    {"cell_rect", read_cell_rect},
    {"open_ticks", at_least<0, &StagesFriendsConfig::open_ticks>},
    {"block_touch_button", member<&StagesFriendsConfig::block_touch_button>},
    {"add_friends_button", member<&StagesFriendsConfig::add_friends_button>},
    {"facebook_btn", member<&StagesFriendsConfig::facebook_btn>},
    {"bubble_ticks", at_least<0, &StagesFriendsConfig::bubble_ticks>},
    {"visit_button", member<&StagesFriendsConfig::visit_button>},
    {"visit_rect", read_visit_rect},
};

// The tap on a widget the player sees: through the fader at its middle,
// then, for the panel's widgets (`gated`), the gate with the widget's tag
// and `action_click`. False, journaled, when something stops it.
bool routed(SimLayer& sim, const std::shared_ptr<SimWidget>& widget, std::string_view tag,
            bool gated) {
  const std::string what = "tap " + std::string(tag);
  // Covers a widget that was not found as well as one that cannot be pressed, so callers pass the
  // lookup's result unchecked.
  if (!widget || !widget->pressable()) {
    sim.journal().add(what + " -> not on screen");
    return false;
  }
  const std::shared_ptr<SimWidget> panel = sim.host().stages_friends().panel();
  if (gated && panel && panel->get("disabled").truthy()) {
    sim.journal().add(what + " -> the panel is disabled");
    return false;
  }
  // The fader comes first, so the gate is not asked about a tap that the fader stops.
  if (!widget_tap_through(sim, widget, what)) return false;
  if (!gated) return true;
  auto record = script::Table::make();
  record->set("tag", script::Value(tag));
  // Starts as false, so the tap is refused unless the gate's answer is written before dispatch
  // returns.
  bool allowed = false;
  sim.host().ui().dispatch([&] {
    allowed =
        gate_allows_action(sim, script::Value(record), host::kel::kel_action::action_click, what);
  });
  return allowed;
}

}  // namespace

void read_stages_friends(const json& v, const std::string& path, StagesConfig& out) {
  read_object(v, path, kKeys, out.friends);
}

Step parse_friends_hud_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"friends_hud"});
  // Read for its check alone; the step is the same for true and false.
  boolean(j.at("friends_hud"), f.path("friends_hud"));
  return Step{"friends_hud", "friends_hud",
              [](SimLayer& sim) { sim.host().stages_friends().show_hud(); }};
}

Step parse_tap_friends_button_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_friends_button"});
  boolean(j.at("tap_friends_button"), f.path("tap_friends_button"));
  return Step{"tap_friends_button", "tap_friends_button", [](SimLayer& sim) {
                SimStagesFriends& friends = sim.host().stages_friends();
                // Not gated, as the button belongs to the HUD. With a panel already up,
                // open_panel() does nothing.
                if (routed(sim, friends.friends_button(), "button_friends", false))
                  friends.open_panel();
              }};
}

Step parse_tap_friend_cell_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_friend_cell"});
  boolean(j.at("tap_friend_cell"), f.path("tap_friend_cell"));
  return Step{"tap_friend_cell", "tap_friend_cell", [](SimLayer& sim) {
                SimStagesFriends& friends = sim.host().stages_friends();
                // Built when the step runs, from the same set-up that cell_tag() uses, so the gate
                // is asked with the tag the cell carries.
                const std::string tag =
                    "touch_rect" + sim.host().host_config().stages.friends.friend_id;
                if (routed(sim, friends.cell(), tag, true)) friends.select_friend();
              }};
}

Step parse_tap_visit_friend_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_visit_friend"});
  boolean(j.at("tap_visit_friend"), f.path("tap_visit_friend"));
  return Step{"tap_visit_friend", "tap_visit_friend", [](SimLayer& sim) {
                SimStagesFriends& friends = sim.host().stages_friends();
                // The button is made with the bubble, so a tap before that is journaled as not on
                // screen.
                if (routed(sim, friends.visit_button(), "visit_friend_button", true))
                  friends.start_visit();
              }};
}

}  // namespace moravale::sim
