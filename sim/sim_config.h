// What a simulated host is set up with: the device and platform records, the
// answers of host services, the bundle, preferences and the random seed. A
// scenario file fills it; tests set it directly. Every field has a default.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/script/value.h"
#include "sim/boatman/boatman_config.h"
#include "sim/market/market_config.h"
#include "sim/market/shed_config.h"
#include "sim/market/territory_config.h"
#include "sim/npc_config.h"
#include "sim/quests/board_config.h"
#include "sim/quests/quests_config.h"
#include "sim/quests/quests_guide_config.h"
#include "sim/quests/story_config.h"
#include "sim/shop/shop_config.h"
#include "sim/social/profile_config.h"
#include "sim/social/ratings_config.h"
#include "sim/stages/stages_config.h"
#include "sim/stages/stages_mill_config.h"
#include "sim/stages/stages_territory_config.h"
#include "sim/tutorial/tutorial_config.h"
#include "sim/tutorial/tutorial_kit_config.h"
#include "sim/tutorial/tutorial_npc_config.h"
#include "sim/tutorial_guide_config.h"
#include "sim/whale/whale_config.h"

namespace moravale::sim {

struct DeviceConfig {
  std::string manufacturer = "Desktop";
  std::string model = "Desktop";
  std::optional<std::string> gpu = "Intel HD Graphics 4000";
  std::optional<std::string> platform_name = "Desktop-qt";
  bool is_tablet = false;
  bool is_phone = false;
  bool is_hdpi = false;
  bool is_phone_6 = false;
  bool is_phone_6plus = false;
};

struct PlatformConfig {
  std::string name = "desktop";
  std::optional<bool> hd_build;
};

struct ApplicationConfig {
  bool marketing_build = false;
};

// How the server answers a command class.
struct CommandOutcome {
  enum class Result { complete, fail };
  Result result = Result::complete;
  // Ticks after scheduling at which the answer arrives; 0 answers inside the
  // `schedule` call itself.
  int ticks = 1;
};

// A widget of a declared layout: its tag, optional rect and properties, and
// its children.
struct WidgetDecl {
  std::string tag;
  std::optional<std::vector<double>> rect;
  std::map<std::string, script::Value> props;
  std::vector<WidgetDecl> children;
};

// A layout whose widgets are declared; a layout that is not declared makes
// every widget it is asked for.
struct LayoutDecl {
  std::vector<WidgetDecl> widgets;
};

// The player and the farm on screen, as `game.native` gives them.
struct PlayerConfig {
  std::string user_id = "1001";
  // The owner of the farm on screen; the player's id on the own farm.
  std::string owner_id = "1001";
  double level = 1;
  double room_id = 0;
  std::string player_farm_name = "Sunny Acres";
  std::string farm_name = "Sunny Acres";
  std::string default_farm_name = "My Farm";
  // Bot friends' names and local avatar images, by user id.
  std::map<std::string, std::string> bot_names;
  std::map<std::string, std::string> bot_avatars;
  // The rights record's social-mechanics right; nothing: no rights record.
  std::optional<bool> can_use_social_mechanics = true;
};

// The player's friends and social network.
struct SocialConfig {
  // `get_friends`, in the host's order.
  std::vector<std::string> friend_ids;
  // Friend records (`find_friend`) and user records (`get_user_by_id`) by
  // user id, with the host's field names.
  std::map<std::string, script::Value> friends;
  std::map<std::string, script::Value> users;
  // Whether the network service exists, the player's profile on it (nil:
  // none) and the network's number (12 is the main network's guest account).
  bool networks = true;
  script::Value user_profile;
  int current_network = 1;
  // Whether the friends manager exists, and whom it calls friends.
  bool friends_manager = true;
  std::set<std::string> social_friends;
};

// How a bundle download goes: each attempt takes `ticks` ticks; the first
// `failures` attempts of each bundle fail, and the host starts it again.
struct BundleDownloadConfig {
  int ticks = 3;
  int failures = 0;
};

// The host services of loading, checkers, local commands and the layer's
// own field objects.
struct RuntimeHostConfig {
  // `game.native.get_installed`.
  bool installed = false;
  // `TEXTURES_VERSION`; nothing: the host has none.
  std::optional<std::string> textures_version;
  // Whether `framework.resource_preloader` exists.
  bool resource_preloader = true;
  // Managed resources are 3D models unless typed here ("texture", "sound")
  // or missing.
  std::map<std::string, std::string> resource_types;
  std::set<std::string> missing_resources;
  // Bundle files present on the device, and how downloads go.
  std::set<std::string> bundles_present;
  BundleDownloadConfig bundle_download;
  // Sound names whose start fails that many times (host-wide) before it
  // plays, and those whose start never answers.
  std::map<std::string, int> sound_start_failures;
  std::set<std::string> sounds_without_answer;
  // Object classes of `cclasses` the host lacks ("tolv3d_sound_object",
  // "tolv3d_interactive_object", "tolv_district_bridge_object",
  // "kel_scriptable_checker").
  std::set<std::string> missing_classes;
  // Whether the host-side ranch milestone controller exists.
  bool ranch_milestone_controller = false;
  // Host messages waiting in the message queue at start.
  int host_messages = 0;
  // The game state given to local commands: country attributes and barn.
  std::map<std::string, std::string> country_attrs;
  std::map<std::string, std::int64_t> barn;
};

// The field camera: where it stands at start, its zoom bounds, and how many
// frames of a camera path the host plays per second of host time.
struct CameraConfig {
  std::vector<double> pos = {0, 0, 0};
  double theta = 0.8;
  double phi = 0.6;
  double zoom = 1.0;
  double min_zoom = 0.5;
  double max_zoom = 1.5;
  double frames_per_second = 30;
};

// What producer navigation asks of the host besides the field's objects.
struct NavigationConfig {
  // Bubble pages of crafted types (others: page 0); nothing: the host does
  // not offer `get_bubble_page_for_craft`.
  std::optional<std::map<std::string, double>> bubble_pages = std::map<std::string, double>{};
  // Unlocked territory clusters by room id.
  std::map<double, std::set<double>> unlocked_clusters;
  // Rooms for which `get_tolv_room` has no record.
  std::set<double> rooms_without_record;
  // Whether the multi tool offers `show_restore_dialog`.
  bool restore_dialog = true;
};

// The reward display: whether `convert_rewards` converts at all, the item
// types it knows (none given: every type), and the ticks a reward flight
// takes before it lands and runs its completion.
struct RewardDisplayConfig {
  bool converts = true;
  std::optional<std::vector<std::string>> known_items;
  int flight_ticks = 2;
};

struct HostConfig {
  std::string game_type = "moravale";
  std::string remote_resources_version = "57";
  std::string best_compression = "etc2";
  // Milliseconds of host time per tick.
  int tick_ms = 50;
  bool friend_chest = false;
  bool collection_shop = false;
  std::map<std::string, CommandOutcome> commands;
  // Command classes the host does not have.
  std::set<std::string> missing_command_classes;
  // Command classes the host has but whose `new` makes no command.
  std::set<std::string> uncreatable_commands;
  // Localised texts that differ from the defaults given at the call.
  std::map<std::string, std::string> strings;
  // The player's language code.
  std::string language = "en";
  // The command processor works offline.
  bool offline = false;
  bool tutorial_mode = false;
  // Whether `framework.game` exists, and its tools sale.
  bool framework_game = true;
  bool tools_sale_active = false;
  // Server time at the first tick, in seconds.
  double server_time = 1767225600;
  // Currency amounts shown by the reward display ("gold", "coins").
  std::map<std::string, double> rewards = {{"gold", 100}, {"coins", 1000}};
  RewardDisplayConfig reward_display;
  // Object infos by type name (records with the host's field names).
  std::map<std::string, script::Value> object_infos;
  std::map<std::string, LayoutDecl> layouts;
  // Dialog modules the host cannot create.
  std::set<std::string> uncreatable_dialogs;
  // How long a modal dialog's opening animation runs.
  int dialog_open_animation_ms = 300;
  // The screen's size: the rect of both desktops, and of what the host lays
  // over the whole screen (the HUD, the friends panel, the loading screen).
  double screen_width = 1024;
  double screen_height = 768;
  host::Rect screen_rect() const { return {0, 0, screen_width, screen_height}; }
  // The client's own string table (`get_client_string`), by name.
  std::map<std::string, std::string> client_strings;
  PlayerConfig player;
  SocialConfig social;
  // The farm visitors' orders, field objects, wagon and walking pace.
  NpcConfig npc;
  RuntimeHostConfig runtime;
  CameraConfig camera;
  NavigationConfig navigation;
  MarketConfig market;
  // The delivery whale's offer, platform, players and host services.
  WhaleConfig whale;
  // The quests, the tutorial's host switches and its test stages.
  TutorialConfig tutorial;
  // The tutorial kit's host pieces.
  TutorialKitConfig tutorial_kit;
  ShedConfig shed;
  // The seasonal tops and the delivery leaderboard.
  RatingsHostConfig ratings;
  // The host services of the social and profile dialogs.
  ProfileConfig profile;
  // The rooms, clusters and layouts of the territory.
  TerritoryConfig territory;
  // The real-money store, the offers and the bank.
  ShopConfig shop;
  // The boatman's records, object and search.
  BoatmanConfig boatman;
  // The tutorial's stage services, guided routines and tool hints.
  TutorialGuideConfig tutorial_guide;
  // The factories and craft menu of the production lessons.
  StagesMillConfig stages_mill;
  // How the server answers the unlocks of the territory lessons.
  StagesTerritoryConfig stages_territory;
  StagesConfig stages;
  // The tutorial blocks and the quests' completion rewards.
  TutorialNpcConfig tutorial_npc;
  // The task quests' records and lists.
  QuestsConfig quests;
  // The task guide's carousel and the advisor's object.
  QuestsGuideConfig quests_guide;
  // The order board's slots, its host answers and the dodo carrier.
  BoardConfig board;
  // The board-order story quests' records, lists and switch.
  StoryConfig story;
};

struct BundleSetup {
  // Module file names the bundle lacks.
  std::set<std::string> remove;
  // Module file names whose module fails to load.
  std::set<std::string> broken;
  // Further files of the bundle (track files ...), by name.
  std::map<std::string, std::string> files;
};

using Preferences = std::map<std::string, std::map<std::string, script::Value>>;

struct SimConfig {
  DeviceConfig device;
  PlatformConfig platform;
  ApplicationConfig application;
  HostConfig host;
  BundleSetup bundle;
  Preferences preferences;
  // A preference store shared with another host, so that a second game
  // start sees what the first stored; `preferences` then seeds nothing.
  std::shared_ptr<Preferences> preference_store;
  // A JSON file the preferences are read from at start and written to
  // after every change.
  std::optional<std::string> preferences_file;
  std::uint64_t seed = 1;
};

}  // namespace moravale::sim
