// The scenario keys of dialogs, widgets and widget animation: the `host`
// keys `layouts` (declared layouts and their widgets) and
// `uncreatable_dialogs`, and the step kinds `open_dialog`, `ui_utils`,
// `press`, `close`, `back`, `inputs` (several of those three in one host
// call), `host_message_box`, `dialog_call`, `dialog_set`, `build_layout`,
// `animate_widget`, `widget_script` and `inspect`.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds ui_scenario();

}  // namespace moravale::sim
