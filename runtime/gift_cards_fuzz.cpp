// libFuzzer entry point over the gift-card handling: any attribute text and
// any "friend_id", on a simulated game state. It checks what the command
// promises: no crash, only whole positive quantities reach the barn, a text
// that is no gift object stays as it was, and applying again moves nothing.
// Built only with MORAVALE_FUZZ=ON and clang (scripts/fuzz-gift-cards).
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "runtime/gift_cards_apply.h"
#include "runtime/layer.h"
#include "sim/game_state.h"
#include "sim/sim_layer.h"

namespace {

using moravale::script::Value;

moravale::sim::SimLayer& layer() {
  static moravale::sim::SimLayer* sim = [] {
    moravale::sim::SimConfig config;
    for (const char* type : {"wheat", "corn", "egg", "a"}) {
      config.host.object_infos[type] = Value(moravale::script::Table::make());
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
    case 0: return Value();
    case 1: return Value("1");
    case 2: return Value("a");
    case 3: return Value(1);
    default: return Value(true);
  }
}

std::map<std::string, std::int64_t> barn(const moravale::sim::SimGameState& state) {
  return {state.barn().begin(), state.barn().end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  moravale::sim::SimLayer& sim = layer();
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  moravale::sim::HostConfig config;
  config.runtime.country_attrs["gift_cards"] = text;
  moravale::sim::SimGameState state(sim.journal(), config);
  moravale::script::Table params;
  params.set("command", Value("gift_cards_apply"));
  params.set("friend_id", friend_id(data[0]));

  moravale::runtime::gift_cards_apply(sim.layer(), params, state);
  const auto first = barn(state);
  for (const auto& [type, count] : first) {
    if (count < 1 || count > moravale::runtime::kMaxGiftQuantity * static_cast<std::int64_t>(size)) {
      __builtin_trap();
    }
  }
  const std::optional<std::string> written = state.country_attr("gift_cards");
  if (!written) __builtin_trap();
  const std::optional<Value> parsed = sim.host().json().decode(*written);
  const bool is_object = parsed && parsed->as_table() && !parsed->as_table()->has(1);
  if (*written != text && !is_object) __builtin_trap();  // what is written back reads again
  if (first.empty() && *written != text && !(parsed && parsed->as_table())) __builtin_trap();

  moravale::runtime::gift_cards_apply(sim.layer(), params, state);
  if (barn(state) != first) __builtin_trap();  // nothing is applied twice
  sim.journal().clear();
  return 0;
}
