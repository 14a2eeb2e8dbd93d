// The script world's record: a map from integer and text keys to values,
// shared by reference (TableRef). Setting a key to nil removes it, so a
// field is present exactly when it holds a value.
//
// Both key kinds live in sorted flat arrays: the tables of this layer are
// small (rects, records, lists), so one allocation per kind beats one per
// entry, and look-ups are binary searches over contiguous memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "host/script/value.h"

namespace moravale::script {

// A table key: an integer or a text. Numbers with a fraction are not keys.
using Key = std::variant<std::int64_t, std::string>;

// The key a value stands for: a whole number or a text; nothing otherwise.
std::optional<Key> key_of(const Value& v);
Value key_value(const Key& key);

class Table {
 public:
  static TableRef make() { return std::make_shared<Table>(); }

  Value get(std::string_view key) const;
  Value get(std::int64_t index) const;
  Value get_key(const Key& key) const;
  bool has(std::string_view key) const { return find(key) != nullptr; }
  bool has(std::int64_t index) const { return find(index) != nullptr; }

  // nil removes the entry.
  void set(std::string_view key, Value v);
  void set(std::int64_t index, Value v);
  void set_key(const Key& key, Value v);

  // Typed reads: nothing when the field is absent or holds another type.
  std::optional<double> get_number(std::string_view key) const { return get(key).as_number(); }
  std::optional<bool> get_bool(std::string_view key) const { return get(key).as_bool(); }
  std::optional<std::string> get_string(std::string_view key) const;
  TableRef get_table(std::string_view key) const { return get(key).as_table(); }
  Function get_function(std::string_view key) const { return get(key).as_function(); }

  // Number of entries under every key (not only 1..n).
  std::size_t size() const { return ints_.size() + strings_.size(); }
  // The list length: the largest n such that 1..n are all present.
  std::int64_t length() const;
  // Appends at length() + 1.
  void push(Value v);
  // Inserts at `pos` (1-based) of the list, moving later entries up by one.
  void insert(std::int64_t pos, Value v);
  // Removes entry `pos` of the list and closes the gap; answers the removed value.
  Value remove(std::int64_t pos);
  void clear();
  // Room for `list` integer and `fields` text entries without reallocation.
  void reserve(std::size_t list, std::size_t fields = 0);

  // Visits every entry: integer keys ascending, then text keys in byte order.
  // `f` must not add or remove entries of this table.
  template <class F>
  void for_each(F&& f) const {
    for (const auto& [k, v] : ints_) f(Key(k), v);
    for (const auto& [k, v] : strings_) f(Key(k), v);
  }

 private:
  // An environment's lookup reads the entry in place.
  friend class Env;

  using IntEntry = std::pair<std::int64_t, Value>;
  using TextEntry = std::pair<std::string, Value>;

  const Value* find(std::string_view key) const;
  const Value* find(std::int64_t index) const;
  // The first integer entry whose key is not below `index`.
  std::vector<IntEntry>::iterator int_bound(std::int64_t index);
  std::vector<IntEntry>::const_iterator int_bound(std::int64_t index) const;

  // Each sorted by key, keys unique.
  std::vector<IntEntry> ints_;
  std::vector<TextEntry> strings_;
};

// The texts of the list 1..length() of `list`, in order; entries that are no
// texts are left out, and a null list has none.
std::vector<std::string> strings_of(const TableRef& list);

}  // namespace moravale::script
