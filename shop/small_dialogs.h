// Four small dialogs the host opens by name: the meteorite chest
// "ui_treasure_chest" (crack it open for premium currency, or give it up),
// the first chest's explanation "ui_first_chest_dlg" beside a portrait, the
// rating prompt "ui_app_rating_dlg" (the opener's callbacks report the
// choice) and the content teaser "ui_content_announcing_dlg" (at which
// level a feature opens).
#pragma once

#include "host/script/module_table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::shop {

// The chest id of the parameter: a number, or a text holding one; -1
// otherwise (missing, empty, no number).
double chest_id_of(const script::Value& param);

void register_small_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::shop
