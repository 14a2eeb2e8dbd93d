/*
 * Turns the JSON text of a scenario into a Scenario, a configuration plus a list of steps, and
 * runs those steps against a SimLayer. Tables bind each key to a reader, and a registry, built on
 * first use, joins the generic step kinds and host keys with those of the subsystems. A step is
 * checked and its parameters converted while parsing; what remains is a closure that touches the
 * simulation only when run_step calls it. Bad input thus stops the parse, with the path of the
 * field, before a step has run.
 */
#include "sim/scenario.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/layer.h"
#include "sim/boatman/boatman_scenario.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/json_value.h"
#include "sim/market/market_scenario.h"
#include "sim/quests/quests_scenario.h"
#include "sim/runtime/runtime_scenario.h"
#include "sim/scenario_kinds.h"
#include "sim/shop/shop_scenario.h"
#include "sim/sim_layer.h"
#include "sim/social/social_scenario.h"
#include "sim/stages/stages_scenario.h"
#include "sim/tutorial/tutorial_scenario.h"
#include "sim/ui/ui_scenario.h"
#include "sim/visitors/visitors_scenario.h"
#include "sim/whale/whale_scenario.h"

namespace moravale::sim {
namespace {

using nlohmann::json;
using namespace json_fields;

// ---------------------------------------------------------------------------
// The set-up sections.

constexpr Binding<DeviceConfig> kDeviceKeys[] = {
    {"manufacturer", member<&DeviceConfig::manufacturer>},
    {"model", member<&DeviceConfig::model>},
    {"gpu", member<&DeviceConfig::gpu>},
    {"platform_name", member<&DeviceConfig::platform_name>},
    {"is_tablet", member<&DeviceConfig::is_tablet>},
    {"is_phone", member<&DeviceConfig::is_phone>},
    {"is_hdpi", member<&DeviceConfig::is_hdpi>},
    {"is_phone_6", member<&DeviceConfig::is_phone_6>},
    {"is_phone_6plus", member<&DeviceConfig::is_phone_6plus>},
};

constexpr Binding<PlatformConfig> kPlatformKeys[] = {
    {"name", member<&PlatformConfig::name>},
    {"hd_build", member<&PlatformConfig::hd_build>},
};

constexpr Binding<ApplicationConfig> kApplicationKeys[] = {
    {"marketing_build", member<&ApplicationConfig::marketing_build>},
};

constexpr Binding<BundleSetup> kBundleKeys[] = {
    {"remove", member<&BundleSetup::remove>},
    {"broken", member<&BundleSetup::broken>},
};

// --- The host's own keys: the player and the social services, its clock,
// commands, texts and records. The subsystems add theirs
// (ScenarioKinds::host_keys), read after these, so that they may rely on the
// player's room.

void read_result(const json& v, const std::string& path, CommandOutcome& c) {
  // The two names are matched exactly, case included; other text is an error that quotes what was
  // given.
  const std::string result = string(v, path);
  if (result == "complete") {
    c.result = CommandOutcome::Result::complete;
  } else if (result == "fail") {
    c.result = CommandOutcome::Result::fail;
  } else {
    fail(path + " must be \"complete\" or \"fail\", not \"" + result + "\"");
  }
}

// A command may take 0 ticks, while a negative count is refused.
constexpr Binding<CommandOutcome> kCommandKeys[] = {
    {"result", read_result},
    {"ticks", at_least<0, &CommandOutcome::ticks>},
};

void read_rewards(const json& v, const std::string& path, HostConfig& c) {
  // Merged into the defaults: a scenario names only the rewards it changes.
  for (const auto& [name, amount] : number_map(v, path)) c.rewards[name] = amount;
}

// Host records by name (user id, type name), with the host's field names.
void read_records(const json& v, const std::string& path,
                  std::map<std::string, script::Value>& records) {
  // The map is added to, not cleared. A record whose name is already there is replaced whole, with
  // no merging of its fields. Errors carry the record's name: a friend 11 given as a string is
  // reported at host.social.friends.11.
  require_object(v, path);
  for (const auto& [name, record] : v.items()) {
    if (!record.is_object()) fail(child(path, name) + " must be an object");
    records[name] = payload(record, child(path, name));
  }
}

void read_object_infos(const json& v, const std::string& path, HostConfig& c) {
  read_records(v, path, c.object_infos);
}

// The player's rights record: its social-mechanics right, or null for a host
// without the record.
void read_social_right(const json& v, const std::string& path, PlayerConfig& c) {
  // Three states come out of this: true, false, and no value at all for null. Null must reset the
  // optional and not store false, since a missing record and a denied right are different set-ups.
  if (v.is_null()) {
    c.can_use_social_mechanics.reset();
  } else {
    c.can_use_social_mechanics = boolean(v, path);
  }
}

constexpr Binding<PlayerConfig> kPlayerKeys[] = {
    {"user_id", member<&PlayerConfig::user_id>},
    {"owner_id", member<&PlayerConfig::owner_id>},
    {"level", member<&PlayerConfig::level>},
    {"room_id", member<&PlayerConfig::room_id>},
    {"player_farm_name", member<&PlayerConfig::player_farm_name>},
    {"farm_name", member<&PlayerConfig::farm_name>},
    {"default_farm_name", member<&PlayerConfig::default_farm_name>},
    {"bot_names", member<&PlayerConfig::bot_names>},
    {"bot_avatars", member<&PlayerConfig::bot_avatars>},
    {"can_use_social_mechanics", read_social_right},
};

void read_friends(const json& v, const std::string& path, SocialConfig& c) {
  read_records(v, path, c.friends);
}

void read_users(const json& v, const std::string& path, SocialConfig& c) {
  read_records(v, path, c.users);
}

void read_user_profile(const json& v, const std::string& path, SocialConfig& c) {
  // Null is let through on purpose, unlike in read_records, where a record has to be an object.
  if (!v.is_null() && !v.is_object()) fail(path + " must be an object or null");
  c.user_profile = payload(v, path);
}

constexpr Binding<SocialConfig> kSocialKeys[] = {
    {"friend_ids", member<&SocialConfig::friend_ids>},
    {"friends", read_friends},
    {"users", read_users},
    {"networks", member<&SocialConfig::networks>},
    {"user_profile", read_user_profile},
    {"current_network", at_least<0, &SocialConfig::current_network>},
    {"friends_manager", member<&SocialConfig::friends_manager>},
    {"social_friends", member<&SocialConfig::social_friends>},
};

// The names are gathered first and assigned at the end, so the given array replaces the whole
// list. An empty array therefore gives an empty list, which is not the same as leaving the key
// out: then this reader does not touch the field.
void read_known_items(const json& v, const std::string& path, RewardDisplayConfig& c) {
  std::vector<std::string> items;
  if (!v.is_array()) fail(path + " must be an array of strings");
  for (const json& item : v) {
    if (!item.is_string()) fail(path + " must be an array of strings");
    items.push_back(item.get<std::string>());
  }
  c.known_items = std::move(items);
}

constexpr Binding<RewardDisplayConfig> kRewardDisplayKeys[] = {
    {"converts", member<&RewardDisplayConfig::converts>},
    {"known_items", read_known_items},
    {"flight_ticks", at_least<1, &RewardDisplayConfig::flight_ticks>},
};

// Keys directly under host. A section entry reads a nested object into one member, while commands
// is a map: each name in it gets a CommandOutcome of its own, read with kCommandKeys. These go
// into the registry ahead of the subsystems' keys.
constexpr HostKey kHostKeys[] = {
    {"player", section<kPlayerKeys, &HostConfig::player>},
    {"reward_display", section<kRewardDisplayKeys, &HostConfig::reward_display>},
    {"social", section<kSocialKeys, &HostConfig::social>},
    {"tick_ms", at_least<1, &HostConfig::tick_ms>},
    {"friend_chest", member<&HostConfig::friend_chest>},
    {"collection_shop", member<&HostConfig::collection_shop>},
    {"commands", section_map<kCommandKeys, &HostConfig::commands>},
    {"missing_command_classes", member<&HostConfig::missing_command_classes>},
    {"uncreatable_commands", member<&HostConfig::uncreatable_commands>},
    {"strings", member<&HostConfig::strings>},
    {"client_strings", member<&HostConfig::client_strings>},
    {"language", member<&HostConfig::language>},
    {"offline", member<&HostConfig::offline>},
    {"tutorial_mode", member<&HostConfig::tutorial_mode>},
    {"framework_game", member<&HostConfig::framework_game>},
    {"tools_sale_active", member<&HostConfig::tools_sale_active>},
    {"server_time", member<&HostConfig::server_time>},
    {"rewards", read_rewards},
    {"object_infos", read_object_infos},
};

// ---------------------------------------------------------------------------
// Steps. An event or hook step carries its parameters as keys beside its name.

enum class ParamType { any, boolean, number, string };

// One parameter of an event or hook step. With only the key given, as in {"object"}, the parameter
// is required and takes any JSON value; a narrower type or an optional one has to be stated.
struct Param {
  std::string_view key;
  ParamType type = ParamType::any;
  bool required = true;
};

using Values = std::span<const script::Value>;

// The parameters in `params` order, absent optional ones as nil; and their
// journal text (" key=value" for each one given).
struct ParsedParams {
  // Has one entry for each Param, given or not, so the functions in the tables can index it by
  // position.
  std::vector<script::Value> values;
  std::string text;
};

// Walks the table's parameters, not the step's keys, so the order of keys in the JSON has no
// effect. For calc_resources_memory_limit with only memory_warning and maximum given, values holds
// the warning, nil, the maximum and nil, while text names just the two that were given.
ParsedParams parse_params(const Fields& f, std::span<const Param> params) {
  ParsedParams out;
  for (const Param& p : params) {
    const json* v = f.find(p.key);
    const std::string path = f.path(p.key);
    if (!v) {
      if (p.required) fail(path + " is required");
      // The nil holds the place of the absent parameter; without it the later values would move
      // down one index.
      out.values.emplace_back();
      continue;
    }
    // An untyped parameter is converted as it comes, nested objects included. The typed cases go
    // through readers that check the JSON type and report a mismatch under this path.
    switch (p.type) {
      case ParamType::any:
        out.values.push_back(payload(*v, path));
        break;
      case ParamType::boolean:
        out.values.emplace_back(boolean(*v, path));
        break;
      case ParamType::number:
        out.values.emplace_back(number(*v, path));
        break;
      case ParamType::string:
        out.values.emplace_back(string(*v, path));
        break;
    }
    // describe gets a one-element view of the value just stored, so the journal shows the
    // converted value and not the JSON source text.
    out.text += " " + std::string(p.key) + "=" + describe(Values(&out.values.back(), 1));
  }
  return out;
}

// The step object's allowed keys: the kind's key and its parameters.
std::vector<std::string_view> keys_of(std::string_view kind, std::span<const Param> params) {
  // The kind's own key has to be in the list, because it sits in the same object as the parameters
  // and would otherwise count as unknown.
  std::vector<std::string_view> keys{kind};
  for (const Param& p : params) keys.push_back(p.key);
  return keys;
}

// A named entry point of an event or hook step, found by the name in the
// step's kind key.
template <class Row>
const Row& find_row(const json& j, const std::string& path, std::string_view kind,
                    std::span<const Row> rows) {
  // The callers pass the kind under which parse_step found the object, so the key is present and
  // at() does not throw. The result refers into the caller's table, not to a copy, which lets a
  // step keep the reference as long as the table lives. An unknown name in the first step reads:
  // steps[0].event: unknown event 'x'.
  const std::string name = string(j.at(std::string(kind)), child(path, kind));
  auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.name == name; });
  if (it == rows.end())
    fail(child(path, kind) + ": unknown " + std::string(kind) + " '" + name + "'");
  return *it;
}

// --- The host's fan-out entry points, by the host's names.

struct EventRow {
  std::string_view name;
  std::span<const Param> params;
  // A plain function pointer, so the lambdas in the table cannot capture; what they need comes in
  // through sim and args. args follows the order of params.
  void (*fire)(SimLayer& sim, Values args);
};

constexpr Param kObjectParam[] = {{"object"}};
constexpr Param kStateParam[] = {{"state"}};
// Typed as a number because the handler also stores it as the host's current room.
constexpr Param kRoomParam[] = {{"room_id", ParamType::number}};
constexpr Param kNotificationParams[] = {{"provider_id"}, {"event_id"}, {"value"}};

// The indexes used in a row's lambda must agree with the parameter list beside it: a row with
// kObjectParam may read a[0] only, one with kNotificationParams a[0] to a[2]. To add an event, add
// a row; parse_event takes the allowed keys from it.
constexpr EventRow kEvents[] = {
    {"game.field.reset", {}, [](SimLayer& sim, Values) { sim.layer().game().field.reset(); }},
    {"game.field.on_object_clicked", kObjectParam,
     [](SimLayer& sim, Values a) { sim.layer().game().field.on_object_clicked(a[0]); }},
    {"game.field.on_object_added", kObjectParam,
     [](SimLayer& sim, Values a) { sim.layer().game().field.on_object_added(a[0]); }},
    {"game.field.on_interactive_object_added", kObjectParam,
     [](SimLayer& sim, Values a) { sim.layer().game().field.on_interactive_object_added(a[0]); }},
    {"game.field.on_room_changed", kRoomParam,
     [](SimLayer& sim, Values a) {
       // The room on screen is the new one before the layer hears of it.
       sim.host().host_config().player.room_id = a[0].as_number().value_or(0);
       sim.layer().game().field.on_room_changed(a[0]);
     }},
    {"game.field.parse_game_state", kStateParam,
     [](SimLayer& sim, Values a) { sim.layer().game().field.parse_game_state(a[0]); }},
    {"game.field.update_clusters",
     {},
     [](SimLayer& sim, Values) { sim.layer().game().field.update_clusters(); }},
    {"game.field.on_data_collections_changed",
     {},
     [](SimLayer& sim, Values) { sim.layer().game().field.on_data_collections_changed(); }},
    {"game.parse_game_state", kStateParam,
     [](SimLayer& sim, Values a) { sim.layer().game().parse_game_state(a[0]); }},
    {"game.parse_server_response", kStateParam,
     [](SimLayer& sim, Values a) { sim.layer().game().parse_server_response(a[0]); }},
    {"game.parse_server_response_end", kStateParam,
     [](SimLayer& sim, Values a) { sim.layer().game().parse_server_response_end(a[0]); }},
    {"game.on_notification_received", kNotificationParams,
     [](SimLayer& sim, Values a) {
       sim.layer().game().on_notification_received(a[0], a[1], a[2]);
     }},
};

// --- The host hooks; each writes what the layer answered into the journal.

struct HookRow {
  std::string_view name;
  std::span<const Param> params;
  // Has the same shape as EventRow::fire, but the function is also expected to journal the layer's
  // answer, since parse_hook does not see one.
  void (*call)(SimLayer& sim, Values args);
};

std::string number_or_nil(const std::optional<double>& v) {
  return v ? script::number_to_text(*v) : "nil";
}

void calc_memory_limit(SimLayer& sim, Values a) {
  // The optional limits stay unset when the step leaves them out. The journal line is put together
  // after the layer's call, from the same object, so it shows the fields as the call left them,
  // with nil for an unset one.
  core::MemoryLimit limit;
  limit.memory_warning = a[0].as_bool().value_or(false);
  limit.minimum = a[1].as_number();
  limit.maximum = a[2].as_number();
  limit.result = a[3].as_number();
  sim.layer().calc_resources_memory_limit(limit);
  sim.journal().add("calc_resources_memory_limit -> minimum=" + number_or_nil(limit.minimum) +
                    " maximum=" + number_or_nil(limit.maximum) +
                    " result=" + number_or_nil(limit.result));
}

void override_workarounds(SimLayer& sim, Values) {
  std::string line = "override_graphics_workarounds ->";
  const core::WorkaroundOverrides overrides = sim.layer().override_graphics_workarounds();
  for (const auto& [workaround, on] : overrides) {
    line += " " + std::string(core::workaround_name(workaround)) + (on ? "=true" : "=false");
  }
  // Keeps an empty answer visible: without it the line would just end at the arrow.
  if (overrides.empty()) line += " none";
  sim.journal().add(std::move(line));
}

void layout_image(SimLayer& sim, Values a) {
  const std::string name(a[0].as_string().value_or(""));
  sim.journal().add("layout_image " + name + " -> " + sim.layer().layout_image(name));
}

void layout_value(SimLayer& sim, Values a) {
  sim.journal().add("layout_value -> " + describe(sim.layer().layout_value(a[0], a[1])));
}

// The order is fixed by calc_memory_limit, which reads these as a[0] to a[3]. The last three are
// optional, so a scenario can leave a limit unset.
constexpr Param kMemoryParams[] = {
    {"memory_warning", ParamType::boolean},
    {"minimum", ParamType::number, false},
    {"maximum", ParamType::number, false},
    {"result", ParamType::number, false},
};
constexpr Param kLayoutImageParams[] = {{"name", ParamType::string}};
constexpr Param kLayoutValueParams[] = {{"phone"}, {"tablet"}};

constexpr HookRow kHooks[] = {
    {"calc_resources_memory_limit", kMemoryParams, calc_memory_limit},
    {"override_graphics_workarounds", {}, override_workarounds},
    {"layout_image", kLayoutImageParams, layout_image},
    {"layout_value", kLayoutValueParams, layout_value},
};

// --- The generic step kinds: host ticks and time, the fan-out events, the hooks.

Step parse_tick(const json& j, const std::string& path) {
  const Fields f(j, path, {"tick"});
  // The range is checked on the wide integer before the cast to int, so 0, negative and oversized
  // counts are errors and not truncated values.
  const int n = static_cast<int>(integer(*f.find("tick"), f.path("tick"), 1, kIntMax));
  return Step{"tick", "tick " + std::to_string(n), [n](SimLayer& sim) { sim.ticks(n); }};
}

Step parse_event(const json& j, const std::string& path) {
  // The row has to be found first, because the other keys the step may carry depend on which event
  // it names.
  const EventRow& row = find_row(j, path, "event", std::span<const EventRow>(kEvents));
  const Fields f(j, path, keys_of("event", row.params));
  ParsedParams p = parse_params(f, row.params);
  // The closure owns the converted values but only refers to the row. That holds because kEvents
  // has static storage, so the row outlives the Step; a table local to a function could not be
  // used this way.
  return Step{"event", "event " + std::string(row.name) + p.text,
              [&row, values = std::move(p.values)](SimLayer& sim) {
                // One host call: a dialog it destroys goes when it returns.
                sim.host().ui().dispatch([&] { row.fire(sim, values); });
              }};
}

// Follows the same path as parse_event, with kHooks as the table, and keeps a reference to a
// static row in the same way.
Step parse_hook(const json& j, const std::string& path) {
  const HookRow& row = find_row(j, path, "hook", std::span<const HookRow>(kHooks));
  const Fields f(j, path, keys_of("hook", row.params));
  ParsedParams p = parse_params(f, row.params);
  return Step{"hook", "hook " + std::string(row.name) + p.text,
              [&row, values = std::move(p.values)](SimLayer& sim) {
                // Wrapped in dispatch for the same reason as an event: the hook counts as one host
                // call.
                sim.host().ui().dispatch([&] { row.call(sim, values); });
              }};
}

Step parse_wait_ms(const json& j, const std::string& path) {
  const Fields f(j, path, {"wait_ms"});
  const std::int64_t ms = integer(*f.find("wait_ms"), f.path("wait_ms"), 1, kIntMax);
  return Step{"wait_ms", "wait_ms " + std::to_string(ms), [ms](SimLayer& sim) {
                // The deadline is taken when the step runs, not when it is parsed, so ticks from
                // earlier steps do not eat into the wait. Time passes in whole ticks and can
                // overshoot: if a tick moves the clock by 100 ms, a wait of 250 runs three ticks
                // and ends at 300. The loop ends only if ticks move the host's clock forward.
                const std::int64_t until = sim.host().clock().now_ms() + ms;
                while (sim.host().clock().now_ms() < until) sim.tick();
              }};
}

// ---------------------------------------------------------------------------
// The registry of step kinds and host keys.

// The steps every subsystem drives the layer with.
constexpr StepKind kGenericSteps[] = {
    {"tick", parse_tick},
    {"event", parse_event},
    {"hook", parse_hook},
    {"wait_ms", parse_wait_ms},
};

// Each subsystem folder's step kinds and host keys, from its own
// sim/<subsystem>/<subsystem>_scenario.cpp (which names the folder's other
// parts). A new subsystem is one more line here, in the order the list of
// step kinds shows it.
// clang-format off
constexpr ScenarioPart kSubsystems[] = {
    runtime_scenario,
    ui_scenario,
    visitors_scenario,
    market_scenario,
    whale_scenario,
    tutorial_scenario,
    social_scenario,
    shop_scenario,
    boatman_scenario,
    quests_scenario,
    stages_scenario,
};
// clang-format on

struct Registry {
  // Kept in registration order, the generic kinds first; kind_list shows them in this order.
  std::vector<StepKind> steps;
  std::vector<HostKey> host_keys;
  // Filled by the subsystems alone, as there are no generic input kinds.
  std::vector<StepKind> inputs;
};

// Compares each item with those after it, by key only. An empty or one-item list is unique. The
// cost grows with the square of the length, which matters little for lists checked once, when the
// registry is built.
template <class Item>
bool keys_unique(const std::vector<Item>& items) {
  for (auto it = items.begin(); it != items.end(); ++it) {
    if (std::any_of(std::next(it), items.end(),
                    [&](const Item& other) { return other.key == it->key; })) {
      return false;
    }
  }
  return true;
}

// A part's kinds, then its own parts' in their order.
void add_part(Registry& out, ScenarioPart part) {
  const ScenarioKinds kinds = part();
  out.steps.insert(out.steps.end(), kinds.steps.begin(), kinds.steps.end());
  out.host_keys.insert(out.host_keys.end(), kinds.host_keys.begin(), kinds.host_keys.end());
  out.inputs.insert(out.inputs.end(), kinds.inputs.begin(), kinds.inputs.end());
  // Recurses depth first, so a nested part's entries come right after its parent's and before the
  // next subsystem's. A part must not list itself, directly or through another part, or the
  // recursion would not end.
  for (const ScenarioPart p : kinds.parts) add_part(out, p);
}

const Registry& registry() {
  // Built once, on the first call, and constant afterwards. The spans handed out by the
  // registered_ functions point into these vectors, so they remain valid only because nothing is
  // added later.
  static const Registry r = [] {
    Registry out;
    out.steps.assign(std::begin(kGenericSteps), std::end(kGenericSteps));
    out.host_keys.assign(std::begin(kHostKeys), std::end(kHostKeys));
    for (const ScenarioPart subsystem : kSubsystems) add_part(out, subsystem);
    // Two subsystems claiming one key would shadow each other.
    assert(keys_unique(out.steps) && keys_unique(out.host_keys) && keys_unique(out.inputs));
    return out;
  }();
  return r;
}

// Joins the keys for error messages. The separator is added only once there is text, so the list
// starts "tick, event, hook, wait_ms" with no leading comma.
std::string kind_list() {
  std::string out;
  for (const StepKind& k : registered_step_kinds()) {
    out += (out.empty() ? "" : ", ") + std::string(k.key);
  }
  return out;
}

// Looks for registered kinds among the object's keys and leaves the remaining keys to that kind's
// own parser. The whole registry is scanned even after a match, so {"tick": 1, "event": "x"} is
// refused and not read as a tick. It follows that a step's parameter must not share its name with
// a step kind, or the step would count as having two.
Step parse_step(const json& j, const std::string& path) {
  if (!j.is_object()) fail(path + " must be an object");
  const StepKind* kind = nullptr;
  for (const StepKind& k : registered_step_kinds()) {
    if (!j.contains(std::string(k.key))) continue;
    if (kind) {
      fail(path + " has more than one step kind ('" + std::string(kind->key) + "' and '" +
           std::string(k.key) + "')");
    }
    kind = &k;
  }
  if (!kind) {
    // The empty object is handled apart because the message below reads the first key, and here
    // there is none.
    if (j.empty()) fail(path + " is empty; a step has one of: " + kind_list());
    // nlohmann::json keeps object keys sorted, so the key named is the first in sorted order, not
    // necessarily the first one written.
    fail(path + ": unknown step kind '" + j.begin().key() + "'; a step has one of: " + kind_list());
  }
  return kind->parse(j, path);
}

// ---------------------------------------------------------------------------
// The document.

void read_description(const json& v, const std::string& path, Scenario& s) {
  s.description = string(v, path);
}

void read_seed(const json& v, const std::string& path, Scenario& s) {
  // Accepts only non-negative integers that fit in 64 bits. A negative number, a fraction, or 1.0
  // is stored by the JSON library as another number type and is refused, so the get below loses
  // nothing.
  if (!v.is_number_unsigned()) fail(path + " must be an integer of at least 0");
  s.config.seed = v.get<std::uint64_t>();
}

void read_host(const json& v, const std::string& path, Scenario& s) {
  // Uses the joined registry and not kHostKeys alone; this is how the subsystems' keys become
  // valid under host.
  read_object(v, path, registered_host_keys(), s.config.host);
}

void read_preferences(const json& v, const std::string& path, Scenario& s) {
  require_object(v, path);
  for (const auto& [section, keys] : v.items()) {
    const std::string section_path = child(path, section);
    if (!keys.is_object()) fail(section_path + " must be an object");
    // Creates the section even when its object is empty, so a scenario can set up a section with
    // no entries.
    auto& entries = s.config.preferences[section];
    for (const auto& [key, value] : keys.items()) {
      // Preferences go two levels deep, section and key, and end in a scalar. Null, arrays and
      // further objects are refused, with the path naming both levels.
      if (!value.is_number() && !value.is_string() && !value.is_boolean()) {
        fail(child(section_path, key) + " must be a number, string or boolean");
      }
      entries[key] = from_json(value);
    }
  }
}

void read_steps(const json& v, const std::string& path, Scenario& s) {
  if (!v.is_array()) fail(path + " must be an array");
  // The element path gives step errors their index, counted from 0: the first step is steps[0].
  // The first bad step ends the parse.
  for (std::size_t i = 0; i < v.size(); ++i) s.steps.push_back(parse_step(v[i], element(path, i)));
}

// The top-level keys. The set-up sections go through two member pointers, from the Scenario to its
// config and on to the part, while steps are added to the Scenario itself. A step's parser is
// given only its JSON and path, so it cannot depend on the configuration read here.
constexpr Binding<Scenario> kDocumentKeys[] = {
    {"description", read_description},
    {"seed", read_seed},
    {"keep_going", member<&Scenario::keep_going>},
    {"device", section<kDeviceKeys, &Scenario::config, &SimConfig::device>},
    {"platform", section<kPlatformKeys, &Scenario::config, &SimConfig::platform>},
    {"application", section<kApplicationKeys, &Scenario::config, &SimConfig::application>},
    {"host", read_host},
    {"bundle", section<kBundleKeys, &Scenario::config, &SimConfig::bundle>},
    {"preferences", read_preferences},
    {"steps", read_steps},
};

// ---------------------------------------------------------------------------
// Errors.

// "line:column: message", or the message alone.
std::string with_position(const std::string& message, const std::optional<TextPosition>& position) {
  if (!position) return message;
  return std::to_string(position->line) + ":" + std::to_string(position->column) + ": " + message;
}

}  // namespace

// The input's control characters never reach the terminal as they are.
ScenarioError::ScenarioError(std::string message, std::optional<TextPosition> position)
    : std::runtime_error(with_position(printable(message), position)),
      message_(printable(message)),
      position_(position) {}

std::span<const StepKind> registered_step_kinds() { return registry().steps; }

std::span<const HostKey> registered_host_keys() { return registry().host_keys; }

std::span<const StepKind> registered_input_kinds() { return registry().inputs; }

// The empty path makes error paths begin at the top-level key, as in host.runtime.barn. The JSON
// document is gone once this returns, so a step's closure must own the values it needs and not
// refer to the document. A fault leaves by exception, so the caller does not get a half-read
// Scenario.
Scenario parse_scenario(std::string_view json_text) {
  const json doc = parse_document(json_text);
  Scenario s;
  read_object(doc, "", kDocumentKeys, s);
  return s;
}

void run_step(const Step& step, SimLayer& sim) {
  // Written before the step runs, so whatever the step journals comes after its heading, and if
  // the step throws, the journal already names it.
  sim.journal().add("step " + step.description);
  step.run(sim);
}

}  // namespace moravale::sim
