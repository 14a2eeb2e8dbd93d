// The settings screens: "ui_settings_dlg" (sound, music, language, the
// option screens, help with its support badge, the social and secondary
// network accounts, rating and the farm name), the language list
// "ui_settings_select_lang" (a choice restarts the game) and the option
// screens "ui_advanced_options_dlg" (on/off rows over integer preferences of
// the section "settings"; Save writes only what changed).
#pragma once

#include <string>
#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::social {

// Image names with the device's suffix ("_ipad", "_iphone6" or none, then
// "@2x" on high-density screens).
struct ImageSuffix {
  std::string full;
  // The suffix without "@2x".
  std::string base;

  std::string get_image_with_ext(std::string_view name) const;
  // The bare name: the first `full`, then the first `base` removed.
  std::string clear_image_ext(std::string_view name) const;
};

// `text` with its first "%s" replaced by `value`, "%%" read as "%", and
// every other character as written: a translation with a stray or second
// placeholder reads nothing that is not there.
std::string fill_text_placeholder(std::string_view text, std::string_view value);

void register_settings_dialogs(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::social
