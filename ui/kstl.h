// Collection algorithms over script tables (the `kstl` module), for lists
// and records that arrive from the host or are shared with dialogs. Typed
// C++ containers use the standard algorithms; only `shuffle` has a typed
// form, because it must draw from the host's shared generator.
//
// Searches visit entries in the table's traversal order: integer keys
// ascending, then text keys in byte order, so with several matches the
// first in that order is given. Equality is Value's: scalars by value,
// tables, functions and objects by identity.
#pragma once

#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "host/random.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::ui::kstl {

// pred(key, value) -> bool, over every entry of a table.
template <class P>
concept EntryPredicate = std::predicate<P&, const script::Key&, const script::Value&>;
// pred(index, value) -> bool, over the list 1..n of a table.
template <class P>
concept ListPredicate = std::predicate<P&, std::int64_t, const script::Value&>;

// The number of entries under every key, not only the list 1..n:
// {1, 2, x = 3} has length 3 here and list length 2.
std::size_t length(const script::Table& table);

// The first key whose value equals `value`; nothing when none does.
std::optional<script::Key> find(const script::Table& table, const script::Value& value);

// The first key for whose entry the predicate holds; nothing when none does.
// The predicate is not called again once an entry matched.
template <EntryPredicate P>
std::optional<script::Key> find_if(const script::Table& table, P pred) {
  std::optional<script::Key> found;
  table.for_each([&](script::Key key, const script::Value& value) {
    if (!found && pred(std::as_const(key), value)) found = std::move(key);
  });
  return found;
}

// The number of entries whose value equals `value`.
std::size_t count(const script::Table& table, const script::Value& value);

// The number of entries for which the predicate holds.
template <EntryPredicate P>
std::size_t count_if(const script::Table& table, P pred) {
  std::size_t n = 0;
  table.for_each([&](const script::Key& key, const script::Value& value) {
    if (pred(key, value)) ++n;
  });
  return n;
}

namespace detail {
// Removes the given list positions (ascending, each within 1..n) and closes
// the gaps, keeping the order of the rest.
void remove_positions(script::Table& list, std::span<const std::int64_t> positions);
}  // namespace detail

// Removes every entry of the list 1..n for which pred(index, value) holds;
// the remaining entries close up in their order. The predicate sees each
// entry once, in list order, with its index before any removal. Keys outside
// the list (texts, 0, entries after a gap) are left alone.
template <ListPredicate P>
void remove_if(script::Table& list, P pred) {
  const std::int64_t n = list.length();
  std::vector<std::int64_t> doomed;
  list.for_each([&](const script::Key& key, const script::Value& value) {
    const auto* index = std::get_if<std::int64_t>(&key);
    if (index != nullptr && *index >= 1 && *index <= n && pred(*index, value)) {
      doomed.push_back(*index);
    }
  });
  detail::remove_positions(list, doomed);
}

// Puts `items` in random order in place (Fisher–Yates): for i from the size
// down to 2, draws j = random_int(1, i) and swaps the i-th and j-th items
// (1-based). Draws nothing for fewer than two items.
template <class T>
void shuffle(std::span<T> items, host::Random& random) {
  for (std::size_t i = items.size(); i >= 2; --i) {
    const std::int64_t j = random.random_int(1, static_cast<std::int64_t>(i));
    assert(j >= 1 && static_cast<std::size_t>(j) <= i);
    if (static_cast<std::size_t>(j) != i) {
      using std::swap;
      swap(items[i - 1], items[static_cast<std::size_t>(j) - 1]);
    }
  }
}

template <class T>
void shuffle(std::vector<T>& items, host::Random& random) {
  shuffle(std::span<T>(items), random);
}

// The same shuffle over the list 1..n of a table, with the same draws as a
// span of n items.
void shuffle(script::Table& list, host::Random& random);

}  // namespace moravale::ui::kstl
