/*
 * Turns the locked clusters of the current room into static objects on the host's field. An update
 * compares a stamp of the host state with the last one, sorts the room's clusters, gathers their
 * layout entries into items keyed by room and centre, and then hands the items' models to the
 * territory service. Items sit in a vector and are found through a map of their indices, so code
 * that removes items has to rebuild the map. A separate set remembers which models were handed
 * over. Resets and added items drop the stamp, so a reset has to come before the update meant to
 * rebuild.
 */
#include "market/territory_fences.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "core/layer.h"
#include "host/host.h"

namespace moravale::market {
namespace {

using script::TableRef;
using script::Value;

// Folds one hash into a running seed. The seed's shifted bits take part in each step, so the order
// of the fields counts and swapping x and y normally gives another hash. Unsigned arithmetic
// wraps, so overflow is well defined.
std::size_t mix(std::size_t seed, std::size_t h) {
  return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// A cluster record as the fences read it.
struct ClusterRec {
  double id = 0;
  double width = 0;
  double height = 0;
};

// Gives nothing when the value is no table or has no numeric id. A missing size becomes 0, which
// sorts the cluster behind the wider ones.
std::optional<ClusterRec> cluster_rec(const Value& v) {
  TableRef t = v.as_table();
  if (!t) return std::nullopt;
  std::optional<double> id = t->get_number("id");
  if (!id) return std::nullopt;
  ClusterRec rec{*id};
  if (TableRef rect = t->get_table("rect")) {
    rec.width = rect->get(3).as_number().value_or(0);
    rec.height = rect->get(4).as_number().value_or(0);
  }
  return rec;
}

// The room's cluster with that id, or null.
TableRef room_cluster(const TableRef& room, double id) {
  TableRef clusters = room ? room->get_table("clusters") : nullptr;
  if (!clusters) return nullptr;
  for (std::int64_t i = 1, n = clusters->length(); i <= n; ++i) {
    TableRef c = clusters->get(i).as_table();
    // An absent id is an empty optional and equals no number, so such a record does not match.
    if (c && c->get_number("id") == id) return c;
  }
  return nullptr;
}

}  // namespace

std::string ClusterItemKey::text() const {
  return script::number_to_text(room_id) + ":" + script::number_to_text(x) + ":" +
         script::number_to_text(y);
}

// Keys that compare equal must hash equally, which std::hash grants even for 0.0 and -0.0.
// Positions are compared exactly, with no tolerance.
std::size_t ClusterItemKeyHash::operator()(const ClusterItemKey& k) const noexcept {
  const std::hash<double> h;
  return mix(mix(h(k.room_id), h(k.x)), h(k.y));
}

std::size_t ModelKeyHash::operator()(const ModelKey& k) const noexcept {
  const std::hash<double> h;
  return mix(mix(mix(std::hash<std::string>()(k.model), h(k.x)), h(k.y)), h(k.rotation));
}

// The result points into a constant table and stays valid; it is null for a room without a row,
// such as 3.
const FenceRow* fence_row(double room_id) {
  for (const FenceRow& row : kFenceRows)
    if (row.room_id == room_id) return &row;
  return nullptr;
}

void TerritoryFences::update_all_clusters() {
  reset_all_clusters();
  update();
}

void TerritoryFences::update_cluster(const script::TableRef& cluster) {
  std::optional<double> id = cluster ? cluster->get_number("id") : std::nullopt;
  if (!id) return;
  reset(*id);
  update();
}

void TerritoryFences::reset_all_clusters() {
  last_update_.reset();
  // The placed set is emptied together with the host's objects. Were it kept, the rebuild would
  // take the removed models for placed ones and skip them.
  room_models_.clear();
  items_.clear();
  index_.clear();
  host::TerritoryServices& t = layer_.host().territory_services();
  t.remove_static_objects_by_field_tag(kClusterFieldTag);
  t.reset_available_cluster_group_model();
}

void TerritoryFences::update() {
  host::Host& h = layer_.host();
  const UpdateStamp stamp{h.territory_services().clusters_revision(), h.native().room_id(),
                          h.native().level()};
  if (last_update_ == stamp) return;
  build_room();
  // Stored after the build, because each item added during it clears the stamp. It is stored even
  // when the build gave up early, so the same state is not tried again.
  last_update_ = stamp;
}

void TerritoryFences::build_room() {
  host::Host& h = layer_.host();
  host::TerritoryServices& t = h.territory_services();
  const double room_id = h.native().room_id();
  if (!t.has_rooms_config()) return;
  TableRef room = t.get_room(room_id);
  if (!room) return;
  if (skip_by_bot_field_and_level(room)) return;
  if (!fence_row(room_id)) return;

  std::vector<ClusterRec> clusters;
  if (TableRef list = room->get_table("clusters")) {
    clusters.reserve(static_cast<std::size_t>(list->length()));
    for (std::int64_t i = 1, n = list->length(); i <= n; ++i)
      if (auto rec = cluster_rec(list->get(i))) clusters.push_back(*rec);
  }
  // The widest first, and at equal width the lower; the first cluster to
  // list a shared position decides its object.
  std::stable_sort(clusters.begin(), clusters.end(), [](const ClusterRec& a, const ClusterRec& b) {
    // Sizes 20x5, 30x9 and 30x4 come out as 30x4, 30x9, 20x5; clusters equal in both keep the
    // room's listing order.
    if (a.width != b.width) return a.width > b.width;
    return a.height < b.height;
  });
  // Without a list from the host this stays empty, and then each cluster but 0 counts as locked.
  std::vector<double> available;
  if (TableRef ids = t.get_available_cluster_ids()) {
    for (std::int64_t i = 1, n = ids->length(); i <= n; ++i)
      if (auto id = ids->get(i).as_number()) available.push_back(*id);
  }
  for (const ClusterRec& c : clusters) {
    if (c.id == 0) continue;
    if (std::find(available.begin(), available.end(), c.id) != available.end()) continue;
    create_field_objects(room, c.id);
  }
  // Placing waits until all clusters are gathered, so a shared item already carries its merged ids
  // and models.
  update_rects(room_id);
}

void TerritoryFences::reset(double cluster_id) {
  last_update_.reset();
  host::Host& h = layer_.host();
  const double room_id = h.native().room_id();
  // An item shared with other clusters is dropped whole. The next build makes it anew from the
  // clusters still locked, and the first of those decides its type and rotation.
  std::erase_if(items_, [&](const ClusterItem& item) {
    return item.room_id == room_id && std::find(item.cluster_ids.begin(), item.cluster_ids.end(),
                                                cluster_id) != item.cluster_ids.end();
  });
  // Erasing shifts the later items, so the stored indices no longer fit and the whole map is built
  // again.
  index_.clear();
  for (std::size_t i = 0; i < items_.size(); ++i)
    index_.emplace(ClusterItemKey{items_[i].room_id, items_[i].x, items_[i].y}, i);
  host::TerritoryServices& t = h.territory_services();
  t.remove_clustered_static_objects_by_field_tag(kClusterFieldTag, cluster_id);
  t.reset_available_cluster_group_model();
}

void TerritoryFences::create_field_objects(const script::TableRef& room, double cluster_id) {
  host::Host& h = layer_.host();
  host::TerritoryServices& t = h.territory_services();
  if (!room || !t.has_cluster_field_config()) return;
  std::optional<std::string> field_config = room->get_string("field_config");
  if (!field_config || field_config->empty()) return;
  TableRef entries = t.get_cluster_objects(room, cluster_id);
  if (!entries || entries->length() == 0) return;
  // The items are keyed by the id in the room record, while `update_rects` filters by the id it is
  // given; the two must agree for the items to be placed.
  const double room_id = room->get_number("id").value_or(h.native().room_id());
  std::vector<std::string> models(1);
  for (std::int64_t i = 1, n = entries->length(); i <= n; ++i) {
    TableRef entry = entries->get(i).as_table();
    if (!entry || !entry->get("show_if_unavilable").truthy()) continue;
    std::optional<std::string> item_class = entry->get_string("item_class");
    if (!item_class) continue;
    // An entry whose place is no number is the host's broken record: skipped.
    const std::optional<double> x = entry->get_number("x");
    const std::optional<double> y = entry->get_number("y");
    // An absent rotation is accepted and becomes 0 below; one that is present but no number drops
    // the entry.
    const Value rotation = entry->get("rotation");
    if (!x || !y || (!rotation.is_nil() && !rotation.as_number())) continue;
    TableRef info = h.framework().object_factory().get_object_info_by_type_name(*item_class);
    if (!info) continue;
    models[0] = info->get_string("model_path").value_or("");
    // Entries give a corner, items the centre: with a size of 4 by 1, an entry at 4,12 becomes
    // 6,12.5. Corner type 0 and no index mean that a position shared between these entries gathers
    // cluster ids but no further models.
    add_cluster_item(*item_class, room_id, cluster_id,
                     *x + info->get_number("width").value_or(0) * 0.5,
                     *y + info->get_number("height").value_or(0) * 0.5, models,
                     rotation.as_number().value_or(0), 0);
  }
}

void TerritoryFences::add_cluster_item(std::string_view type_name, double room_id,
                                       double cluster_id, double x, double y,
                                       const std::vector<std::string>& model_names, double rotation,
                                       int corner_type, std::optional<int> index) {
  last_update_.reset();
  const ClusterItemKey key{room_id, x, y};
  // The current size is the slot the new item is about to take, so the map and the vector have to
  // grow together.
  auto [it, inserted] = index_.try_emplace(key, items_.size());
  if (inserted) {
    ClusterItem& item = items_.emplace_back();
    item.type_name = type_name;
    item.x = x;
    item.y = y;
    item.rotation = rotation;
    item.room_id = room_id;
    item.corner_type = corner_type;
    item.cluster_ids.push_back(cluster_id);
    item.models.reserve(model_names.size());
    for (const std::string& name : model_names) item.models.push_back({name, rotation});
    return;
  }
  // The first arrival's type and rotation stand, and the type and model names passed with a merge
  // are not used.
  ClusterItem& item = items_[it->second];
  if (std::find(item.cluster_ids.begin(), item.cluster_ids.end(), cluster_id) ==
      item.cluster_ids.end())
    item.cluster_ids.push_back(cluster_id);
  const FenceRow* row = fence_row(room_id);
  if (!row) return;
  // A piece without an index counts as not even, so it adds no half section.
  const bool even = index && *index % 2 == 0;
  if (item.corner_type == 0 && corner_type > 0) {
    item.models.push_back({std::string(row->column), rotation});
    // Marks the item as a corner, so a later corner piece adds no second column.
    item.corner_type = corner_type;
  } else if (item.corner_type == 2 && corner_type == 0 && even) {
    // In room 0, a piece of rotation 1 on an item of rotation 0 adds tile_fence_4 at 1 and at 3;
    // with equal rotations one half is enough.
    item.models.push_back({std::string(row->half_section), rotation});
    if (rotation != item.rotation)
      item.models.push_back({std::string(row->half_section), rotation + 2});
  } else if (item.corner_type == 1 && corner_type == 0 && even) {
    item.models.push_back({std::string(row->half_section), rotation + 2});
  }
}

void TerritoryFences::update_rects(double room_id) {
  host::TerritoryServices& t = layer_.host().territory_services();
  for (const ClusterItem& item : items_) {
    if (item.room_id != room_id) continue;
    // The placed key holds no cluster id, so an item's first cluster takes all its new models.
    // With ids 2 and 1 the object is handed over under 2, and the insert for 1 then fails.
    for (double cluster_id : item.cluster_ids) {
      for (const ClusterModel& model : item.models) {
        // One hash per model: the insert tells whether the key is new.
        if (!room_models_.insert(ModelKey{model.name, item.x, item.y, model.rotation}).second)
          continue;
        t.add_locked_building_by_cluster(item.type_name, cluster_id, model.name, item.x, item.y,
                                         model.rotation);
      }
    }
  }
}

// The pointer leads into the item vector, so adding an item or resetting may invalidate it. The
// lookup needs the exact centre, not the layout's corner.
const ClusterItem* TerritoryFences::get_cluster_item(double room_id, double x, double y) const {
  auto it = index_.find(ClusterItemKey{room_id, x, y});
  return it == index_.end() ? nullptr : &items_[it->second];
}

double TerritoryFences::get_bot_skip_level(const script::TableRef& room) {
  TableRef info =
      layer_.host().framework().object_factory().get_object_info_by_type_name("district_bridge");
  if (!info) return -1;
  std::optional<double> unlocks = info->get_number("cluster_unlock");
  if (!unlocks) return -1;
  TableRef cluster = room_cluster(room, *unlocks);
  if (!cluster) return -1;
  return cluster->get_number("unlock_level").value_or(-1);
}

bool TerritoryFences::skip_by_bot_field_and_level(const script::TableRef& room) {
  host::Host& h = layer_.host();
  if (!h.territory_services().is_at_bot_field() || h.native().room_id() != 0) return false;
  const double skip = get_bot_skip_level(room);
  // -1 means that no level is known. Without that test any level from 0 up would pass the
  // comparison and hide the scenery.
  return skip != -1 && h.native().level() >= skip;
}

// The loader keeps a reference to the layer, as do the fences it creates, so the layer must
// outlive both.
void register_territory_fences(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("tolv_clusters", [&layer](script::ModuleLoad& load) {
    auto fences = layer.adopt(std::make_shared<TerritoryFences>(layer));
    load.env.set("tolv_clusters", Value(script::ObjectRef(fences)));
    return Value();
  });
}

}  // namespace moravale::market
