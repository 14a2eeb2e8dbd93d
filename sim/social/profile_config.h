// What the simulated host answers the social and profile dialogs: network
// accounts, invitations, the neighbourhood and the friends panel, today's
// farm statistics, the rights manager's age, languages, sound settings, the
// support page and the name filter. Every field has a default.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/script/value.h"

namespace moravale::sim {

// A language of `tolv_language_controller`.
struct LanguageDecl {
  std::string code;
  std::string name;
  std::string flag;
};

struct ProfileConfig {
  // `get_user_id` of the network service; nothing: the player's user id.
  std::optional<std::string> network_user_id;
  // `get_user` of the network service, by user id.
  std::map<std::string, script::Value> network_users;
  bool can_send_to_wall = true;
  // Secondary networks by the host's numbers (2 Game Center, 13 Google Play
  // Services): the device's, in order, and their states.
  std::vector<int> secondary_networks;
  std::set<int> disabled_networks;
  std::set<int> logged_networks;
  std::set<int> disconnect_allowed;
  std::set<int> existing_networks;
  int secondary_logged_network = 0;
  // `social_api`: whether it exists, and its users' code per network number.
  bool social_api = true;
  std::map<int, std::string> network_codes = {{2, "gc"}, {13, "gs"}, {1, "fb"}};
  // `neighborhood_manager`: whether it exists, the feature switch, whether
  // the own neighbourhood is valid, and its users (records with `id` and
  // `level`); no users: no own neighbourhood.
  bool neighborhood_manager = false;
  bool neighborhood_available = true;
  bool neighborhood_valid = true;
  script::Value neighborhood_users;
  // `get_tab_index` of the friends panel, by tab name (others: 1).
  std::map<std::string, double> tab_indexes;
  // Today's statistics of the farm on screen.
  double daily_board_orders = 0;
  double daily_friends = 0;
  double daily_subscriptions = 0;
  double daily_visits = 0;
  double daily_market_income = 0;
  double likes_rating = 0;
  std::string user_name;
  bool has_default_farm_name = true;
  // `pay_group` of the promotions object; nothing: no promotions object.
  std::optional<std::string> pay_group = "A";
  // The global `rights_manager_base` (used when `game.native` has no
  // rights manager).
  bool rights_manager_base = false;
  // The settings controller: whether it exists, the members it lacks, the
  // switches at start and the default volumes.
  bool settings_controller = true;
  std::set<std::string> settings_missing;
  bool sound_on = true;
  bool music_on = true;
  double default_sound_volume = 0.8;
  double default_music_volume = 0.6;
  bool feedback_page = true;
  // The support page: whether the host gives one, and its metadata.
  bool support_page = true;
  std::map<std::string, std::string> support_metadata;
  // The languages offered, those announced, and the current one's index.
  bool language_controller = true;
  std::vector<LanguageDecl> languages = {
      {"en", "English", "flag_en"}, {"de", "Deutsch", "flag_de"}, {"fr", "Francais", "flag_fr"}};
  std::vector<LanguageDecl> unavailable_languages;
  int current_language = 0;
  // The name filter `censure_filter`: whether it exists, and what it makes
  // of a name (others pass unchanged).
  bool censure_filter = false;
  std::map<std::string, std::string> censored;
  // `day_no` of `kstl_time_game`.
  double day_no = 20454;
};

}  // namespace moravale::sim
