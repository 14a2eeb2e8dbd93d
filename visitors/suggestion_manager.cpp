/*
 * Chooses the one thing a visitor offers, from object infos, the objects on the field, the
 * player's level and coins, and the uses stored before. get_suggestion lists the buildable
 * production buildings and tries rule_a (animal products), rule_b (raw resources) and then a pool
 * of everything restorable or buildable; rule_d (earning) answers only when that pool has entries
 * but none is affordable. A type is held back by the in-memory suggested_ list or by a use stored
 * in the preferences. get_suggestion changes neither, so its caller has to report back through
 * set_object_suggested and set_suggestion_used.
 */
#include "visitors/suggestion_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/host_number.h"
#include "core/layer.h"
#include "core/services/whale.h"
#include "host/object_factory.h"
#include "host/script/env.h"
#include "host/script/table.h"

namespace moravale::visitors {
namespace {

// Compared with a strict "greater than": a use stored at second T blocks the kind up to and
// including T + 86400.
constexpr double kEarningPauseSec = 24 * 60 * 60;
// The latest server time, in seconds, that the use of an earning suggestion
// can be stored with.
constexpr std::int64_t kMaxStoredTimeSec = std::numeric_limits<int>::max();
// A resource building can be restored from a building site in this state.
constexpr double kRestorableSiteState = 0;

bool has_in_list(const script::TableRef& info, std::string_view field, std::string_view name) {
  if (!info) return false;
  for (const std::string& s : script::strings_of(info->get_table(field))) {
    if (s == name) return true;
  }
  return false;
}

// `get_require_param` (action, 0, name).
double require_param(const script::TableRef& info, std::string_view action, std::string_view name) {
  // A null info or a missing step on the way down reads as 0, which means no level needed and no
  // cost. Such a candidate beats those with a positive level in level_pick.
  if (!info) return 0;
  auto require = info->get_table("require");
  auto list = require ? require->get_table(action) : nullptr;
  // Script lists count from 1, so entry 0 of the host call is read here as get(1).
  auto first = list ? list->get(1).as_table() : nullptr;
  return first ? first->get_number(name).value_or(0) : 0;
}

// The "put" list of a building's first recipe; null without recipes.
script::TableRef first_recipe_rolls(host::ObjectFactory& factory, const std::string& building) {
  auto info = factory.get_object_info_by_type_name(building);
  const std::vector<std::string> recipes =
      script::strings_of(info ? info->get_table("crafting_items") : nullptr);
  // Calling front() on an empty vector is undefined, so a building without recipes has to leave
  // here.
  if (recipes.empty()) return nullptr;
  auto recipe = factory.get_object_info_by_type_name(recipes.front());
  return recipe ? recipe->get_table("put_rolls") : nullptr;
}

// The types whose stored use is a time rather than 1. rule_d draws from the same three names, so a
// new earning kind has to be added in both places and in kind_of.
bool is_earning(std::string_view type) {
  return type == "market" || type == "orders_board" || type == "whale";
}

}  // namespace

SuggestionKind MoraNpcSuggestionManager::kind_of(std::string_view type,
                                                 const script::TableRef& info) {
  // This test comes before the names, so even "market" is of kind none when its info is null.
  if (!info) return SuggestionKind::none;
  if (type == "market") return SuggestionKind::market;
  if (type == "orders_board") return SuggestionKind::orders_board;
  if (type == "whale") return SuggestionKind::whale;
  const std::vector<std::string> kinds =
      script::strings_of(info->get_table("inventory_item_types"));
  auto has = [&kinds](std::string_view kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  };
  // The order decides for a type that fits several kinds: one listing both "crafting_factory" and
  // "resources_factory" counts as production, and a yard is recognised by its info_type before the
  // animal test.
  if (has("crafting_factory")) return SuggestionKind::production;
  if (has("resources_factory")) return SuggestionKind::resource;
  if (info->get_string("info_type") == "yard") return SuggestionKind::yard;
  if (has("crafting_animal")) return SuggestionKind::animal;
  return SuggestionKind::none;
}

// Reads the use under "type.user_id", for example "bakery.1001", so each user has a separate
// record. 0 means no use is stored; set_suggestion_used has to build the same key.
int MoraNpcSuggestionManager::stored_use(const std::string& type) {
  return layer_.host().framework().preferences().get_int(
      "npc_suggestion", type + "." + std::string(layer_.host().native().user_id()), 0);
}

// For things to build, restore or buy: a stored use of any value other than 0 blocks them for
// good, unlike the earning kinds, which come back after a pause.
bool MoraNpcSuggestionManager::available(const std::string& type) {
  return !is_object_suggested(type) && stored_use(type) == 0;
}

bool MoraNpcSuggestionManager::earning_available(const std::string& type) {
  if (is_object_suggested(type)) return false;
  auto& native = layer_.host().native();
  // With no stored use this subtracts 0, so the full server time is compared with the pause, and a
  // present-day clock in seconds passes.
  if (!(native.get_server_time_sec() - stored_use(type) > kEarningPauseSec)) return false;
  if (type == "market" && native.level() < native.npc_orders().market_min_level()) return false;
  if (type == "whale") {
    auto whale = std::dynamic_pointer_cast<services::Whale>(layer_.game().field.train);
    // The train may be null or no whale at all, and its answer may be empty; comparing with true
    // rejects an empty answer as well as false.
    if (!whale || whale->is_train_on_station() != true) return false;
  }
  return true;
}

// Collects the level and cost that level_pick compares. Production and resource buildings take
// them from the info of their "_buildsite" type, the other kinds from their own info. A resource
// building's price stands under "put", because its site is already on the field and is paid into,
// not created.
MoraNpcSuggestionManager::Candidate MoraNpcSuggestionManager::candidate(const std::string& type) {
  auto& factory = layer_.host().framework().object_factory();
  script::TableRef info = factory.get_object_info_by_type_name(type);
  const SuggestionKind kind = kind_of(type, info);
  script::TableRef source = info;
  std::string_view action = "create";
  if (kind == SuggestionKind::production || kind == SuggestionKind::resource) {
    source = factory.get_object_info_by_type_name(type + "_buildsite");
    action = kind == SuggestionKind::resource ? "put" : "create";
  }
  return {type, require_param(source, action, "level"), require_param(source, action, "coins")};
}

// Takes the lowest level among the affordable types; cost only filters and does not rank. With 100
// coins, bakery (level 3, cost 50), dairy (2, 500) and mill (3, 10) give bakery: dairy is dropped
// and mill only ties. Returns nullopt for an empty list or when nothing is affordable.
std::optional<std::string> MoraNpcSuggestionManager::level_pick(
    const std::vector<std::string>& types) {
  const double coins = layer_.host().native().npc_orders().get_coins();
  std::optional<Candidate> best;
  for (const std::string& t : types) {
    Candidate c = candidate(t);
    // A cost equal to the coins still passes.
    if (c.cost > coins) continue;
    // The strict comparison keeps the first of equal levels, so the order in which callers fill
    // the list settles ties.
    if (!best || c.level < best->level) best = c;
  }
  if (!best) return std::nullopt;
  return best->type;
}

// Lists production buildings the player could put up now: not time-limited, within the level, and
// with no object of the same crafting group on the field. Coins and earlier suggestions are left
// out here on purpose of the rules, which check them through level_pick and available.
std::vector<std::string> MoraNpcSuggestionManager::buildable() {
  std::vector<std::string> out;
  auto& fw = layer_.host().framework();
  const double level = layer_.host().native().level();
  script::TableRef infos =
      fw.npc_framework().get_object_info_by_inventory_item_type("crafting_factory");
  for (std::int64_t i = 1; infos && i <= infos->length(); ++i) {
    auto info = infos->get(i).as_table();
    if (!info) continue;
    const std::string type = info->get_string("type_name").value_or("");
    // A site level equal to the player's level passes; only a higher one is skipped.
    if (info->get_number("time_level").value_or(0) != 0 || candidate(type).level > level) continue;
    auto objects = layer_.host().field_native().get_objects_by_crafting_group(
        info->get_string("crafting_group").value_or(""));
    if (objects && objects->length() > 0) continue;
    out.push_back(type);
  }
  return out;
}

// A resource building qualifies only through a site already on the field. The level comes from the
// site's info through candidate, the time limit from the building's own info.
bool MoraNpcSuggestionManager::restorable(const std::string& type) {
  auto info = layer_.host().framework().object_factory().get_object_info_by_type_name(type);
  if (!info || info->get_number("time_level").value_or(0) != 0) return false;
  if (candidate(type).level > layer_.host().native().level()) return false;
  script::TableRef sites =
      layer_.host().field_native().get_objects_by_type_name(type + "_buildsite");
  for (std::int64_t i = 1; sites && i <= sites->length(); ++i) {
    auto o = sites->get(i).as_table();
    // A site without a "state" gives an empty optional, which does not equal 0, so it is not taken
    // for a restorable one.
    if (o && o->get_number("state") == kRestorableSiteState) return true;
  }
  return false;
}

// The goods of the first recipe, in recipe order. "exp" and "level" entries are no goods and are
// dropped, so the result can be empty although the recipe has entries; rule_a relies on that
// difference.
std::vector<std::string> MoraNpcSuggestionManager::ingredients(const std::string& building) {
  script::TableRef rolls = first_recipe_rolls(layer_.host().framework().object_factory(), building);
  std::vector<std::string> out;
  for (std::int64_t i = 1; rolls && i <= rolls->length(); ++i) {
    auto e = rolls->get(i).as_table();
    const std::string name = e ? e->get_string("type_name").value_or("") : "";
    if (!name.empty() && name != "exp" && name != "level") out.push_back(name);
  }
  return out;
}

// Looks for buildings whose goods are all animal products and works back to what is lacking: first
// a yard, then an animal for a standing yard, then the building itself. nullopt sends
// get_suggestion on to rule_b.
std::optional<std::string> MoraNpcSuggestionManager::rule_a(
    const std::vector<std::string>& buildable_list) {
  auto& fw = layer_.host().framework();
  auto& factory = fw.object_factory();
  auto& field = layer_.host().field_native();
  std::vector<std::string> collected;
  std::vector<std::string> animals;
  for (const std::string& building : buildable_list) {
    // A first recipe of only "exp" and "level" entries takes no goods, so
    // none but animal products: the building is collected, with no animal.
    script::TableRef rolls = first_recipe_rolls(factory, building);
    // all_of is true for an empty list, so without this test a building with no recipe would also
    // be collected.
    if (!rolls || rolls->length() == 0) continue;
    const std::vector<std::string> parts = ingredients(building);
    const bool all_animal = std::all_of(parts.begin(), parts.end(), [&](const std::string& p) {
      return has_in_list(factory.get_object_info_by_type_name(p), "quest_tags", "animal_product");
    });
    if (!all_animal) continue;
    collected.push_back(building);
    script::TableRef kinds =
        fw.npc_framework().get_object_info_by_inventory_item_type("crafting_animal");
    // One animal is enough per ingredient: the first kind with a recipe yielding a positive amount
    // of it. The same animal may be added for two ingredients, which does not change the later
    // pick.
    for (const std::string& part : parts) {
      for (std::int64_t i = 1; kinds && i <= kinds->length(); ++i) {
        auto animal = kinds->get(i).as_table();
        if (!animal) continue;
        bool produces = false;
        for (const std::string& r : script::strings_of(animal->get_table("crafting_items"))) {
          auto recipe = factory.get_object_info_by_type_name(r);
          auto picks = recipe ? recipe->get_table("pick_rewards") : nullptr;
          if (picks && picks->get_number(part).value_or(0) > 0) produces = true;
        }
        if (produces) {
          animals.push_back(animal->get_string("type_name").value_or(""));
          break;
        }
      }
    }
  }
  if (collected.empty()) return std::nullopt;
  std::vector<std::string> yards;
  std::vector<std::string> animal_candidates;
  for (const std::string& animal : animals) {
    // An animal already on the field needs neither a purchase nor a yard, so it adds no candidate.
    if (field.get_object_count_in_all_stages_by_type_name(animal, 0) > 0) continue;
    auto info = factory.get_object_info_by_type_name(animal);
    for (const std::string& yard :
         script::strings_of(info ? info->get_table("containers") : nullptr)) {
      // An animal can only be offered where one of its yards stands; for a missing yard the yard
      // is offered instead.
      if (field.get_object_count_in_all_stages_by_type_name(yard, 0) == 0) {
        if (available(yard)) yards.push_back(yard);
      } else if (available(animal)) {
        animal_candidates.push_back(animal);
      }
    }
  }
  // Yards are picked on their own before animals, so an affordable yard wins even over an animal
  // of lower level.
  if (!yards.empty()) {
    if (auto pick = level_pick(yards)) return pick;
  }
  if (!animal_candidates.empty()) {
    if (auto pick = level_pick(animal_candidates)) return pick;
  }
  // The buildings come up only if no yard or animal was a candidate at all. If there were
  // candidates but too few coins, the result is nullopt, since the building would still lack its
  // animal goods.
  if (yards.empty() && animal_candidates.empty()) {
    std::vector<std::string> free;
    for (const std::string& b : collected) {
      if (available(b)) free.push_back(b);
    }
    return level_pick(free);
  }
  return std::nullopt;
}

// Handles buildings with an ingredient made by a resource building. It prefers restoring that
// maker and offers the building itself only when none of its makers can be restored and offered.
std::optional<std::string> MoraNpcSuggestionManager::rule_b(
    const std::vector<std::string>& buildable_list) {
  auto& fw = layer_.host().framework();
  auto& factory = fw.object_factory();
  std::vector<std::string> restore;
  std::vector<std::string> build;
  bool any = false;
  for (const std::string& building : buildable_list) {
    std::vector<std::string> resources;
    for (const std::string& part : ingredients(building)) {
      auto info = factory.get_object_info_by_type_name(part);
      if (!info) continue;
      const std::string maker = info->get_string("manufacturer").value_or("");
      if (!maker.empty() &&
          kind_of(maker, factory.get_object_info_by_type_name(maker)) == SuggestionKind::resource) {
        resources.push_back(maker);
      }
    }
    if (resources.empty()) continue;
    any = true;
    // Kept per building: one restorable maker is enough to leave this building out of the build
    // list, while other buildings are judged separately.
    bool added = false;
    for (const std::string& r : resources) {
      if (restorable(r) && available(r)) {
        restore.push_back(r);
        added = true;
      }
    }
    if (!added && available(building)) build.push_back(building);
  }
  if (!any) return std::nullopt;
  // If no restorable maker is affordable, the build list is not tried here; get_suggestion then
  // compares both sorts together in its pool.
  if (!restore.empty()) return level_pick(restore);
  return level_pick(build);
}

std::optional<std::string> MoraNpcSuggestionManager::rule_d() {
  std::vector<std::string> kinds;
  for (const char* k : {"market", "orders_board", "whale"}) {
    if (earning_available(k)) kinds.emplace_back(k);
  }
  if (kinds.empty()) return std::nullopt;
  const auto n = static_cast<std::int64_t>(kinds.size());
  // The draw counts from 1 to n, hence the minus 1 for the index. The list is known not to be
  // empty at this point.
  return kinds[static_cast<std::size_t>(layer_.host().random().random_int(1, n) - 1)];
}

std::optional<std::string> MoraNpcSuggestionManager::get_suggestion() {
  const std::vector<std::string> list = buildable();
  std::optional<std::string> answer;
  if (!list.empty()) answer = rule_a(list);
  if (!answer && !list.empty()) answer = rule_b(list);
  if (!answer) {
    // The last resort before earning. Resource buildings go in ahead of production buildings, so
    // at equal level restoring wins in level_pick.
    std::vector<std::string> candidates;
    auto& fw = layer_.host().framework();
    script::TableRef resources =
        fw.npc_framework().get_object_info_by_inventory_item_type("resources_factory");
    for (std::int64_t i = 1; resources && i <= resources->length(); ++i) {
      auto info = resources->get(i).as_table();
      const std::string type = info ? info->get_string("type_name").value_or("") : "";
      if (!type.empty() && restorable(type) && available(type)) candidates.push_back(type);
    }
    for (const std::string& b : list) {
      if (available(b)) candidates.push_back(b);
    }
    // An empty pool gives no suggestion at all. Earning is offered only when there is something to
    // spend the coins on and too few of them.
    if (!candidates.empty()) {
      answer = level_pick(candidates);
      if (!answer) answer = rule_d();
    }
  }
  layer_.print("[mora_npc_suggestion_manager] suggestion: " + answer.value_or("none"));
  return answer;
}

// Accepts nullopt, so a caller can pass on the result of get_suggestion unchecked. Nothing here
// removes entries: a type stays held back for the life of the manager.
void MoraNpcSuggestionManager::set_object_suggested(const std::optional<std::string>& type_name) {
  if (type_name) suggested_.push_back(*type_name);
}

bool MoraNpcSuggestionManager::is_object_suggested(std::string_view type_name) const {
  return std::find(suggested_.begin(), suggested_.end(), type_name) != suggested_.end();
}

void MoraNpcSuggestionManager::set_suggestion_used(const std::string& type_name) {
  auto& native = layer_.host().native();
  int value = 1;
  if (is_earning(type_name)) {
    const double now = native.get_server_time_sec();
    // The preference holds an int: a time that is no whole number of
    // seconds from 1 to the largest int is refused, not cut.
    const std::optional<std::int64_t> seconds =
        core::to_integer(now, {1, kMaxStoredTimeSec}, core::Fraction::kRefuse);
    // Returning before the write leaves an earlier stored time in place, so the kind's pause is
    // neither started nor cleared.
    if (!seconds) {
      layer_.print("[mora_npc_suggestion_manager] set_suggestion_used: bad server time " +
                   script::number_to_text(now) + " for " + type_name);
      return;
    }
    value = static_cast<int>(*seconds);
  }
  layer_.host().framework().preferences().set_int(
      "npc_suggestion", type_name + "." + std::string(native.user_id()), value);
}

// The loader runs later and holds the layer by reference, so the layer has to outlive the table's
// use of it.
void register_suggestion_manager(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("mora_npc_suggestion_manager", [&layer](script::ModuleLoad& load) {
    // A second load must find the same manager: a new one would start with an empty suggested_
    // list and offer the same things again.
    if (load.env.get("mora_npc_suggestion_manager").is_nil()) {
      auto manager = layer.adopt(std::make_shared<MoraNpcSuggestionManager>(layer));
      load.env.set("mora_npc_suggestion_manager", script::Value(script::ObjectRef(manager)));
    }
    // The module's own result carries nothing; users fetch the manager from the environment under
    // its name.
    return script::Value();
  });
}

}  // namespace moravale::visitors
