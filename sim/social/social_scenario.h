// The scenario keys of the seasonal tops and the delivery leaderboard: the
// `host.ratings` section (the player's tops and the season configuration,
// the top file and its download, the reward display's items and flights,
// delivery ratings, the list of all players, change values, the calendar
// day) and the step kinds `ratings_exchange` (the responses of one server
// exchange, then the `parse_server_response_end` fan-out), `ratings_state`,
// `top_players_dialog`, `leaders_tab`, `game_friend`, `locomotive_rating`
// and `day_no`. Strict like the rest of the parser.
#pragma once

#include "sim/scenario_kinds.h"

namespace moravale::sim {

ScenarioKinds social_scenario();

}  // namespace moravale::sim
