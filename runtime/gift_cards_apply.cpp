#include "runtime/gift_cards_apply.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/host_number.h"
#include "core/layer.h"

namespace moravale::runtime {
namespace {

constexpr std::string_view kPrefix = "[gift_cards] local_proc: gift_cards_apply";
constexpr std::string_view kAttribute = "gift_cards";

// Which senders' gifts to apply.
struct SenderFilter {
  enum class Kind { all, one, none } kind = Kind::all;
  std::string id;
  bool takes(std::string_view sender) const {
    return kind == Kind::all || (kind == Kind::one && sender == id);
  }
};

SenderFilter filter_of(const script::Value& friend_id) {
  if (friend_id.is_nil()) return {};
  if (auto s = friend_id.as_string()) return {SenderFilter::Kind::one, std::string(*s)};
  // User ids may arrive as numbers.
  if (auto n = friend_id.as_number()) return {SenderFilter::Kind::one, script::number_to_text(*n)};
  // Anything else names no sender; it must not widen to "every sender".
  return {SenderFilter::Kind::none, {}};
}

// A table whose keys are exactly 1..n.
bool is_list(const script::Table& t) { return static_cast<std::size_t>(t.length()) == t.size(); }

bool has_integer_keys(const script::Table& t) {
  bool found = false;
  t.for_each([&](const script::Key& k, const script::Value&) {
    if (std::holds_alternative<std::int64_t>(k)) found = true;
  });
  return found;
}

// The quantity of a gift item, when it is one the barn may take.
std::optional<int> quantity_of(const script::Value& v) {
  const std::optional<double> n = v.as_number();
  if (!n) return std::nullopt;
  const std::optional<std::int64_t> quantity =
      core::to_integer(*n, {1, kMaxGiftQuantity}, core::Fraction::kRefuse);
  if (!quantity) return std::nullopt;
  return static_cast<int>(*quantity);
}

class Apply {
 public:
  Apply(core::Layer& layer, host::GameState& state) : layer_(layer), state_(state) {}

  // The sender's list with what was not applied, or nothing when every
  // gift of it was applied.
  std::optional<script::Value> apply_sender(const std::string& sender, const script::Value& gifts) {
    const script::TableRef list = gifts.as_table();
    if (!list || !is_list(*list)) {
      layer_.print({kPrefix, "not a list of gifts, kept", sender});
      return gifts;
    }
    auto kept = script::Table::make();
    for (std::int64_t i = 1; i <= list->length(); ++i) {
      if (std::optional<script::Value> rest = apply_record(sender, list->get(i))) kept->push(*rest);
    }
    layer_.print({kPrefix, "processed", sender});
    if (kept->size() == 0) return std::nullopt;
    return script::Value(kept);
  }

 private:
  // The record with the items that were not applied, or nothing when none
  // is left.
  std::optional<script::Value> apply_record(const std::string& sender,
                                            const script::Value& record) {
    const script::TableRef r = record.as_table();
    if (!r) {
      layer_.print({kPrefix, "not a gift record, kept", sender, record.to_text()});
      return record;
    }
    const script::Value items = r->get("items");
    if (items.is_nil()) return std::nullopt;
    const script::TableRef list = items.as_table();
    if (!list) {
      layer_.print({kPrefix, "items are not a record, kept", sender, items.to_text()});
      return record;
    }
    auto left = script::Table::make();
    list->for_each([&](const script::Key& key, const script::Value& quantity) {
      if (!apply_item(sender, key, quantity)) left->set_key(key, quantity);
    });
    if (left->size() == 0) return std::nullopt;
    auto rest = script::Table::make();
    r->for_each([&](const script::Key& key, const script::Value& v) { rest->set_key(key, v); });
    rest->set("items", script::Value(left));
    return script::Value(rest);
  }

  bool apply_item(const std::string& sender, const script::Key& key,
                  const script::Value& quantity) {
    // Any type name goes to the barn, whether or not this client's object
    // factory knows it: the server granted the gift. Integer keys come
    // from an "items" list and name no type.
    const std::string* type_name = std::get_if<std::string>(&key);
    const std::optional<int> count = quantity_of(quantity);
    if (type_name == nullptr || type_name->empty() || !count) {
      layer_.print(
          {kPrefix, "skip item", sender, script::key_value(key).to_text(), quantity.to_text()});
      return false;
    }
    layer_.print({kPrefix, sender, *type_name, script::number_to_text(*count)});
    if (state_.have_barn_item(*type_name)) {
      state_.append_barn_quantity(*type_name, *count);
    } else {
      state_.add_to_barn(*type_name, *count);
    }
    return true;
  }

  core::Layer& layer_;
  host::GameState& state_;
};

// "{", then per sender its key as a JSON string, ":[", its records each as
// JSON separated by ",", "]"; senders separated by ","; then "}". A sender
// kept unchanged because it held no list is written as it came.
std::string encode(host::Json& json,
                   const std::vector<std::pair<std::string, script::Value>>& senders) {
  if (senders.empty()) return "{}";
  std::string out = "{";
  for (std::size_t s = 0; s < senders.size(); ++s) {
    const auto& [key, gifts] = senders[s];
    if (s > 0) out += ',';
    out += json.encode(script::Value(key));
    out += ':';
    const script::TableRef list = gifts.as_table();
    if (!list || !is_list(*list)) {
      out += json.encode(gifts);
      continue;
    }
    out += '[';
    for (std::int64_t i = 1; i <= list->length(); ++i) {
      if (i > 1) out += ',';
      out += json.encode(list->get(i));
    }
    out += ']';
  }
  out += '}';
  return out;
}

}  // namespace

LocalStatus gift_cards_apply(core::Layer& layer, const script::Table& params,
                             host::GameState& state) {
  const script::Value friend_id = params.get("friend_id");
  layer.print({kPrefix, "friend_id", friend_id.to_text()});
  const std::optional<std::string> attribute = state.get_country_attr(kAttribute);
  layer.print({kPrefix, "gift_cards", attribute ? std::string_view(*attribute) : "nil"});

  script::TableRef senders = script::Table::make();
  if (attribute) {
    const std::optional<script::Value> parsed = layer.host().json().decode(*attribute);
    senders = parsed ? parsed->as_table() : nullptr;
    // Keys of a JSON array are no sender ids. Writing "{}" over what cannot
    // be read would destroy the player's gifts, so it stays as it is.
    if (!senders || has_integer_keys(*senders)) {
      layer.print({kPrefix, "not a gift object, left unchanged"});
      return LocalStatus::cmd_local_processed;
    }
  }

  const SenderFilter filter = filter_of(friend_id);
  Apply apply(layer, state);
  std::vector<std::pair<std::string, script::Value>> remaining;
  senders->for_each([&](const script::Key& key, const script::Value& gifts) {
    const std::string& sender = std::get<std::string>(key);
    if (!filter.takes(sender)) {
      layer.print({kPrefix, "skip", sender});
      remaining.emplace_back(sender, gifts);
      return;
    }
    if (std::optional<script::Value> rest = apply.apply_sender(sender, gifts)) {
      remaining.emplace_back(sender, std::move(*rest));
    }
  });

  const std::string text = encode(layer.host().json(), remaining);
  state.set_country_attr(kAttribute, text);
  layer.print({kPrefix, "written", text});
  return LocalStatus::cmd_local_processed;
}

void register_gift_cards_apply(core::Layer& layer, script::ModuleTable& table) {
  table.register_module("gift_cards_apply", [&layer](script::ModuleLoad&) {
    auto commands = layer.global_object<ScriptableCommands>("scriptable_commands");
    if (!commands) {
      layer.print("[gift_cards] no scriptable_commands, gift_cards_apply not added");
      return script::Value();
    }
    commands->add_command("gift_cards_apply",
                          [&layer](const script::Table& params, host::GameState& state) {
                            return gift_cards_apply(layer, params, state);
                          });
    return script::Value();
  });
}

}  // namespace moravale::runtime
