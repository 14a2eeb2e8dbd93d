// The scenario's reward-video and daily-gift parts, listed in
// sim/shop/shop_scenario.cpp: the keys `cinema`, `daily_gift`, `daily_gift_info`,
// `gift_converts` and `chests` of `host.shop`, and the
// steps `cinema_logic` (a host call of the reward-video logic),
// `video_player` (the player reports), `cinema_watch` (the server changes
// watch records) and `not_enough_money` (the player answers that dialog).
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim/scenario.h"
#include "sim/shop/shop_config.h"

namespace moravale::sim {

void read_cinema(const nlohmann::json& v, const std::string& path, ShopConfig& c);
void read_daily_gift(const nlohmann::json& v, const std::string& path, ShopConfig& c);
void read_daily_gift_info(const nlohmann::json& v, const std::string& path, ShopConfig& c);
void read_chests(const nlohmann::json& v, const std::string& path, ShopConfig& c);

Step parse_cinema_logic_step(const nlohmann::json& j, const std::string& path);
Step parse_video_player_step(const nlohmann::json& j, const std::string& path);
Step parse_cinema_watch_step(const nlohmann::json& j, const std::string& path);
Step parse_not_enough_money_step(const nlohmann::json& j, const std::string& path);

}  // namespace moravale::sim
