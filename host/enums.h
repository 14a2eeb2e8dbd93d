// The host's enumerations, with the host's member names.
#pragma once

#include <cstdint>

namespace moravale::host {

namespace kel {
// Kinds of downloadable bundles (`kel_external_bundle_type` of `framework`).
enum class external_bundle_type { game_resources };

// Social networks (`kel_network_type` of `framework`), by the host's
// numbers; the layer names the guest account of the main network and the
// two store networks the bank looks for.
enum class kel_network_type : int {
  kel_network_game_center = 6,
  kel_network_google_play_services = 7,
  kel_network_facebook_guest = 12,
};

// Kinds of managed resources (`kel_resource_type` of `framework`).
enum class kel_resource_type { model, texture, sound };

// Conditions the host reports when it runs its checkers
// (`kel_checkers_show_flag` of `framework`), as bits of the checkers' mask.
enum class kel_checkers_show_flag : std::uint32_t { kel_initial_xml_complete = 1u << 0 };

// Player actions the tutorial's permission gate is asked about (`kel_action`).
enum class kel_action {
  action_click,
  action_enter_house,
  action_put,
  action_pick,
  action_accelerate,
  action_show_craft_menu,
  action_complete_building,
};

// The shop's tabs (`kel_shop_category`), by the host's numbers, as far as
// the layer names them.
enum class kel_shop_category : int { farm = 1, productions = 2 };

namespace processor {
// What a local command did (`kel_cmd_local_status`).
enum class kel_cmd_local_status { cmd_local_processed, cmd_local_not_processed };

// The command processor's connection state (`kel_local_proxy_state`).
enum class kel_local_proxy_state {
  kel_local_proxy_online,
  kel_local_proxy_offline_saved,
  kel_local_proxy_offline_need_save,
  kel_local_proxy_offline,
};
}  // namespace processor
}  // namespace kel

namespace vexa {
// Frame kinds of a dialog (`vexa_dialog_type`).
enum class vexa_dialog_type { none = 0, window = 1, alert = 2 };
// Buttons of a dialog frame's right corner (`vexa_dialog_button_type`).
enum class vexa_dialog_button_type {
  vexa_dialog_button_type_none = 0,
  vexa_dialog_button_type_close = 1
};
}  // namespace vexa

namespace vorn {
// A label's outline (`vorn_font_outline_type`).
enum class vorn_font_outline_type { none = 0, single = 1, triple = 3 };
}  // namespace vorn

}  // namespace moravale::host
