// What the boatman's dialogs share: the portrait placement of the module
// `ui_boatman_person_widget_config` (three device rows), the character and
// the boatman record as the dialogs reach them, the countdown that starts
// 1000 ms after the first timer call, and the tutorial's hold on a dialog.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/boatman.h"
#include "host/dialog.h"
#include "host/script/env.h"
#include "host/script/module_table.h"
#include "host/widget.h"

namespace moravale::core {
class Layer;
}

namespace moravale::boatman {

class NpcBoatman;

// The portrait's model fields and left edge for one kind of device.
struct PersonWidgetConfig {
  double model_zoom;
  double model_angle;
  double model_x;
  double model_y;
  double model_z;
};

// The device's row: tablet, then a large phone, then any other phone.
const PersonWidgetConfig& person_widget_config(core::Layer& layer);
// `is_phone_6`: the device is one of the large phone classes.
bool is_phone_6(core::Layer& layer);
// `set_person_widget_configs`: places the portrait "person_image" found
// below `parent`; nothing without one.
void set_person_widget_configs(core::Layer& layer, const std::shared_ptr<host::Widget>& parent);

// Loads `ui_boatman_person_widget_config` into the dialog's environment,
// makes the boatman's portrait anchored at "bg" and places it.
void show_boatman_portrait(core::Layer& layer, script::Env& env,
                           const std::shared_ptr<host::Dialog>& dialog);

// One log line of the concatenated parts.
void log_line(core::Layer& layer, std::initializer_list<std::string_view> parts);

// The character (global `npc_boatman`); null when absent.
std::shared_ptr<NpcBoatman> npc_boatman(core::Layer& layer);
// The boatman record; null (logged with `prefix`) when the host has none.
host::TolvBoatman* boatman_record(core::Layer& layer, std::string_view prefix);
// `format_time_as_flash(seconds, true)`.
std::string flash_time(core::Layer& layer, double seconds);
// The player's tutorial holds the dialog: tutorial mode, or the boatman
// tutorial's quest 10200 is active.
bool tutorial_holds(core::Layer& layer);
// The desktop's rect; nothing when it has none.
std::optional<host::Rect> desktop_rect(core::Layer& layer);

// The countdown of a dialog timer: nothing until 1000 ms after the first
// call, then every call is due.
class Countdown {
 public:
  bool due(double tick_ms) {
    if (!start_) start_ = tick_ms;
    return tick_ms - *start_ >= 1000;
  }

 private:
  std::optional<double> start_;
};

void register_person_widget_config(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::boatman
