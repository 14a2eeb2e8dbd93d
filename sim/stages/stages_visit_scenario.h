// The scenario keys of the friend visits, listed as rows of
// sim/stages/stages_scenario.cpp: the section `host.stages.visit` and the steps
// `stages_visit` (its keys change), `tap_market` (the player taps the
// friend's market object: the host opens its market board), `market_tap`
// (a box or the close button of the open market board) and
// `tap_home_button` (the home button's `action`), each routed as the host
// routes it in tutorial mode.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "sim/scenario.h"
#include "sim/stages/stages_config.h"
#include "sim/ui.h"

namespace moravale::sim {

// A tap on a widget through the newest shown fader: its `block_all`
// refuses it; a tap on the fader's focus widget (or inside it) reaches the
// widget, as the host hands taps to the focus; any other tap is the
// fader's (`fader_lets_through` at the widget's middle). False when the
// tap does not reach the widget (journaled).
bool widget_tap_through(SimLayer& sim, const std::shared_ptr<SimWidget>& widget,
                        const std::string& what);

void read_stages_visit(const nlohmann::json& v, const std::string& path, StagesConfig& out);
Step parse_stages_visit_step(const nlohmann::json& j, const std::string& path);
Step parse_tap_market_step(const nlohmann::json& j, const std::string& path);
Step parse_market_tap_step(const nlohmann::json& j, const std::string& path);
Step parse_tap_home_button_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
