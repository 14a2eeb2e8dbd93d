// The storage-full dialog "ui_shed_overfill": a full-screen notice that
// goods do not fit into a storage, with a button that leads to the
// upgrade. The host opens it when `show_shed_overfill_dialog` is asked for
// a storage department, and writes its texts and action: `dlg_description`
// (the notice), `dlg_model` (the storage's image, a texture name) and the
// optional `upgrade_button_callback`. Callbacks: `on_init_dialog`,
// `on_post_init_dialog`, `on_upgrade_button_action` and
// `on_background_button_action`.
#pragma once

#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

inline constexpr std::string_view kStorageFullDialogModule = "ui_shed_overfill";

// Registers "ui_shed_overfill".
void register_storage_full_dialog(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
