// The simulated territory services (`Host::territory_services`): the rooms
// configuration, the territory manager and the cluster layouts from
// `HostConfig::territory`, a recorder of the static objects the fences
// place and remove, the field objects, the reward flights and effects, and
// the server's side of the create-items, unlock, put and complete-build
// commands. Every call that changes or shows something is journaled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/territory.h"
#include "sim/commands.h"
#include "sim/journal.h"
#include "sim/sim_config.h"

namespace moravale::sim {

class SimTerritoryStatistics final : public host::TerritoryStatistics {
 public:
  explicit SimTerritoryStatistics(Journal& journal) : journal_(journal) {}
  void send_statistics_spent_gold(std::string_view place, std::string_view detail, double price,
                                  std::string_view type_name) override;
  void send_statistics_gain_missed_on_cluster_unlocked(std::string_view type_name,
                                                       double quantity) override;
  void send_statistics_consumables_spend(std::string_view place, std::string_view type_name,
                                         double count) override;
  void send_statistics_consumables_spend_with_subtype(std::string_view place,
                                                      std::string_view subtype,
                                                      std::string_view type_name,
                                                      double count) override;
  void send_statistics_consumables_gain_with_subtype(std::string_view place,
                                                     std::string_view subtype,
                                                     std::string_view type_name,
                                                     double count) override;
  void send_statistics_coins_spending(std::string_view product, std::string_view place,
                                      std::string_view subtype, double price) override;

 private:
  Journal& journal_;
};

// A static object on the field, as the fences placed it.
struct StaticObject {
  std::string type_name;
  double cluster_id = 0;
  std::string model;
  double x = 0;
  double y = 0;
  double rotation = 0;
};

class SimTerritory final : public host::TerritoryServices, public SimCommandServer {
 public:
  SimTerritory(Journal& journal, HostConfig& config) : journal_(journal), config_(config) {}

  bool has_rooms_config() override { return config_.territory.rooms_config; }
  script::TableRef get_room(double room_id) override;
  bool has_cluster_field_config() override { return config_.territory.cluster_field_config; }
  script::TableRef get_cluster_objects(const script::TableRef& room, double cluster_id) override;
  script::TableRef get_available_cluster_ids() override;
  bool is_at_bot_field() override { return config_.territory.bot_field; }
  // Moves on with every change the simulated server makes (an unlock) and
  // every `changed()`.
  std::uint64_t clusters_revision() override { return revision_; }
  bool get_unlocker(std::string_view type_name) override;
  double coins() override { return config_.rewards["coins"]; }
  double gold() override { return config_.rewards["gold"]; }
  double get_barn_items_count_by_type_id(double type_id) override;
  host::TerritoryStatistics& statistics() override { return statistics_; }

  void add_locked_building_by_cluster(std::string_view type_name, double cluster_id,
                                      std::string_view model, double x, double y,
                                      double rotation) override;
  void remove_clustered_static_objects_by_field_tag(std::string_view tag,
                                                    double cluster_id) override;
  void remove_static_objects_by_field_tag(std::string_view tag) override;
  void reset_available_cluster_group_model() override;
  script::TableRef get_interactive_object_by_name(std::string_view name) override;
  script::TableRef get_first_object_by_type_name(std::string_view type_name) override;
  script::TableRef get_object_by_id(double id) override;
  std::optional<host::Point> get_click_point(const script::TableRef& object) override;

  void show_fx_for_rect(std::string_view name, const host::Rect& rect) override;
  void show_build_complete_fx(double object_id) override;
  void show_build_fx(const script::Value& position) override;

  // The server: a completed command changes the territory's state first.
  void on_command_answer(const SimCommand& command, bool ok) override;

  // What stands on the field now, in the order placed; with `journal` the
  // list is written as "fences ..." lines.
  const std::vector<StaticObject>& static_objects() const { return static_objects_; }
  void journal_fences();
  // Leaves the journal of fence calls out (for the benchmark).
  void set_quiet(bool quiet) { quiet_ = quiet; }
  // Tells the host that `HostConfig::territory`, the open clusters or the
  // object infos were edited in place, as a test or a scenario step does.
  void changed() { ++revision_; }

 private:
  void add(std::string line) {
    if (!quiet_) journal_.add(std::move(line));
  }

  Journal& journal_;
  HostConfig& config_;
  SimTerritoryStatistics statistics_{journal_};
  std::vector<StaticObject> static_objects_;
  bool quiet_ = false;
  std::uint64_t revision_ = 0;
};

}  // namespace moravale::sim
