// libFuzzer entry point over the gift-card handling: any attribute text and
// any "friend_id", on a simulated game state. It checks what the command
// promises: an attribute that is no gift object comes back unchanged and
// adds nothing; for a gift object, every gift is either in the barn, once,
// or still in the attribute, and nothing else reaches the barn; applying
// again moves nothing.
// Built only with MORAVALE_FUZZ=ON and clang (scripts/fuzz-gift-cards).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

#include "core/layer.h"
#include "runtime/gift_cards_apply.h"
#include "sim/runtime/game_state.h"
#include "sim/sim_layer.h"

namespace {

using moravale::script::Key;
using moravale::script::Table;
using moravale::script::TableRef;
using moravale::script::Value;

moravale::sim::SimLayer& layer() {
  static moravale::sim::SimLayer* sim = [] {
    moravale::sim::SimConfig config;
    // Some types the object factory knows; the command must not care.
    for (const char* type : {"wheat", "corn"}) {
      config.host.object_infos[type] = Value(Table::make());
    }
    auto* s = new moravale::sim::SimLayer(config);
    s->start();
    return s;
  }();
  return *sim;
}

// The first byte picks the command's "friend_id"; the rest is the attribute.
Value friend_id(std::uint8_t b) {
  switch (b % 5) {
    case 0:
      return Value();
    case 1:
      return Value("1");
    case 2:
      return Value("a");
    case 3:
      return Value(1);
    default:
      return Value(true);
  }
}

// A table the command reads as senders: no integer keys, as a JSON object.
bool is_gift_object(const std::optional<Value>& parsed) {
  if (!parsed || !parsed->as_table()) return false;
  bool integer_key = false;
  parsed->as_table()->for_each([&](const Key& k, const Value&) {
    if (std::holds_alternative<std::int64_t>(k)) integer_key = true;
  });
  return !integer_key;
}

bool is_list(const Table& t) { return static_cast<std::size_t>(t.length()) == t.size(); }

// One gift as the attribute holds it: the sender, what it is (an item's
// type key, or a mark for a piece kept whole) and its JSON text.
using Gift = std::tuple<std::string, std::string, std::string>;
using Gifts = std::map<Gift, int>;  // with how often each occurs

constexpr const char* kWholeGifts = "#gifts";  // a sender's value that is no list
constexpr const char* kWholeRecord = "#record";
constexpr const char* kWholeItems = "#items";

std::string key_text(const Key& k) {
  if (const auto* s = std::get_if<std::string>(&k)) return "s:" + *s;
  return "i:" + std::to_string(std::get<std::int64_t>(k));
}

// Every gift of an attribute object. A record without "items" holds none.
Gifts gifts_of(const TableRef& senders) {
  moravale::host::Json& json = layer().host().json();
  Gifts out;
  senders->for_each([&](const Key& key, const Value& gifts) {
    const std::string sender = std::get<std::string>(key);
    const TableRef list = gifts.as_table();
    if (!list || !is_list(*list)) {
      ++out[{sender, kWholeGifts, json.encode(gifts)}];
      return;
    }
    for (std::int64_t i = 1; i <= list->length(); ++i) {
      const Value record = list->get(i);
      const TableRef r = record.as_table();
      if (!r) {
        ++out[{sender, kWholeRecord, json.encode(record)}];
        continue;
      }
      const Value items = r->get("items");
      if (items.is_nil()) continue;
      const TableRef t = items.as_table();
      if (!t) {
        ++out[{sender, kWholeItems, json.encode(items)}];
        continue;
      }
      t->for_each([&](const Key& type, const Value& quantity) {
        ++out[{sender, key_text(type), json.encode(quantity)}];
      });
    }
  });
  return out;
}

// The quantity a gift adds to the barn, when it is one the barn takes.
std::optional<std::int64_t> barn_quantity(const Gift& gift) {
  const std::string& type = std::get<1>(gift);
  if (type.size() <= 2 || type.compare(0, 2, "s:") != 0) return std::nullopt;
  const std::optional<Value> q = layer().host().json().decode(std::get<2>(gift));
  const std::optional<double> n = q ? q->as_number() : std::nullopt;
  if (!n || !std::isfinite(*n) || std::floor(*n) != *n || *n < 1 ||
      *n > moravale::runtime::kMaxGiftQuantity) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(*n);
}

std::map<std::string, std::int64_t> barn(const moravale::sim::SimGameState& state) {
  return {state.barn().begin(), state.barn().end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  moravale::sim::SimLayer& sim = layer();
  moravale::host::Json& json = sim.host().json();
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  moravale::sim::HostConfig config;
  config.runtime.country_attrs["gift_cards"] = text;
  moravale::sim::SimGameState state(sim.journal(), config);
  Table params;
  params.set("command", Value("gift_cards_apply"));
  params.set("friend_id", friend_id(data[0]));

  moravale::runtime::gift_cards_apply(sim.layer(), params, state);
  const auto first = barn(state);
  const std::optional<std::string> written = state.country_attr("gift_cards");
  if (!written) __builtin_trap();

  const std::optional<Value> parsed = json.decode(text);
  if (!is_gift_object(parsed)) {
    // Unreadable: left exactly as it was, and nothing applied.
    if (*written != text || !first.empty()) __builtin_trap();
  } else {
    const std::optional<Value> rest = json.decode(*written);
    if (!is_gift_object(rest)) __builtin_trap();  // what is written back reads again
    Gifts before = gifts_of(parsed->as_table());
    const Gifts after = gifts_of(rest->as_table());
    // Each gift still in the attribute was there before; what left it went
    // to the barn, and the barn holds exactly that.
    for (const auto& [gift, n] : after) {
      auto it = before.find(gift);
      if (it == before.end() || it->second < n) __builtin_trap();
      it->second -= n;
    }
    std::map<std::string, std::int64_t> applied;
    for (const auto& [gift, n] : before) {
      if (n == 0) continue;
      const std::optional<std::int64_t> q = barn_quantity(gift);
      if (!q) __builtin_trap();  // lost: neither in the barn nor kept
      applied[std::get<1>(gift).substr(2)] += *q * n;
    }
    if (applied != first) __builtin_trap();
  }

  moravale::runtime::gift_cards_apply(sim.layer(), params, state);
  if (barn(state) != first) __builtin_trap();  // nothing is applied twice
  sim.journal().clear();
  return 0;
}
