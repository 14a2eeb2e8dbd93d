// The suggestion manager, module "mora_npc_suggestion_manager": chooses what
// an arriving visitor suggests (a production building to build, a resource
// building to restore, a yard or an animal to buy, or a way to earn coins)
// and remembers what was suggested and taken.
//
// Object infos are read as host records: `type_name`, `time_level`,
// `crafting_group`, `manufacturer`, `info_type`, `description`,
// `shop_image_path`, `inventory_item_types` (list; `has_inventory_item_type`),
// `require` ({create = {{level, coins}}, put = {...}}; `get_require_param`),
// `crafting_items` (list; `get_crafting_items`), `put_rolls` (list of
// {type_name}; `get_all_rolls_as_rewards_by_params` (0, "put", 0)),
// `quest_tags` (list; `check_object_quest_tags`), `pick_rewards` ({type ->
// amount}; `get_reward_param` ("pick", 2, type)), `containers` (list;
// `get_containers`).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/script/module_table.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::core {
class Layer;
}

namespace moravale::visitors {

enum class SuggestionKind { none, production, resource, yard, animal, market, orders_board, whale };

class MoraNpcSuggestionManager final : public script::Object {
 public:
  explicit MoraNpcSuggestionManager(core::Layer& layer) : layer_(layer) {}
  std::string_view class_name() const override { return "mora_npc_suggestion_manager"; }

  std::optional<std::string> get_suggestion();
  void set_object_suggested(const std::optional<std::string>& type_name);
  bool is_object_suggested(std::string_view type_name) const;
  // Stores the use in the preferences: 1 for an object to build, restore or
  // buy, the server time in seconds for an earning kind. A server time that
  // is no whole number from 1 to the largest int is refused and logged.
  void set_suggestion_used(const std::string& type_name);
  const std::vector<std::string>& objects_is_suggested_now() const { return suggested_; }

  // The kind of a type by its object info (null info: none).
  static SuggestionKind kind_of(std::string_view type_name, const script::TableRef& info);

 private:
  struct Candidate {
    std::string type;
    double level = 0;
    double cost = 0;
  };
  std::optional<std::string> rule_a(const std::vector<std::string>& buildable);
  std::optional<std::string> rule_b(const std::vector<std::string>& buildable);
  std::optional<std::string> rule_d();
  std::vector<std::string> buildable();
  bool restorable(const std::string& type);
  bool available(const std::string& type);
  bool earning_available(const std::string& type);
  Candidate candidate(const std::string& type);
  std::optional<std::string> level_pick(const std::vector<std::string>& types);
  std::vector<std::string> ingredients(const std::string& building);
  int stored_use(const std::string& type);

  core::Layer& layer_;
  std::vector<std::string> suggested_;
};

void register_suggestion_manager(core::Layer& layer, script::ModuleTable& table);

}  // namespace moravale::visitors
