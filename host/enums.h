// The host's enumerations, with the host's member names.
#pragma once

namespace moravale::host {

namespace kel {
// Kinds of downloadable bundles (`kel_external_bundle_type` of `framework`).
enum class external_bundle_type { game_resources };

namespace processor {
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
enum class vexa_dialog_button_type { vexa_dialog_button_type_none = 0, vexa_dialog_button_type_close = 1 };
}  // namespace vexa

}  // namespace moravale::host
