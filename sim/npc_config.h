// What the simulated host is set up with for the farm visitors: the orders
// the server holds and creates, the field's objects, quests, stores, the
// event manager and the walking pace of characters.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace moravale::sim {

struct NpcRewardDecl {
  std::string type_name;
  double min_quantity = 0;
  bool operator==(const NpcRewardDecl&) const = default;
};

// One visitor order as the server holds it.
struct NpcOrderDecl {
  std::vector<NpcRewardDecl> rewards;
  // Wanted type name -> count (positive here; the host reports it negative).
  std::map<std::string, double> items;
  bool declinable = true;
  double end_time = 0;
  std::string caption;
  // On the ranch, the server seconds an accepted order runs: the accept
  // gives it the end time of the server time then plus this.
  double duration = 60;
  bool operator==(const NpcOrderDecl&) const = default;
};

// A field object as `game.field.native` lists it.
struct FieldObjectDecl {
  double id = 0;
  std::string type_name;
  double state = 2;
  std::string crafting_group;
  // The crop growing on a plot; "" lists no `produce_product_type`.
  std::string produce_product_type;
};

// The event manager: the event visitors collect resources for ("": none
// runs; nothing: the manager has no answer), its bans and its visitors.
struct NpcEventDecl {
  std::optional<std::string> name;
  std::vector<std::string> banned;
  // The event's visitor types; nothing: the manager answers no list.
  std::optional<std::vector<std::string>> npc;
  // Whether an event visitor is on the field.
  bool resource_npc_exists = false;
};

struct QuestDecl {
  bool started = false;
  bool active = false;
  bool completed = false;
};

struct NpcConfig {
  // The orders the server holds, by visitor type (`get_rewards_for_npc` ...).
  std::map<std::string, NpcOrderDecl> orders;
  // The order a completed create command gives a type; a type without one
  // gets `default_order`.
  std::map<std::string, NpcOrderDecl> new_orders;
  NpcOrderDecl default_order{{{"coins", 50}, {"exp", 5}}, {{"wheat", 3}}, true, 0, "I need wheat"};
  bool allow_start_new_npc = true;
  bool user_xml = true;
  bool farm_rename_complete = true;
  bool gameplay_changed = false;
  std::string new_referral_id;
  std::optional<double> invitee_count;
  std::optional<double> max_invitees;
  double gold = 0;
  double coins = 0;
  // Barn counts by product type id (as text); what the stores hold and can
  // hold by shed department (a department not listed: 0).
  std::map<std::string, double> barn_items;
  std::map<std::string, double> barn_quantity;
  std::map<std::string, double> barn_capacity;
  // The player's level from which the market may be suggested.
  double market_min_level = 0;
  // The event manager; nothing: the host has none.
  std::optional<NpcEventDecl> event;
  // Quests by id (as text).
  std::map<std::string, QuestDecl> quests;
  std::vector<FieldObjectDecl> field_objects;
  // Interactive objects on the field from the start, by name (the whale's
  // "train"): each a `tolv3d_interactive_object`.
  std::vector<std::string> interactive_objects;
  // Seeds growing by crop type id (as text); crop type ids.
  std::map<std::string, double> seeds_growing;
  std::set<std::string> crops;
  // Characters walk this many track units per second.
  double walk_speed = 2;
  // Animation lengths by name; others last `default_animation_ms`.
  std::map<std::string, double> animation_ms;
  double default_animation_ms = 1000;
  // The pre-completion callback runs this long before the tasks end.
  double precomplete_ms = 300;
  bool multi_tool_active = true;
  // Object types whose interactive object cannot be made.
  std::set<std::string> uncreatable_npc_models;
  // Track files of the bundle, by name (the scenario's `npc.tracks`).
  std::map<std::string, std::string> tracks;
};

}  // namespace moravale::sim
