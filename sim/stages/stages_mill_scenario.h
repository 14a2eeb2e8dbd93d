// The scenario's part for the production and building lessons, listed in
// the stages' tables of sim/stages/stages_scenario.cpp: the key `stages_mill` of
// the host section (the factories and the craft menu) and the steps
// `factory` and `site`, the player's inputs on a factory and on a building
// site, routed as a host routes them in tutorial mode (scenarios/README.md).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/scenario.h"
#include "sim/sim_config.h"

namespace moravale::sim {

void read_stages_mill(const nlohmann::json& v, const std::string& path, HostConfig& out);
Step parse_factory_step(const nlohmann::json& j, const std::string& path);
Step parse_site_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
