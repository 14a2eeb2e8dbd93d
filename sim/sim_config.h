// What a simulated host is set up with: the device and platform records, the
// answers of host services, the bundle, preferences and the random seed. A
// scenario file fills it; tests set it directly. Every field has a default.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/script/value.h"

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
  // Object infos by type name (records with the host's field names).
  std::map<std::string, script::Value> object_infos;
  std::map<std::string, LayoutDecl> layouts;
  // Dialog modules the host cannot create.
  std::set<std::string> uncreatable_dialogs;
};

struct BundleSetup {
  // Module file names the bundle lacks.
  std::set<std::string> remove;
  // Module file names whose module fails to load.
  std::set<std::string> broken;
};

using Preferences = std::map<std::string, std::map<std::string, script::Value>>;

struct SimConfig {
  DeviceConfig device;
  PlatformConfig platform;
  ApplicationConfig application;
  HostConfig host;
  BundleSetup bundle;
  Preferences preferences;
  std::uint64_t seed = 1;
};

}  // namespace moravale::sim
