// The territory fences `tolv_clusters`: while a cluster of the room on
// screen is locked, the objects its layout marks as shown while it is
// unavailable stand on the field as its locked scenery. The table builds
// one item per object position (merging the positions that several locked
// clusters share), hands each model to the field exactly once (the placed
// set), and removes a cluster's objects when it is unlocked or all of them
// when the game state is parsed again. Start-up stores it as
// `game.field.clusters`; it sends nothing to the server.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/services/territory.h"
#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::market {

// The tag of every object the fences place.
inline constexpr std::string_view kClusterFieldTag = "cluster_static_object";

// One position of a room: the key of a cluster item.
struct ClusterItemKey {
  double room_id = 0;
  double x = 0;
  double y = 0;
  bool operator==(const ClusterItemKey&) const = default;
  // "room:x:y", each written as a number.
  std::string text() const;
};

// One model handed to the field: the key of the placed set.
struct ModelKey {
  std::string model;
  double x = 0;
  double y = 0;
  double rotation = 0;
  bool operator==(const ModelKey&) const = default;
};

struct ClusterItemKeyHash {
  std::size_t operator()(const ClusterItemKey& k) const noexcept;
};
struct ModelKeyHash {
  std::size_t operator()(const ModelKey& k) const noexcept;
};

struct ClusterModel {
  std::string name;
  double rotation = 0;
};

struct ClusterItem {
  std::string type_name;
  double x = 0;
  double y = 0;
  std::vector<ClusterModel> models;
  double rotation = 0;
  // Every locked cluster that lists an object here, in the order they came.
  std::vector<double> cluster_ids;
  double room_id = 0;
  // 0 a plain piece; 1 and 2 the two corner kinds.
  int corner_type = 0;
};

// The fence models of a room.
struct FenceRow {
  double room_id;
  std::string_view column;
  std::string_view section;
  std::string_view half_section;
};
inline constexpr FenceRow kFenceRows[] = {
    {0, "tile_fence_3", "tile_fence_2", "tile_fence_4"},
    {1, "tile_fence_3", "tile_fence_2", "tile_fence_4"},
    {2, "duckweed_1", "waterlily1_1", "duckweed_3"},
};
const FenceRow* fence_row(double room_id);

class TerritoryFences final : public script::Object, public services::ClusterFences {
 public:
  explicit TerritoryFences(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "tolv_clusters"; }

  // --- services::ClusterFences
  // `reset_all_clusters`, then `update`.
  void update_all_clusters() override;
  // `reset` of the record's id, then `update`; nothing without an id.
  void update_cluster(const script::TableRef& cluster) override;

  // Empties the items and the placed set and removes every tagged object.
  void reset_all_clusters();
  // Builds the items of the current room's locked clusters and places every
  // model not placed yet. Returns at once when nothing it reads has changed
  // since the last update (the host's revision, the room, the level) and no
  // reset or added item came between: that update placed all there is.
  void update();
  // Drops the current room's items of the cluster and its objects; the
  // placed set stays.
  void reset(double cluster_id);
  // Adds the items of one cluster from its layout.
  void create_field_objects(const script::TableRef& room, double cluster_id);
  // Creates or merges one item; `index` is given only by corner pieces.
  void add_cluster_item(std::string_view type_name, double room_id, double cluster_id, double x,
                        double y, const std::vector<std::string>& model_names, double rotation,
                        int corner_type, std::optional<int> index = std::nullopt);
  // Places the models of the room's items that are not placed yet.
  void update_rects(double room_id);

  // In the order they were created.
  const std::vector<ClusterItem>& get_cluster_items() const { return items_; }
  const ClusterItem* get_cluster_item(double room_id, double x, double y) const;
  static std::string get_cluster_item_id(double room_id, double x, double y) {
    return ClusterItemKey{room_id, x, y}.text();
  }
  std::size_t placed_count() const { return room_models_.size(); }

  // The unlock level of the cluster that "district_bridge" unlocks; -1
  // when that type or cluster is missing.
  double get_bot_skip_level(const script::TableRef& room);
  bool skip_by_bot_field_and_level(const script::TableRef& room);

 private:
  // The body of `update`.
  void build_room();

  core::Layer& layer_;
  std::vector<ClusterItem> items_;
  std::unordered_map<ClusterItemKey, std::size_t, ClusterItemKeyHash> index_;
  // `room_models`: every model key handed to the field since the last full reset.
  std::unordered_set<ModelKey, ModelKeyHash> room_models_;
  // What the last update read; cleared by every reset and every item added.
  struct UpdateStamp {
    std::uint64_t revision = 0;
    double room_id = 0;
    double level = 0;
    bool operator==(const UpdateStamp&) const = default;
  };
  std::optional<UpdateStamp> last_update_;
};

void register_territory_fences(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::market
