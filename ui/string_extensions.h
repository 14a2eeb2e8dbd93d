// Placeholder filling for texts of the string table. A placeholder is a name
// in braces ("{count}", "{new_level}", "{0}"). Names and values are literal:
// no character has a pattern meaning, so "%", "$", "." or braces in either
// stand for themselves.
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::ui {

struct FieldReplacement {
  std::string text;
  std::size_t count = 0;  // placeholders replaced
};

// `text` with every "{" + name + "}" replaced by `value`, and how many were
// replaced. Occurrences are found left to right and do not overlap; the
// inserted value is not searched again. An empty name fills "{}".
FieldReplacement replace_field(std::string_view text, std::string_view name,
                               std::string_view value);
// The value written as text: a whole number without a decimal part, a
// boolean as "true" or "false" (Value::to_text). A nil value is an absent
// one: the text comes back unchanged, with the count 0.
FieldReplacement replace_field(std::string_view text, std::string_view name,
                               const script::Value& value);
template <class N>
requires std::is_arithmetic_v<N> FieldReplacement replace_field(std::string_view text,
                                                                std::string_view name, N value) {
  return replace_field(text, name, script::Value(value));
}

// One placeholder and its value, for `replace_fields`. Takes anything a
// Value is made from, so callers write {{"count", 3}, {"name", farm_name}}.
struct Field {
  template <class V>
  requires std::constructible_from<script::Value, V> Field(std::string_view field_name,
                                                           V&& field_value)
      : name(field_name), value(std::forward<V>(field_value)) {}

  std::string_view name;
  script::Value value;
};

// `text` with the placeholder of every field replaced by its value, in one
// pass over the text: an inserted value is never searched again, so a farm
// name typed as "{count}" stays as typed. A nil value is an absent field and
// leaves its placeholder. Placeholders no field names stay unchanged. Where
// two names match at one place the longer placeholder wins, and of equal
// names the first listed.
std::string replace_fields(std::string_view text, std::span<const Field> fields);
std::string replace_fields(std::string_view text, std::initializer_list<Field> fields);
// Fields from a table: keys are the names (an integer key is its decimal
// text, so key 0 fills "{0}"), values as above.
std::string replace_fields(std::string_view text, const script::Table& fields);

}  // namespace moravale::ui
