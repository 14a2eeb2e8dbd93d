/*
 * Checks the order in which spairs visits a table, with and without a predicate, and what a
 * traversal sees when the table changes during the loop. The visit helper drains a traversal into
 * key and value pairs for comparison with a written-out list. A traversal only points at its
 * table, so each table here outlives the loop over it.
 */
#include "ui/sorted_iterator.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::ui {
namespace {

using script::Key;
using script::Table;
using script::Value;

static_assert(std::input_iterator<SortedPairs::Iterator>);

Key k(std::int64_t i) { return Key(i); }
Key k(const char* s) { return Key(std::string(s)); }

std::vector<std::pair<Key, Value>> visit(const SortedPairs& pairs) {
  // Keys are copied out, since the iterator hands them over as references into the SortedPairs.
  std::vector<std::pair<Key, Value>> out;
  for (const auto& [key, value] : pairs) out.emplace_back(key, value);
  return out;
}

TEST(SpairsTest, NaturalOrderIsNumbersAscendingThenTextsByBytes) {
  Table t;
  t.set("b", Value(1));
  t.set(10, Value(2));
  t.set("B", Value(3));
  t.set(-1, Value(4));
  t.set("\xc3\xa4", Value(5));  // a byte above every ASCII letter
  t.set(2, Value(6));
  t.set("a", Value(7));
  // Numbers go by value, so 2 precedes 10, and "B" (0x42) precedes "a" (0x61).
  const std::vector<std::pair<Key, Value>> expected = {
      {k(-1), Value(4)},  {k(2), Value(6)},   {k(10), Value(2)},         {k("B"), Value(3)},
      {k("a"), Value(7)}, {k("b"), Value(1)}, {k("\xc3\xa4"), Value(5)},
  };
  EXPECT_EQ(visit(spairs(t)), expected);
  EXPECT_TRUE(visit(spairs(Table())).empty());
}

TEST(SpairsTest, OrderPredicateGetsTheTableAndBothKeys) {
  Table t;
  t.set("low", Value(1));
  t.set("high", Value(30));
  t.set("mid", Value(20));
  const Table* seen = nullptr;
  const SortedPairs pairs = spairs(t, [&](const Table& table, const Key& a, const Key& b) {
    seen = &table;
    return *table.get_key(a).as_number() > *table.get_key(b).as_number();
  });
  // Sorting happens inside spairs, so the predicate has run before anything is visited.
  EXPECT_EQ(seen, &t);
  const std::vector<std::pair<Key, Value>> expected = {
      {k("high"), Value(30)}, {k("mid"), Value(20)}, {k("low"), Value(1)}};
  EXPECT_EQ(visit(pairs), expected);
}

TEST(SpairsTest, VisitsTheKeysTakenAtTheStartWithCurrentValues) {
  Table t;
  t.set(1, Value("a"));
  t.set(2, Value("b"));
  t.set(3, Value("c"));
  std::vector<std::pair<Key, Value>> seen;
  for (const auto& [key, value] : spairs(t)) {
    seen.emplace_back(key, value);
    if (key == k(1)) {
      // Key 4 comes too late for the keys taken at the start, while the values of 2 and 3 are read
      // only when reached, giving the new text and nil.
      t.set(4, Value("added"));
      t.set(2, Value("changed"));
      t.set(3, Value());
    }
  }
  const std::vector<std::pair<Key, Value>> expected = {
      {k(1), Value("a")}, {k(2), Value("changed")}, {k(3), Value()}};
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace moravale::ui
