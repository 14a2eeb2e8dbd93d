/*
 * Turns the scenario's JSON for the order board into host settings and runnable steps. Binding
 * tables pair each key with the function that reads it, and `board_scenario` hands the tables of
 * host keys and step kinds to the parser. A step parser checks its JSON first and returns a Step
 * with a printable line and a callback; the callback runs later against the SimLayer, so it
 * captures by value what it needs. Callbacks that open the board or call its script functions do
 * so inside the UI's `dispatch`.
 */
#include "sim/quests/board_scenario.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/layer.h"
#include "host/script/table.h"
#include "sim/describe.h"
#include "sim/json_fields.h"
#include "sim/quests/board_tutorial_scenario.h"
#include "sim/sim_layer.h"

namespace moravale::sim {
namespace {

using json = nlohmann::json;
using namespace json_fields;

// Declared ahead because the reading is recursive: `read_slot` uses `kSlotKeys`, whose "next" row
// calls `read_next`, which calls `read_slot` again.
void read_slot(const json& v, const std::string& path, BoardSlotConfig& out);

// A host record as given, faults included; null for none.
template <auto Member>
void record_of(const json& v, const std::string& path, BoardSlotConfig& out) {
  out.*Member = payload(v, path);
}

// Reads the order that follows this one in the slot. It may have a "next" of its own, so a chain
// of any length can be written by nesting. Null ends the chain.
void read_next(const json& v, const std::string& path, BoardSlotConfig& out) {
  if (v.is_null()) {
    out.next.reset();
    return;
  }
  // The successor is filled in completely before it is attached to `out`. It is held by shared
  // pointer, so copies of a slot refer to the same successor rather than to copies of it.
  auto next = std::make_shared<BoardSlotConfig>();
  read_slot(v, path, *next);
  out.next = std::move(next);
}

constexpr Binding<BoardSlotConfig> kSlotKeys[] = {
    {"id", member<&BoardSlotConfig::id>},
    {"items", record_of<&BoardSlotConfig::items>},
    {"rewards", record_of<&BoardSlotConfig::rewards>},
    {"name", member<&BoardSlotConfig::name>},
    {"picture", member<&BoardSlotConfig::picture>},
    {"preset", member<&BoardSlotConfig::preset>},
    {"exists", member<&BoardSlotConfig::exists>},
    {"pending", member<&BoardSlotConfig::pending>},
    {"started", member<&BoardSlotConfig::started>},
    {"cancelled", member<&BoardSlotConfig::cancelled>},
    {"cancel_cooldown", not_negative<&BoardSlotConfig::cancel_cooldown>},
    {"speedup_cost", not_negative<&BoardSlotConfig::speedup_cost>},
    {"next", read_next},
};

void read_slot(const json& v, const std::string& path, BoardSlotConfig& out) {
  read_object(v, path, kSlotKeys, out);
}

// Replaces the whole slot list. The list gets the length of the array and is not padded to nine:
// [null, {"id": 7}] gives two slots, the first with default values and the second with id 7.
void read_slots(const json& v, const std::string& path, BoardConfig& out) {
  if (!v.is_array() || v.size() > 9) fail(path + " must be an array of at most 9 slots");
  out.slots.assign(v.size(), BoardSlotConfig{});
  for (std::size_t i = 0; i < v.size(); ++i) {
    // A null entry keeps its place in the list, so the slots after it keep their numbers.
    if (v[i].is_null()) continue;
    read_slot(v[i], element(path, i), out.slots[i]);
  }
}

// The given levels replace the earlier ones instead of adding to them, and an empty array leaves
// none. Unlike the slots, their count has no upper limit here.
void read_levels(const json& v, const std::string& path, BoardConfig& out) {
  if (!v.is_array()) fail(path + " must be an array of numbers");
  out.need_level.clear();
  for (std::size_t i = 0; i < v.size(); ++i)
    out.need_level.push_back(number(v[i], element(path, i)));
}

constexpr Binding<BoardConfig> kBoardKeys[] = {
    {"slots", read_slots},
    {"need_level", read_levels},
    {"send_process_end", member<&BoardConfig::send_process_end>},
    {"bonuses_collected", member<&BoardConfig::bonuses_collected>},
    {"start_select_idx", member<&BoardConfig::start_select_idx>},
    {"opened_before", member<&BoardConfig::opened_before>},
    {"cancel_ticks", at_least<0, &BoardConfig::cancel_ticks>},
    {"speedup_ticks", at_least<0, &BoardConfig::speedup_ticks>},
    {"customer_image", member<&BoardConfig::customer_image>},
    {"exp", member<&BoardConfig::exp>},
    {"next_level_exp", member<&BoardConfig::next_level_exp>},
    {"wagon_on_station", member<&BoardConfig::wagon_on_station>},
    {"delivery_seconds", not_negative<&BoardConfig::delivery_seconds>},
    {"remaining_time", member<&BoardConfig::remaining_time>},
};

// "stages_board" is a section beside "board" in the JSON, but its values end up inside the same
// settings, in `board.tutorial`.
constexpr HostKey kHostKeys[] = {
    {"board", section<kBoardKeys, &HostConfig::board>},
    {"stages_board", read_stages_board_section},
};

// --- The steps.

// The call source by the host's member name, or any other value as given.
script::Value call_source_of(const json& v, const std::string& path) {
  // A listed name becomes its number, so "quest_npc" gives 3. A string that is not listed is not
  // rejected: it falls through to `payload` like a number or any other value, which lets a
  // scenario pass an unusual call source to the dialog.
  if (v.is_string()) {
    static constexpr std::pair<std::string_view, int> kNames[] = {
        {"board_orders_object", 0},
        {"quick_access_icon", 1},
        {"quest_quick_access_icon", 2},
        {"quest_npc", 3},
    };
    for (const auto& [name, n] : kNames) {
      if (v.get<std::string>() == name) return script::Value(n);
    }
  }
  return payload(v, path);
}

Step parse_open_board_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"open_board", "start_select_idx"});
  const script::Value source = call_source_of(j.at("open_board"), f.path("open_board"));
  // Stays empty when the key is absent, which makes `open_board` use the remembered slot. A given
  // value replaces the remembered slot for this opening and is also added to the printed line.
  std::optional<script::Value> start;
  std::string line = "open_board call_source=" + describe(source);
  if (const json* s = f.find("start_select_idx")) {
    start = payload(*s, f.path("start_select_idx"));
    line += " start_select_idx=" + describe(*start);
  }
  return Step{"open_board", line, [source, start](SimLayer& sim) {
                sim.host().ui().dispatch([&] { sim.host().sim_board().open_board(source, start); });
              }};
}

// Without "order" the step puts a default slot in, which empties the place: {"board_slot": 3}
// prints "board_slot 3 empty". With "order" the slot is built from defaults plus the given keys,
// so nothing of the previous order in that place is merged in.
Step parse_board_slot_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"board_slot", "order"});
  const auto index = static_cast<int>(integer(j.at("board_slot"), f.path("board_slot"), 0, 8));
  BoardSlotConfig slot;
  std::string line = "board_slot " + std::to_string(index) + " empty";
  if (const json* o = f.find("order")) {
    read_slot(*o, f.path("order"), slot);
    line = "board_slot " + std::to_string(index) + " " + describe(payload(*o, f.path("order")));
  }
  return Step{"board_slot", line,
              [index, slot](SimLayer& sim) { sim.host().sim_board().set_slot(index, slot); }};
}

// The host's answers a step may change: the board's, and the player's
// level, gold and room that the board reads.
constexpr Binding<HostConfig> kHostStepKeys[] = {
    {"send_process_end", member<&HostConfig::board, &BoardConfig::send_process_end>},
    {"bonuses_collected", member<&HostConfig::board, &BoardConfig::bonuses_collected>},
    {"exp", member<&HostConfig::board, &BoardConfig::exp>},
    {"next_level_exp", member<&HostConfig::board, &BoardConfig::next_level_exp>},
    {"cancel_ticks", at_least<0, &HostConfig::board, &BoardConfig::cancel_ticks>},
    {"speedup_ticks", at_least<0, &HostConfig::board, &BoardConfig::speedup_ticks>},
    {"level", member<&HostConfig::player, &PlayerConfig::level>},
    {"room_id", member<&HostConfig::player, &PlayerConfig::room_id>},
    {"gold", member<&HostConfig::npc, &NpcConfig::gold>},
};

// The object is read twice. The first reading goes into a throwaway HostConfig, so that bad keys
// or values show up while the scenario is parsed and not halfway through a run.
Step parse_board_host_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"board_host"});
  const json& v = j.at("board_host");
  const std::string p = f.path("board_host");
  HostConfig probe;
  read_object(v, p, kHostStepKeys, probe);
  // The JSON is read again into the live settings. Copying `probe` over instead would also reset
  // the fields the step does not name to their defaults.
  return Step{"board_host", "board_host " + describe(payload(v, p)),
              [v, p](SimLayer& sim) { read_keys(v, p, kHostStepKeys, sim.host().host_config()); }};
}

// The host calls a function of `board_orders` of `game` by name.
Step parse_board_orders_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"board_orders"});
  const std::string name = string(j.at("board_orders"), f.path("board_orders"));
  return Step{"board_orders", "board_orders " + name, [name](SimLayer& sim) {
                const script::TableRef& orders = sim.layer().game().board_orders;
                // The function is looked up when the step runs, not when it is parsed, so it finds
                // what the game has put into `board_orders` by then. A null table, a missing name
                // and a member that is not a function all end in the same journal line, and the
                // run goes on.
                const script::Function fn =
                    orders ? orders->get(name).as_function() : script::Function();
                if (!fn) {
                  sim.journal().add("board_orders." + name + " -> no such function");
                  return;
                }
                // Journalled before the call, so that entries the function itself causes come
                // after this line. The function gets no arguments and its results are dropped.
                sim.journal().add("board_orders." + name);
                sim.host().ui().dispatch([&] { fn(); });
              }};
}

Step parse_wagon_step(const json& j, const std::string& path) {
  const Fields f(j, path, {"wagon"});
  const std::string where = string(j.at("wagon"), f.path("wagon"));
  // Any other word is refused here, so the callback can treat "not away" as "at_station".
  if (where != "away" && where != "at_station")
    fail(f.path("wagon") + " must be \"away\" or \"at_station\"");
  return Step{
      "wagon", "wagon " + where, [where](SimLayer& sim) {
        // Moves the carrier directly, without sending an order, so no delivery time is set for its
        // return.
        sim.host().sim_board().dodo().set_at_station(where == "at_station");
        sim.journal().add(std::string("order board wagon ") +
                          (where == "away" ? "leaves its station" : "is back at its station"));
      }};
}

// The first five kinds are parsed in this file; the last three come from the board's tutorial
// side. A new kind needs a row here to be recognised.
constexpr StepKind kSteps[] = {
    {"open_board", parse_open_board_step}, {"board_orders", parse_board_orders_step},
    {"board_slot", parse_board_slot_step}, {"board_host", parse_board_host_step},
    {"wagon", parse_wagon_step},           {"stages_board", parse_stages_board_step},
    {"tap_board", parse_tap_board_step},   {"tap_dodo", parse_tap_dodo_step},
};

}  // namespace

// Both tables live as long as the program, so a result that merely points at them stays valid.
ScenarioKinds board_scenario() { return {kSteps, kHostKeys}; }

}  // namespace moravale::sim
