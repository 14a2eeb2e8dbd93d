/*
 * Checks the kstl algorithms on small tables built by hand, comparing keys, counts and the list
 * order left behind. Two generators drive the shuffle tests: one plays back fixed answers and
 * records the requested ranges, so single swaps can be checked, and the other computes its draws
 * from a seed, so a whole permutation can be repeated. Two helpers turn text literals into a list
 * and a list back into a vector, which keeps the expected results readable as plain texts.
 */
#include "ui/kstl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/random.h"
#include "host/script/table.h"
#include "host/script/value.h"

namespace moravale::ui {
namespace {

using script::Key;
using script::Table;
using script::TableRef;
using script::Value;

// Answers the scripted draws in order and records every request.
class ScriptedRandom : public host::Random {
 public:
  explicit ScriptedRandom(std::initializer_list<std::int64_t> answers) : answers_(answers) {}

  // The request is recorded before the queue is checked, so an unplanned draw appears in `calls`
  // too. Such a draw fails the test without stopping it, and `lo` is within the requested range,
  // so the range assert in shuffle still holds.
  std::int64_t random_int(std::int64_t lo, std::int64_t hi) override {
    calls.emplace_back(lo, hi);
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected draw " << lo << ".." << hi;
      return lo;
    }
    const std::int64_t answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  // The shuffles draw through random_int alone, so a call here means the draw sequence has
  // changed.
  double random() override {
    ADD_FAILURE() << "unexpected random()";
    return 0.0;
  }
  void randomseed(std::uint64_t) override {}

  std::vector<std::pair<std::int64_t, std::int64_t>> calls;

 private:
  std::deque<std::int64_t> answers_;
};

// A small seeded generator: the same seed gives the same draws.
class SeededRandom : public host::Random {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}
  std::int64_t random_int(std::int64_t lo, std::int64_t hi) override {
    // Unsigned arithmetic wraps modulo 2^64, which is well defined, so the sequence depends on the
    // seed alone.
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    // Both ends are included: 1..20 has 20 possible answers.
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    // Takes the upper bits, because the low bits of a generator with a power-of-two modulus repeat
    // after short periods.
    return lo + static_cast<std::int64_t>((state_ >> 33) % span);
  }
  double random() override { return 0.0; }
  void randomseed(std::uint64_t) override {}

 private:
  std::uint64_t state_;
};

Table list_of(std::initializer_list<const char*> items) {
  Table t;
  for (const char* item : items) t.push(Value(item));
  return t;
}

std::vector<std::string> texts_of(const Table& list) {
  std::vector<std::string> out;
  for (std::int64_t i = 1; i <= list.length(); ++i) {
    // An entry that is not a text shows up as a mismatch in the comparison instead of
    // dereferencing an empty optional.
    out.emplace_back(list.get(i).as_string().value_or("<not a text>"));
  }
  return out;
}

TEST(KstlTest, LengthCountsEveryKey) {
  Table t;
  t.push(Value(1));
  t.push(Value(2));
  t.set("x", Value(3));
  EXPECT_EQ(kstl::length(t), 3u);
  EXPECT_EQ(t.length(), 2);
  EXPECT_EQ(kstl::length(Table()), 0u);
}

TEST(KstlTest, FindGivesAKeyOfAnEqualValue) {
  const TableRef inner = Table::make();
  Table t;
  t.set(1, Value(10));
  t.set(2, Value("10"));
  t.set("x", Value(inner));
  t.set("y", Value(true));
  struct Row {
    const char* name;
    Value wanted;
    std::optional<Key> key;
  };
  // Value(10.0) matches the entry set from the integer 10, since numbers compare by value. The
  // text "10" passes over key 1 and matches key 2. A fresh empty table has the same content as
  // `inner` but another identity, so it is not found.
  const Row rows[] = {
      {"number", Value(10.0), Key(std::int64_t{1})},
      {"text is not the number", Value("10"), Key(std::int64_t{2})},
      {"same table", Value(inner), Key(std::string("x"))},
      {"equal-looking table", Value(Table::make()), std::nullopt},
      {"boolean", Value(true), Key(std::string("y"))},
      {"absent value", Value(11), std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(kstl::find(t, row.wanted), row.key);
  }
}

TEST(KstlTest, FindIfStopsCallingThePredicateAtTheFirstMatch) {
  Table t = list_of({"a", "b", "b", "c"});
  // A later match under a text key: the list must still win, with calls for keys 1 and 2 only.
  t.set("z", Value("b"));
  int calls = 0;
  const auto key = kstl::find_if(t, [&](const Key&, const Value& v) {
    ++calls;
    return v == Value("b");
  });
  EXPECT_EQ(key, Key(std::int64_t{2}));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(kstl::find_if(t, [](const Key&, const Value&) { return false; }), std::nullopt);
}

TEST(KstlTest, CountAndCountIfSeeEveryEntry) {
  Table t;
  t.push(Value(1));
  t.push(Value(2));
  t.push(Value(1));
  t.set("x", Value(1));
  t.set("y", Value("1"));
  // The number 1 is under keys 1, 3 and "x"; the text "1" under "y" is a different value.
  EXPECT_EQ(kstl::count(t, Value(1)), 3u);
  EXPECT_EQ(kstl::count(t, Value("1")), 1u);
  EXPECT_EQ(kstl::count(t, Value(5)), 0u);
  auto text_key = [](const Key& k, const Value&) { return std::holds_alternative<std::string>(k); };
  EXPECT_EQ(kstl::count_if(t, text_key), 2u);
}

TEST(KstlTest, RemoveIfClosesUpInOrder) {
  struct Row {
    const char* name;
    // The array behind this list lives as long as `rows`, because it is initialised within the
    // braces of `rows`. A Row copied out of that scope would refer to a dead array.
    std::initializer_list<const char*> list;
    std::vector<std::string> expected;
  };
  const Row rows[] = {
      {"neighbouring matches", {"a", "x", "x", "b"}, {"a", "b"}},
      {"first and last", {"x", "a", "b", "x"}, {"a", "b"}},
      {"every other", {"x", "a", "x", "b", "x"}, {"a", "b"}},
      {"all", {"x", "x", "x"}, {}},
      {"none", {"a", "b"}, {"a", "b"}},
      {"empty", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Table t = list_of(row.list);
    kstl::remove_if(t, [](std::int64_t, const Value& v) { return v == Value("x"); });
    EXPECT_EQ(texts_of(t), row.expected);
    // Counts every key, so an entry left behind outside the list would show here even when the
    // texts match.
    EXPECT_EQ(kstl::length(t), row.expected.size());
  }
}

TEST(KstlTest, RemoveIfSeesOriginalIndicesAndLeavesOtherKeys) {
  Table t = list_of({"a", "b", "c", "d"});
  // Key 5 stays empty, so the list is still 1..4 and the predicate must not see this entry.
  t.set(6, Value("after a gap"));
  t.set(0, Value("zero"));
  t.set("name", Value("kept"));
  std::vector<std::int64_t> seen;
  kstl::remove_if(t, [&](std::int64_t index, const Value&) {
    seen.push_back(index);
    return index % 2 == 0;
  });
  EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3, 4}));
  EXPECT_EQ(texts_of(t), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(t.get(6), Value("after a gap"));
  EXPECT_EQ(t.get(0), Value("zero"));
  EXPECT_EQ(t.get("name"), Value("kept"));
  // The five are "a", "c" and the entries under 6, 0 and "name".
  EXPECT_EQ(kstl::length(t), 5u);
}

TEST(KstlTest, ShuffleSwapsWithDrawsFromTheTopDown) {
  // i = 4 draws 2: a d c b; i = 3 draws 3: unchanged; i = 2 draws 1: d a c b.
  const std::vector<std::string> expected = {"d", "a", "c", "b"};
  const std::vector<std::pair<std::int64_t, std::int64_t>> draws = {{1, 4}, {1, 3}, {1, 2}};

  ScriptedRandom table_random({2, 3, 1});
  Table t = list_of({"a", "b", "c", "d"});
  t.set("x", Value("kept"));
  kstl::shuffle(t, table_random);
  EXPECT_EQ(texts_of(t), expected);
  EXPECT_EQ(t.get("x"), Value("kept"));
  EXPECT_EQ(table_random.calls, draws);

  ScriptedRandom vector_random({2, 3, 1});
  std::vector<std::string> v = {"a", "b", "c", "d"};
  kstl::shuffle(v, vector_random);
  EXPECT_EQ(v, expected);
  EXPECT_EQ(vector_random.calls, draws);

  ScriptedRandom span_random({2, 3, 1});
  std::array<std::string, 4> a = {"a", "b", "c", "d"};
  // Template deduction does not convert a std::array to a span, so the span is written out.
  kstl::shuffle(std::span<std::string>(a), span_random);
  EXPECT_TRUE(std::equal(a.begin(), a.end(), expected.begin(), expected.end()));
}

TEST(KstlTest, ShuffleOfFewerThanTwoDrawsNothing) {
  // With no answers queued, a draw would also fail inside the generator itself.
  ScriptedRandom random({});
  Table empty;
  kstl::shuffle(empty, random);
  Table one = list_of({"a"});
  kstl::shuffle(one, random);
  std::vector<int> v = {1};
  kstl::shuffle(v, random);
  EXPECT_TRUE(random.calls.empty());
  EXPECT_EQ(texts_of(one), (std::vector<std::string>{"a"}));
}

TEST(KstlTest, ShuffleIsASeededPermutation) {
  auto shuffled = [](std::uint64_t seed) {
    Table t;
    for (int i = 1; i <= 20; ++i) t.push(Value(i));
    SeededRandom random(seed);
    kstl::shuffle(t, random);
    std::vector<double> out;
    for (std::int64_t i = 1; i <= t.length(); ++i) out.push_back(*t.get(i).as_number());
    return out;
  };
  const std::vector<double> first = shuffled(7);
  EXPECT_EQ(first, shuffled(7));
  ASSERT_EQ(first.size(), 20u);
  std::vector<double> sorted = first;
  std::sort(sorted.begin(), sorted.end());
  std::vector<double> identity;
  for (int i = 1; i <= 20; ++i) identity.push_back(i);
  EXPECT_EQ(sorted, identity);
  // The draws are fixed by the seed, so this cannot fail by chance from run to run.
  EXPECT_NE(first, identity);
}

}  // namespace
}  // namespace moravale::ui
