/*
 * Answers territory queries from the shared HostConfig, journals statistics, effects and field
 * changes as text lines, and applies successful commands back to that config. Because lookups and
 * command answers use the same config, a cluster upgraded by a command appears in the next list of
 * available clusters. The placed static objects are the exception: they live in a list held here,
 * which the field calls add to and remove from and which journal_fences writes out.
 */
#include "sim/market/territory.h"

#include <sstream>

#include "host/script/table.h"
#include "sim/describe.h"

namespace moravale::sim {
namespace {

using script::TableRef;
using script::Value;

// A string_view cannot be joined to a std::string with +, so the journal lines go through this
// copy.
std::string text(std::string_view v) { return std::string(v); }
// Used for journal lines and also for the keys of the barn stock, so changing the format would
// change which stock entries are found.
std::string num(double d) { return script::number_to_text(d); }

}  // namespace

// Like the other statistics calls below, this only writes a journal line; no gold or goods are
// moved.
void SimTerritoryStatistics::send_statistics_spent_gold(std::string_view place,
                                                        std::string_view detail, double price,
                                                        std::string_view type_name) {
  journal_.add("statistics.send_statistics_spent_gold " + text(place) + " " + text(detail) + " " +
               num(price) + " " + text(type_name));
}
void SimTerritoryStatistics::send_statistics_gain_missed_on_cluster_unlocked(
    std::string_view type_name, double quantity) {
  journal_.add("statistics.send_statistics_gain_missed_on_cluster_unlocked " + text(type_name) +
               " " + num(quantity));
}
void SimTerritoryStatistics::send_statistics_consumables_spend(std::string_view place,
                                                               std::string_view type_name,
                                                               double count) {
  journal_.add("statistics.send_statistics_consumables_spend " + text(place) + " " +
               text(type_name) + " " + num(count));
}
void SimTerritoryStatistics::send_statistics_consumables_spend_with_subtype(
    std::string_view place, std::string_view subtype, std::string_view type_name, double count) {
  journal_.add("statistics.send_statistics_consumables_spend_with_subtype " + text(place) + " " +
               text(subtype) + " " + text(type_name) + " " + num(count));
}
void SimTerritoryStatistics::send_statistics_consumables_gain_with_subtype(
    std::string_view place, std::string_view subtype, std::string_view type_name, double count) {
  journal_.add("statistics.send_statistics_consumables_gain_with_subtype " + text(place) + " " +
               text(subtype) + " " + text(type_name) + " " + num(count));
}
void SimTerritoryStatistics::send_statistics_coins_spending(std::string_view product,
                                                            std::string_view place,
                                                            std::string_view subtype,
                                                            double price) {
  // The quotes keep the product and subtype readable as single fields even when they are empty or
  // contain spaces.
  journal_.add("statistics.send_statistics_coins_spending \"" + text(product) + "\" " +
               text(place) + " \"" + text(subtype) + "\" " + num(price));
}

TableRef SimTerritory::get_room(double room_id) {
  auto it = config_.territory.rooms.find(room_id);
  return it == config_.territory.rooms.end() ? nullptr : it->second.as_table();
}

// Looks up by the room table's own `id` and then by cluster. A null room, a room without a numeric
// id, an unknown room and an unknown cluster all give null.
TableRef SimTerritory::get_cluster_objects(const TableRef& room, double cluster_id) {
  const std::optional<double> room_id = room ? room->get_number("id") : std::nullopt;
  if (!room_id) return nullptr;
  auto r = config_.territory.layouts.find(*room_id);
  if (r == config_.territory.layouts.end()) return nullptr;
  auto c = r->second.find(cluster_id);
  return c == r->second.end() ? nullptr : c->second.as_table();
}

// Covers only the room the player is in. The table is built anew on each call, so changing it does
// not alter the config, and a room with no entry gives an empty table, not null.
TableRef SimTerritory::get_available_cluster_ids() {
  TableRef ids = script::Table::make();
  auto it = config_.navigation.unlocked_clusters.find(config_.player.room_id);
  if (it == config_.navigation.unlocked_clusters.end()) return ids;
  for (double id : it->second) ids->push(Value(id));
  return ids;
}

bool SimTerritory::get_unlocker(std::string_view type_name) {
  return config_.territory.unlockers.contains(std::string(type_name));
}

// The stock is keyed by text, so the id is converted with num() first; a type not in stock counts
// as 0.
double SimTerritory::get_barn_items_count_by_type_id(double type_id) {
  auto it = config_.npc.barn_items.find(num(type_id));
  return it == config_.npc.barn_items.end() ? 0 : it->second;
}

void SimTerritory::add_locked_building_by_cluster(std::string_view type_name, double cluster_id,
                                                  std::string_view model, double x, double y,
                                                  double rotation) {
  // quiet_ suppresses only the journal line. The object is stored either way and will show in
  // journal_fences.
  if (!quiet_)
    add("field.add_locked_building_by_cluster " + text(type_name) + " cluster=" + num(cluster_id) +
        " model=" + text(model) + " at " + num(x) + "," + num(y) + " rotation=" + num(rotation));
  static_objects_.push_back({text(type_name), cluster_id, text(model), x, y, rotation});
}

void SimTerritory::remove_clustered_static_objects_by_field_tag(std::string_view tag,
                                                                double cluster_id) {
  // The size is taken before erasing so that the line can report the difference: 5 objects before
  // and 3 after gives "2 removed".
  const std::size_t before = static_objects_.size();
  std::erase_if(static_objects_, [&](const StaticObject& o) { return o.cluster_id == cluster_id; });
  add("field.remove_clustered_static_objects_by_field_tag " + text(tag) + " " + num(cluster_id) +
      " -> " + std::to_string(before - static_objects_.size()) + " removed");
}

void SimTerritory::remove_static_objects_by_field_tag(std::string_view tag) {
  // Journaled before the clear, as the count would be 0 afterwards.
  add("field.remove_static_objects_by_field_tag " + text(tag) + " -> " +
      std::to_string(static_objects_.size()) + " removed");
  static_objects_.clear();
}

void SimTerritory::reset_available_cluster_group_model() {
  add("field.reset_available_cluster_group_model");
}

TableRef SimTerritory::get_interactive_object_by_name(std::string_view name) {
  auto it = config_.territory.interactive_objects.find(std::string(name));
  return it == config_.territory.interactive_objects.end() ? nullptr : it->second.as_table();
}

// Returns the first match in config order. Entries that are not tables, or have no type_name, are
// passed over.
TableRef SimTerritory::get_first_object_by_type_name(std::string_view type_name) {
  for (const Value& v : config_.territory.objects) {
    TableRef o = v.as_table();
    if (o && o->get_string("type_name") == type_name) return o;
  }
  return nullptr;
}

std::optional<host::Point> SimTerritory::get_click_point(const TableRef& object) {
  const std::optional<host::Point> p =
      object ? host::point_of(object->get("click_point")) : std::nullopt;
  // The journal label falls back from `name` to `type_name` to "object". A null object is
  // accepted, labelled "nil", and yields no point.
  const std::string name =
      object
          ? object->get_string("name").value_or(object->get_string("type_name").value_or("object"))
          : "nil";
  add("field." + name + ".get_click_point -> " +
      (p ? num(p->x) + "," + num(p->y) : std::string("none")));
  return p;
}

TableRef SimTerritory::get_object_by_id(double id) {
  for (const Value& v : config_.territory.objects) {
    TableRef o = v.as_table();
    if (o && o->get_number("id") == id) return o;
  }
  return nullptr;
}

void SimTerritory::show_fx_for_rect(std::string_view name, const host::Rect& rect) {
  journal_.add("tolv_interactive_effects.show_fx_for_rect " + text(name) + " " + num(rect.x) + "," +
               num(rect.y) + "," + num(rect.w) + "," + num(rect.h));
}

void SimTerritory::show_build_complete_fx(double object_id) {
  journal_.add("scene_view.show_build_complete_fx " + num(object_id));
}

void SimTerritory::show_build_fx(const Value& position) {
  journal_.add("scene_view.show_build_fx " + describe(position));
}

// Applies the effect of a command once it has succeeded; a failed answer changes nothing. Commands
// are told apart by class name, and names not listed here are ignored.
void SimTerritory::on_command_answer(const SimCommand& command, bool ok) {
  if (!ok) return;
  const auto& args = command.args();
  // A missing or non-numeric argument reads as 0, so the branches below need no checks of their
  // own.
  auto arg = [&](std::size_t i) { return i < args.size() ? args[i].as_number().value_or(0) : 0.0; };
  const std::string_view name = command.class_name();
  if (name == "tolv_create_items_command") {
    const std::string ids =
        args.empty() ? std::string() : std::string(args[0].as_string().value_or(""));
    std::stringstream in(ids);
    // The first argument is a comma-separated list in which repeats count: "12,12,7" adds two of
    // "12" and one of "7". Empty pieces, as in "12,,7", are skipped.
    for (std::string id; std::getline(in, id, ',');) {
      if (id.empty()) continue;
      config_.npc.barn_items[id] += 1;
      for (const auto& [type, info] : config_.object_infos) {
        TableRef t = info.as_table();
        // The id is matched as text in num() form. The price is taken once per listed item, so two
        // items at a price of 3 lower the gold by 6; a type without a price costs nothing.
        if (t && t->get_number("type_id") && num(*t->get_number("type_id")) == id)
          config_.rewards["gold"] -= t->get_number("price_in_megabucks").value_or(0);
      }
    }
  } else if (name == "tolv_upgrade_room_cluster_command") {
    const double room = arg(0);
    const double cluster = arg(1);
    // A cluster with no state yet starts at 0, so its first upgrade makes it 1.
    config_.territory.cluster_states[room][cluster] += 1;
    config_.navigation.unlocked_clusters[room].insert(cluster);
    // Called last, when both the state and the unlocked list already hold the new values.
    changed();
  } else if (name == "tolv_put_command" || name == "kel_complete_build_command") {
    // Moves the object's state on by one, counting a missing state as 0. An id that matches no
    // object is ignored.
    if (TableRef o = get_object_by_id(arg(0)))
      o->set("state", Value(o->get_number("state").value_or(0) + 1));
  }
}

// Writes one line per stored object in the order they were added. An empty list is written as
// "fences none", so it can be told from no listing at all.
void SimTerritory::journal_fences() {
  if (static_objects_.empty()) journal_.add("fences none");
  for (const StaticObject& o : static_objects_) {
    journal_.add("fences " + o.type_name + " cluster=" + num(o.cluster_id) + " model=" + o.model +
                 " at " + num(o.x) + "," + num(o.y) + " rotation=" + num(o.rotation));
  }
}

}  // namespace moravale::sim
