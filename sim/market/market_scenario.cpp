/*
 * Turns the market parts of a scenario file into host settings and runnable steps. The binding
 * tables tie each JSON key to a field of MarketConfig or MarketSlotDecl, with special readers
 * where a plain value is not enough. Each step parser checks its JSON while the scenario is read
 * and returns a Step whose function holds copies of the parsed values and acts on the SimLayer
 * only when the step runs. Steps reach the layer through the UI's dispatch or press, or change the
 * simulated market directly. market_scenario hands out the tables together with the shed and
 * territory parts.
 */
#include "sim/market/market_scenario.h"

#include <string>
#include <vector>

#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/json_value.h"
#include "sim/market/shed_scenario.h"
#include "sim/market/territory_scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// --- The host keys.

void read_record(const json& v, const std::string& path, MarketSlotDecl& slot) {
  // The record is kept as written, whatever its shape; slot_record_of then uses it in place of the
  // slot's other fields.
  slot.record = payload(v, path);
}

// A key left out keeps the default from MarketSlotDecl, so {} is an empty slot with product_id -1.
constexpr Binding<MarketSlotDecl> kSlotKeys[] = {
    {"product_id", member<&MarketSlotDecl::product_id>},
    {"count", member<&MarketSlotDecl::count>},
    {"price", member<&MarketSlotDecl::price>},
    {"busy", member<&MarketSlotDecl::busy>},
    {"published", member<&MarketSlotDecl::published>},
    {"is_buyed", member<&MarketSlotDecl::is_buyed>},
    {"buyer_id", member<&MarketSlotDecl::buyer_id>},
    {"record", read_record},
    {"no_record", member<&MarketSlotDecl::no_record>},
    {"shed_department", member<&MarketSlotDecl::shed_department>},
    {"advertising", member<&MarketSlotDecl::advertising>},
    {"adv_death_time", member<&MarketSlotDecl::adv_death_time>},
};

// Array order is slot order: the first element is slot 0. The path goes down with each element so
// that a failure names the exact place.
std::vector<MarketSlotDecl> slot_list(const json& v, const std::string& path) {
  if (!v.is_array()) fail(path + " must be an array of slots");
  std::vector<MarketSlotDecl> out;
  for (std::size_t i = 0; i < v.size(); ++i)
    read_object(v[i], element(path, i), kSlotKeys, out.emplace_back());
  return out;
}

void read_slots(const json& v, const std::string& path, MarketConfig& c) {
  c.slots = slot_list(v, path);
}

// Each owner named gets a whole new list, while owners not named keep theirs. parse_friend_market
// uses this reader too, on a config of its own.
void read_friend_markets(const json& v, const std::string& path, MarketConfig& c) {
  require_object(v, path);
  for (const auto& [owner, slots] : v.items())
    c.friend_markets[owner] = slot_list(slots, child(path, owner));
}

void read_window(const json& v, const std::string& path, MarketConfig& c) {
  // An explicit null means the host has no market configuration; leaving the key out keeps the
  // default of 54.
  c.window = v.is_null() ? std::nullopt : std::optional<double>(number(v, path));
}

void read_buy_answers(const json& v, const std::string& path, MarketConfig& c) {
  if (!v.is_array()) fail(path + " must be an array of \"ok\" and \"error\"");
  // The given list replaces the earlier one and is not appended to it, since purchases take
  // answers by position from the front.
  c.buy_answers.clear();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string answer = string(v[i], element(path, i));
    // SimMarket takes anything but "error" as a success, so a misspelt "eror" would pass there as
    // ok; it has to be stopped here.
    if (answer != "ok" && answer != "error")
      fail(element(path, i) + " must be \"ok\" or \"error\"");
    c.buy_answers.push_back(answer);
  }
}

// An object of any values: host answers that may be no number.
template <auto Member>
void values(const json& v, const std::string& path, MarketConfig& c) {
  // Values that are not numbers are let through on purpose of the setting: a coin price of "x"
  // makes price_in_coins return nothing, and a barn count of "x" counts as 0. Names already in the
  // map stay unless given again.
  require_object(v, path);
  auto& out = c.*Member;
  for (const auto& [name, value] : v.items()) out[name] = payload(value, child(path, name));
}

// The tick counts may be 0, which means an answer inside the call, but not negative. coin_prices
// takes any value while max_prices is bound as a plain map of numbers. adv_price has no lower
// bound, as its default is -5.
constexpr Binding<MarketConfig> kMarketKeys[] = {
    {"slots", read_slots},
    {"friend_markets", read_friend_markets},
    {"start_slots_count", at_least<0, &MarketConfig::start_slots_count>},
    {"price_to_unlock", member<&MarketConfig::price_to_unlock>},
    {"count_friends_to_unlock", member<&MarketConfig::count_friends_to_unlock>},
    {"min_level", member<&MarketConfig::min_level>},
    {"window", read_window},
    {"buy_answers", read_buy_answers},
    {"buy_ticks", at_least<0, &MarketConfig::buy_ticks>},
    {"collect_ticks", at_least<0, &MarketConfig::collect_ticks>},
    {"coin_prices", values<&MarketConfig::coin_prices>},
    {"max_prices", member<&MarketConfig::max_prices>},
    {"max_deal_price_multiplier", member<&MarketConfig::max_deal_price_multiplier>},
    {"time_to_free_ad", member<&MarketConfig::time_to_free_ad>},
    {"free_ad_interval", member<&MarketConfig::free_ad_interval>},
    {"life_interval", member<&MarketConfig::life_interval>},
    {"adv_price", member<&MarketConfig::adv_price>},
    {"delete_slot_price", member<&MarketConfig::delete_slot_price>},
    {"barn", values<&MarketConfig::barn>},
    {"silo", values<&MarketConfig::silo>},
    {"barn_capacity", member<&MarketConfig::barn_capacity>},
    {"silo_capacity", member<&MarketConfig::silo_capacity>},
    {"barn_list", member<&MarketConfig::barn_list>},
    {"silo_list", member<&MarketConfig::silo_list>},
    {"department_capacity", member<&MarketConfig::department_capacity>},
    {"event_manager", member<&MarketConfig::event_manager>},
    {"disabled_by_event", member<&MarketConfig::disabled_by_event>},
    {"player_infos", values<&MarketConfig::player_infos>},
    {"player_info_ticks", at_least<0, &MarketConfig::player_info_ticks>},
};

constexpr HostKey kHostKeys[] = {
    {"market", section<kMarketKeys, &HostConfig::market>},
};

// --- The steps.

// The player taps `child` inside the widget tagged `parent` (newest dialog
// first), as the host delivers a tap: only to a widget that is shown and
// enabled and has that action.
void tap_in(SimLayer& sim, const std::string& parent, const std::string& child,
            const std::string& action) {
  SimUi& ui = sim.host().ui();
  // The release action is the usual tap and is left unnamed: "box_3/box_button", but
  // "box_3/box_button long_touch_action".
  const std::string name = parent + "/" + child + (action == "release_action" ? "" : " " + action);
  auto p = ui.find(parent);
  // A missing parent, a missing child and a child that is not a SimWidget all end up null and
  // share one journal line.
  auto target = p ? std::dynamic_pointer_cast<SimWidget>(p->find_child(child, true)) : nullptr;
  if (!target) {
    sim.journal().add("tap " + name + " -> no such widget");
    return;
  }
  if (!target->pressable()) {
    sim.journal().add("tap " + name + " -> hidden or disabled");
    return;
  }
  // The function is taken out before the dispatch, so a missing action is journaled and not
  // called. The local pointer to the target also keeps the widget alive if the action closes its
  // dialog.
  script::Function fn = target->get(action).as_function();
  if (!fn) {
    sim.journal().add("tap " + name + " -> no action");
    return;
  }
  // Written before the dispatch so that the tap stands above whatever its action journals.
  sim.journal().add("tap " + name);
  ui.dispatch([&] { fn(); });
}

// A misspelt action fails while the scenario is read; at run time it would only show up as a tap
// with no action.
std::string tap_action(const Fields& f) {
  std::string action = "release_action";
  f.get("action", action);
  if (action != "release_action" && action != "long_touch_action" &&
      action != "long_release_action" && action != "press_action") {
    fail(f.path("action") +
         " must be \"release_action\", \"long_touch_action\", \"long_release_action\" or "
         "\"press_action\"");
  }
  return action;
}

Step parse_show_market(const json& j, const std::string& path) {
  // The list names the keys this step takes. The step's own key is dereferenced below without a
  // check, so the parser must be called only for an object that has it, as its row in kSteps
  // implies.
  const Fields f(j, path, {"show_market", "mailbox"});
  const std::string user = string(*f.find("show_market"), f.path("show_market"));
  bool mailbox = false;
  f.get("mailbox", mailbox);
  // The text mentions the mailbox only when it is true, so leaving it out and giving false read
  // the same.
  return Step{"show_market", "show_market " + user + (mailbox ? " mailbox=true" : ""),
              [user, mailbox](SimLayer& sim) {
                sim.host().ui().dispatch([&] { sim.host().market().open_board(user, mailbox); });
              }};
}

Step parse_tap_box(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_box", "action"});
  // Boxes count from 1, unlike cells: 3 taps "box_button" inside "box_3", and 0 is refused.
  const std::int64_t box = integer(*f.find("tap_box"), f.path("tap_box"), 1, kIntMax);
  const std::string action = tap_action(f);
  return Step{"tap_box",
              "tap_box " + std::to_string(box) + (action == "release_action" ? "" : " " + action),
              [box, action](SimLayer& sim) {
                tap_in(sim, "box_" + std::to_string(box), "box_button", action);
              }};
}

Step parse_tap_cell(const json& j, const std::string& path) {
  const Fields f(j, path, {"tap_cell", "action"});
  // Cells count from 0, so 0 is valid and taps "popup_widget" inside "cell_0".
  const std::int64_t cell = integer(*f.find("tap_cell"), f.path("tap_cell"), 0, kIntMax);
  const std::string action = tap_action(f);
  return Step{"tap_cell",
              "tap_cell " + std::to_string(cell) + (action == "release_action" ? "" : " " + action),
              [cell, action](SimLayer& sim) {
                tap_in(sim, "cell_" + std::to_string(cell), "popup_widget", action);
              }};
}

Step parse_hold(const json& j, const std::string& path) {
  const Fields f(j, path, {"hold", "ms"});
  const std::string tag = string(*f.find("hold"), f.path("hold"));
  const json* ms_value = f.find("ms");
  // There is no default length for a hold, and the range below starts at 1 ms, so at least one
  // tick passes between press and release.
  if (!ms_value) fail(f.path("ms") + " is required");
  const std::int64_t ms = integer(*ms_value, f.path("ms"), 1, kIntMax);
  return Step{"hold", "hold " + tag + " " + std::to_string(ms) + " ms", [tag, ms](SimLayer& sim) {
                sim.host().ui().press(tag, "press_action");
                // The end is set after the press, so time the press itself takes is not counted.
                // Ticks are whole, so the hold may run over: 250 ms with ticks of 100 ms would
                // last 300.
                const std::int64_t until = sim.host().clock().now_ms() + ms;
                while (sim.host().clock().now_ms() < until) sim.tick();
                // The tag is looked up again here, since the ticks may have changed what is on
                // screen.
                sim.host().ui().press(tag, "release_action");
              }};
}

Step parse_market_notify(const json& j, const std::string& path) {
  const Fields f(j, path, {"market_notify", "provider", "responses"});
  const std::string event = string(*f.find("market_notify"), f.path("market_notify"));
  std::string provider = "country_provider_id";
  f.get("provider", provider);
  // Without the key the list is empty, and running the step then sets an empty table in place of
  // any earlier responses.
  json responses = json::array();
  if (const json* r = f.find("responses")) {
    if (!r->is_array()) fail(f.path("responses") + " must be an array of response records");
    // Called for its check alone; the result is dropped because the step keeps the JSON.
    payload(*r, f.path("responses"));
    responses = *r;
  }
  std::string text = "market_notify " + provider + " " + event;
  if (!responses.empty()) text += " responses=" + describe(from_json(responses));
  // The JSON is captured, not a script table, so each run builds a new table and changes a script
  // makes to one do not carry over to the next.
  return Step{"market_notify", text, [provider, event, responses](SimLayer& sim) {
                // The responses are set before the board is looked for, so they are in place for
                // the callback and remain set even when no board is open.
                sim.host().market().set_responses(from_json(responses).as_table());
                auto board = sim.host().ui().find_dialog("ui_market");
                if (!board) {
                  sim.journal().add("market_notify -> no market board open");
                  return;
                }
                sim.host().ui().dispatch([&] {
                  // The callback takes the provider first and the event second, the reverse of
                  // their order in the JSON step.
                  board->scripting_object().call_with("notify_callback", provider, event);
                });
              }};
}

// {"friend_market": {"<owner id>": [slots]}}: those markets change on the server.
Step parse_friend_market(const json& j, const std::string& path) {
  const Fields f(j, path, {"friend_market"});
  // A scratch config that lets the host key's reader be reused; only its friend_markets are read
  // afterwards.
  MarketConfig changed;
  read_friend_markets(*f.find("friend_market"), f.path("friend_market"), changed);
  std::string text = "friend_market";
  // Owners come in the map's sorted order, not the file's: "friend_market a1 (2 slots) b2 (0
  // slots)".
  for (const auto& [owner, slots] : changed.friend_markets)
    text += " " + owner + " (" + std::to_string(slots.size()) + " slots)";
  return Step{"friend_market", text, [changed](SimLayer& sim) {
                // An owner listed with no slots is still passed on, which empties that market on
                // the server and in a fetched copy.
                for (const auto& [owner, slots] : changed.friend_markets)
                  sim.host().market().sim_market().change_friend_market(owner, slots);
              }};
}

// Each name here must match the key its parser looks up and lists in its Fields; renaming a step
// means changing them together.
constexpr StepKind kSteps[] = {
    {"show_market", parse_show_market},     {"tap_box", parse_tap_box},
    {"tap_cell", parse_tap_cell},           {"hold", parse_hold},
    {"market_notify", parse_market_notify}, {"friend_market", parse_friend_market},
};

// The folder's other parts, after this file's rows.
constexpr ScenarioPart kParts[] = {shed_scenario, territory_scenario};

}  // namespace

// The tables are constants that last for the whole program, so the result can be kept after this
// call returns.
ScenarioKinds market_scenario() { return {kSteps, kHostKeys, {}, kParts}; }

}  // namespace moravale::sim
