/*
 * Fills the record lists in which units collect members and arguments, converts bindings to and
 * from attribute text, and looks up units in their set. Lists and sets both let a reader notice
 * change: a list moves its revision on when a slot's content changes, and a set swaps its
 * membership object when a unit is put in. Names and binding kinds come from tables indexed by
 * enum value, so the tables and the enums must keep the same order.
 */
#include "shadergen/unit.h"

#include <atomic>

#include "shadergen/text.h"

namespace moravale::shadergen {

namespace {

// unit_name indexes this by the enum value and unit_id_from_name casts the index back, so a name
// out of place would lead to another unit's slot.
constexpr std::array<std::string_view, kUnitIdCount> kUnitNames{
    "common_part_unit",
    "matrixes_unit",
    "uniforms_unit_fragment",
    "uniforms_unit_vertex",
    "custom_uniforms_unit",
    "fragment_input_unit",
    "vertex_input_unit",
    "vmain_function_declaration_unit",
    "fmain_function_declaration_unit",
    "vertex_color_unit",
    "texture_coords_unit",
    "skeleton_animation_generator",
};

}  // namespace

bool ItemList::add(std::string_view type_prefix, std::string_view type, std::string_view name,
                   std::string_view atr) {
  Item& item = items_.append();
  // Units refill their lists with the same records call after call; checking
  // costs less than writing.
  const std::string& held_type = item.type;
  // The total length is compared first, so both views cut from held_type below lie inside it.
  if (held_type.size() == type_prefix.size() + type.size() &&
      same_text({held_type.data(), type_prefix.size()}, type_prefix) &&
      same_text({held_type.data() + type_prefix.size(), type.size()}, type) &&
      same_text(item.name, name) && same_text(item.atr, atr)) {
    return false;
  }
  ++revision_;
  item.type.assign(type_prefix);
  item.type.append(type);
  item.name.assign(name);
  item.atr.assign(atr);
  return true;
}

namespace {

constexpr std::array<std::string_view, 3> kBindingKinds{"buffer", "texture", "sampler"};

}  // namespace

std::optional<Binding> binding_of(std::string_view atr) {
  constexpr std::string_view kOpen = "[[";
  constexpr std::string_view kClose = ")]]";
  if (!atr.starts_with(kOpen) || !atr.ends_with(kClose)) return std::nullopt;
  // An opening "[[" and a closing ")]]" cannot share characters, so this length never wraps below
  // zero. "[[buffer(12)]]" leaves "buffer(12".
  std::string_view inner = atr.substr(kOpen.size(), atr.size() - kOpen.size() - kClose.size());
  for (std::size_t kind = 0; kind < kBindingKinds.size(); ++kind) {
    const std::string_view name = kBindingKinds[kind];
    if (!inner.starts_with(name) || inner.size() <= name.size() || inner[name.size()] != '(') {
      continue;
    }
    const std::string_view digits = inner.substr(name.size() + 1);
    // Three digits keep the index at 999 or less, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int index = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      index = index * 10 + (c - '0');
    }
    return Binding{static_cast<Binding::Kind>(kind), index};
  }
  return std::nullopt;
}

std::string binding_text(Binding binding) {
  std::string text = "[[";
  text.append(kBindingKinds[static_cast<std::size_t>(binding.kind)]);
  text.push_back('(');
  append_decimal(text, binding.index);
  text.append(")]]");
  return text;
}

std::uint64_t new_text_stamp() {
  static std::atomic<std::uint64_t> last{0};
  // fetch_add answers the value before the addition, so the first stamp is 1. Relaxed order is
  // enough, because only the number's uniqueness matters.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::string_view unit_name(UnitId id) { return kUnitNames[static_cast<std::size_t>(id)]; }

std::optional<UnitId> unit_id_from_name(std::string_view name) {
  for (std::size_t i = 0; i < kUnitNames.size(); ++i) {
    if (kUnitNames[i] == name) return static_cast<UnitId>(i);
  }
  return std::nullopt;
}

Unit* UnitSet::find(std::string_view name) const {
  // A known name is answered from its slot even when that is empty; set() never puts such a name
  // into others_.
  if (std::optional<UnitId> id = unit_id_from_name(name)) return find(*id);
  for (const auto& [other_name, unit] : others_) {
    if (other_name == name) return unit.get();
  }
  return nullptr;
}

void UnitSet::set(UnitId id, std::unique_ptr<Unit> unit) {
  known_[static_cast<std::size_t>(id)] = std::move(unit);
  membership_ = std::make_shared<Membership>();
}

void UnitSet::set(std::string_view name, std::unique_ptr<Unit> unit) {
  if (std::optional<UnitId> id = unit_id_from_name(name)) {
    set(*id, std::move(unit));
    return;
  }
  membership_ = std::make_shared<Membership>();
  for (auto& [other_name, held] : others_) {
    if (other_name == name) {
      held = std::move(unit);
      return;
    }
  }
  others_.emplace_back(std::string(name), std::move(unit));
}

}  // namespace moravale::shadergen
