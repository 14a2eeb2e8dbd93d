// The loading screen: the dialog module `splash_screen`, a full-screen
// dialog the host shows while the game loads and while it runs its loading
// tasks, and `splash_screen_cfg`, its hint settings (read by the module
// request).
//
// The module builds its layout "splash_screen", which carries
// "progress_label" and "hint_label". The hint label shows a new hint every
// `show_hint_interval` seconds, cycling through the hints 1 to 19; the
// preference ("splash_screen", "hint_number") holds the next hint's number,
// so a new game start goes on with the hint after the last one shown. When
// the host dialog's `need_to_show_preloader` is true, a black curtain with
// the centred "preloader" image covers the screen and fades away; it is
// finished 4.5 s after set-up and is raised above everything until then.
//
// Callbacks the host calls: `on_init_dialog`, `on_timer` (tick: the host's
// running time in whole ms, 0 to kMaxTimerMs; any other tick is refused
// with a log line and changes nothing), `set_progress_text` (text),
// `set_progress_text_key` (key: its localised text filled with the dialog's
// `progress` x 100), `raise_preloader`, `hide_preloader`. Log lines begin
// with "[splash_screen]".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/script/module_table.h"

namespace moravale::core {
class Layer;
}

namespace moravale::runtime {

// The hint settings, as the module `splash_screen_cfg` gives them.
struct HintSettings {
  double show_hint_interval = 5;  // seconds between hints
  int min_hint_index = 1;
  int max_hint_index = 19;
  // Hint n's string key is this prefix followed by n.
  std::string hint_prefix = "*MoraLoadingHint";
  std::string hint_default =
      "There are different ways to get the tools. One of them is harvesting the crop.";
};

// The largest timer value taken: 2^53 ms, the last whole number a double
// holds exactly (some 285,000 years of running time).
inline constexpr std::int64_t kMaxTimerMs = std::int64_t{1} << 53;

inline constexpr std::string_view kSplashSection = "splash_screen";
inline constexpr std::string_view kHintNumberKey = "hint_number";

// Registers `splash_screen` and `splash_screen_cfg`.
void register_splash_screen(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::runtime
