#include "ui/string_extensions.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace moravale::ui {
namespace {

// A field with its value already written as text.
struct TextField {
  std::string_view name;
  std::string_view value;
};

// True when "{" + name + "}" starts at `pos`, where `text[pos]` is '{'.
bool placeholder_at(std::string_view text, std::size_t pos, std::string_view name) {
  const std::size_t close = pos + 1 + name.size();
  return close < text.size() && text[close] == '}' && text.compare(pos + 1, name.size(), name) == 0;
}

std::string replace_text_fields(std::string_view text, std::span<const TextField> fields) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // text before this index is in `out`
  std::size_t pos = text.find('{');
  while (pos != std::string_view::npos) {
    const TextField* match = nullptr;
    for (const TextField& field : fields) {
      if ((match == nullptr || field.name.size() > match->name.size()) &&
          placeholder_at(text, pos, field.name)) {
        match = &field;
      }
    }
    if (match == nullptr) {
      pos = text.find('{', pos + 1);
      continue;
    }
    out.append(text.substr(copied, pos - copied));
    out.append(match->value);
    copied = pos + match->name.size() + 2;
    pos = text.find('{', copied);
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace

FieldReplacement replace_field(std::string_view text, std::string_view name,
                               std::string_view value) {
  FieldReplacement result;
  std::size_t copied = 0;
  std::size_t pos = text.find('{');
  while (pos != std::string_view::npos) {
    if (!placeholder_at(text, pos, name)) {
      pos = text.find('{', pos + 1);
      continue;
    }
    if (result.count == 0) result.text.reserve(text.size() + value.size());
    result.text.append(text.substr(copied, pos - copied));
    result.text.append(value);
    ++result.count;
    copied = pos + name.size() + 2;
    pos = text.find('{', copied);
  }
  result.text.append(text.substr(copied));
  return result;
}

FieldReplacement replace_field(std::string_view text, std::string_view name,
                               const script::Value& value) {
  // An absent value fills nothing: the player sees the placeholder, never
  // the word "nil".
  if (value.is_nil()) return FieldReplacement{std::string(text), 0};
  if (auto s = value.as_string()) return replace_field(text, name, *s);
  return replace_field(text, name, std::string_view(value.to_text()));
}

std::string replace_fields(std::string_view text, std::span<const Field> fields) {
  // Texts of non-text values; reserved so that the views below stay valid.
  std::vector<std::string> written;
  written.reserve(fields.size());
  std::vector<TextField> text_fields;
  text_fields.reserve(fields.size());
  for (const Field& field : fields) {
    if (field.value.is_nil()) continue;
    if (auto s = field.value.as_string()) {
      text_fields.push_back({field.name, *s});
    } else {
      text_fields.push_back({field.name, written.emplace_back(field.value.to_text())});
    }
  }
  return replace_text_fields(text, text_fields);
}

std::string replace_fields(std::string_view text, std::initializer_list<Field> fields) {
  return replace_fields(text, std::span<const Field>(fields.begin(), fields.size()));
}

std::string replace_fields(std::string_view text, const script::Table& fields) {
  // Names and the texts of non-text values; reserved so that the views below
  // stay valid. The table hands out keys as temporaries, so names are kept.
  std::vector<std::string> written;
  written.reserve(2 * fields.size());
  std::vector<TextField> text_fields;
  text_fields.reserve(fields.size());
  fields.for_each([&](script::Key key, const script::Value& value) {
    std::string_view name;
    if (auto* index = std::get_if<std::int64_t>(&key)) {
      name = written.emplace_back(std::to_string(*index));
    } else {
      name = written.emplace_back(std::move(std::get<std::string>(key)));
    }
    if (auto s = value.as_string()) {
      text_fields.push_back({name, *s});
    } else {
      text_fields.push_back({name, written.emplace_back(value.to_text())});
    }
  });
  return replace_text_fields(text, text_fields);
}

}  // namespace moravale::ui
