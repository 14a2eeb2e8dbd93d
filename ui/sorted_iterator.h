// `spairs`: a traversal of a table in sorted key order. The keys are taken
// when `spairs` is called: entries added afterwards are not visited, and a
// key removed meanwhile is still visited, with a nil value. Each value is
// read from the table when its pair is reached. The table must outlive the
// traversal.
//
//   for (const auto& [key, value] : ui::spairs(table)) ...
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::ui {

// order(table, a, b) -> bool: true when key a comes before key b; must be a
// strict weak order.
template <class O>
concept KeyOrder = std::predicate<O&, const script::Table&, const script::Key&, const script::Key&>;

class SortedPairs {
 public:
  class Iterator {
   public:
    using value_type = std::pair<const script::Key&, script::Value>;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    value_type operator*() const { return {*key_, table_->get_key(*key_)}; }
    Iterator& operator++() {
      ++key_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++key_;
      return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.key_ == b.key_; }

   private:
    friend class SortedPairs;
    Iterator(const script::Table* table, const script::Key* key) : table_(table), key_(key) {}
    const script::Table* table_ = nullptr;
    const script::Key* key_ = nullptr;
  };

  SortedPairs(const script::Table& table, std::vector<script::Key> keys)
      : table_(&table), keys_(std::move(keys)) {}

  Iterator begin() const { return {table_, keys_.data()}; }
  Iterator end() const { return {table_, keys_.data() + keys_.size()}; }

 private:
  const script::Table* table_;
  std::vector<script::Key> keys_;
};

namespace detail {
// Every key of the table, in its traversal order.
std::vector<script::Key> table_keys(const script::Table& table);
}  // namespace detail

// In the natural order: integer keys ascending, then text keys by bytes
// (numbers before texts when a table holds both).
SortedPairs spairs(const script::Table& table);

// In the order the predicate gives, called as order(table, a, b).
template <KeyOrder O>
SortedPairs spairs(const script::Table& table, O order) {
  std::vector<script::Key> keys = detail::table_keys(table);
  std::sort(keys.begin(), keys.end(),
            [&](const script::Key& a, const script::Key& b) { return order(table, a, b); });
  return SortedPairs(table, std::move(keys));
}

}  // namespace moravale::ui
