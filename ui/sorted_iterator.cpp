#include "ui/sorted_iterator.h"

namespace moravale::ui {

std::vector<script::Key> detail::table_keys(const script::Table& table) {
  std::vector<script::Key> keys;
  keys.reserve(table.size());
  table.for_each([&](script::Key key, const script::Value&) { keys.push_back(std::move(key)); });
  return keys;
}

SortedPairs spairs(const script::Table& table) {
  // The table's traversal order is already the natural key order.
  return SortedPairs(table, detail::table_keys(table));
}

}  // namespace moravale::ui
