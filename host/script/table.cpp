/*
 * Stores a table as two key-sorted arrays, one for integer keys and one for text keys. Reads and
 * writes both start from a lower-bound search, which gives either the entry or the place where a
 * new one keeps the order. The list operations rest on length(), which measures the unbroken run
 * of keys from 1, and they shift keys only inside that run. Entries beyond a gap therefore keep
 * their keys.
 */
#include "host/script/table.h"

#include <algorithm>
#include <cmath>

namespace moravale::script {

std::optional<Key> key_of(const Value& v) {
  if (auto s = v.as_string()) return Key(std::string(*s));
  if (auto d = v.as_number()) {
    // The bound lies below 2^53, where a double still holds whole numbers exactly, and it keeps
    // the cast in range. 2.0 gives key 2, while 2.5, infinity and NaN give no key.
    if (std::isfinite(*d) && *d == std::floor(*d) && std::fabs(*d) < 9.0e15) {
      return Key(static_cast<std::int64_t>(*d));
    }
  }
  return std::nullopt;
}

Value key_value(const Key& key) {
  if (const auto* i = std::get_if<std::int64_t>(&key)) return Value(*i);
  return Value(std::get<std::string>(key));
}

namespace {

template <class Entries>
auto text_bound(Entries& entries, std::string_view key) {
  return std::lower_bound(
      entries.begin(), entries.end(), key,
      [](const auto& e, std::string_view k) { return std::string_view(e.first) < k; });
}

}  // namespace

std::vector<Table::IntEntry>::iterator Table::int_bound(std::int64_t index) {
  // Lists are filled in order: an index past the last entry is the common case.
  if (ints_.empty() || ints_.back().first < index) return ints_.end();
  return std::lower_bound(ints_.begin(), ints_.end(), index,
                          [](const IntEntry& e, std::int64_t k) { return e.first < k; });
}

std::vector<Table::IntEntry>::const_iterator Table::int_bound(std::int64_t index) const {
  if (ints_.empty() || ints_.back().first < index) return ints_.end();
  return std::lower_bound(ints_.begin(), ints_.end(), index,
                          [](const IntEntry& e, std::int64_t k) { return e.first < k; });
}

const Value* Table::find(std::string_view key) const {
  auto it = text_bound(strings_, key);
  return it != strings_.end() && it->first == key ? &it->second : nullptr;
}

const Value* Table::find(std::int64_t index) const {
  auto it = int_bound(index);
  return it != ints_.end() && it->first == index ? &it->second : nullptr;
}

Value Table::get(std::string_view key) const {
  const Value* v = find(key);
  return v ? *v : Value();
}

Value Table::get(std::int64_t index) const {
  const Value* v = find(index);
  return v ? *v : Value();
}

Value Table::get_key(const Key& key) const {
  if (const auto* i = std::get_if<std::int64_t>(&key)) return get(*i);
  return get(std::string_view(std::get<std::string>(key)));
}

void Table::set(std::string_view key, Value v) {
  auto it = text_bound(strings_, key);
  const bool found = it != strings_.end() && it->first == key;
  // Storing nil would break the rule that a present entry holds a value, so nil erases, and does
  // nothing when the key is absent.
  if (v.is_nil()) {
    if (found) strings_.erase(it);
  } else if (found) {
    it->second = std::move(v);
  } else {
    strings_.emplace(it, std::string(key), std::move(v));
  }
}

void Table::set(std::int64_t index, Value v) {
  auto it = int_bound(index);
  const bool found = it != ints_.end() && it->first == index;
  if (v.is_nil()) {
    if (found) ints_.erase(it);
  } else if (found) {
    it->second = std::move(v);
  } else {
    ints_.emplace(it, index, std::move(v));
  }
}

void Table::set_key(const Key& key, Value v) {
  if (const auto* i = std::get_if<std::int64_t>(&key)) {
    set(*i, std::move(v));
  } else {
    set(std::string_view(std::get<std::string>(key)), std::move(v));
  }
}

std::optional<std::string> Table::get_string(std::string_view key) const {
  const Value* v = find(key);
  if (!v) return std::nullopt;
  if (auto s = v->as_string()) return std::string(*s);
  return std::nullopt;
}

std::int64_t Table::length() const {
  // Keys are unique and ascending, so from the entry of key 1 on, the entry
  // k places further holds key k + 1 exactly while the run 1..n is unbroken.
  // Once broken it stays broken: a binary search finds the end of the run.
  const auto first = int_bound(1);
  if (first == ints_.end() || first->first != 1) return 0;
  // Skips entries with keys below 1: with keys -1, 0, 1, 2 the base is 2, and only the last two
  // entries count towards the length.
  const auto base = first - ints_.begin();
  auto unbroken = [&](std::ptrdiff_t k) {
    return ints_[static_cast<std::size_t>(base + k)].first == k + 1;
  };
  std::ptrdiff_t lo = 0;                                                 // unbroken(lo) holds
  std::ptrdiff_t hi = static_cast<std::ptrdiff_t>(ints_.size()) - base;  // past the end
  // The whole rest is often one run, and this settles it with a single comparison. It also
  // establishes that position hi - 1 is broken before the search starts.
  if (unbroken(hi - 1)) return hi;
  // Keys 1, 2, 4, 5 start with hi = 4. Position 2 holds 4 instead of 3, so hi becomes 2; position
  // 1 holds 2, so lo becomes 1, and the length is 2.
  while (hi - lo > 1) {
    const std::ptrdiff_t mid = lo + (hi - lo) / 2;
    if (unbroken(mid)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return lo + 1;
}

// With keys 1, 2, 4 the value lands at 3 and joins the runs, so the length becomes 4. Pushing nil
// changes nothing.
void Table::push(Value v) { set(length() + 1, std::move(v)); }

void Table::insert(std::int64_t pos, Value v) {
  const std::int64_t n = length();
  // pos == n + 1 is allowed and appends; positions further out are ignored.
  if (pos < 1 || pos > n + 1) return;
  // Entries pos..n move up by one: key n + 1 is free, so the order holds.
  auto it = int_bound(pos);
  for (auto shift = it; shift != ints_.end() && shift->first <= n; ++shift) ++shift->first;
  // A nil still moves the later entries and leaves a gap: inserted at 2 into a list of three, it
  // leaves keys 1, 3, 4 and a length of 1.
  if (!v.is_nil()) ints_.emplace(it, pos, std::move(v));
}

Value Table::remove(std::int64_t pos) {
  const std::int64_t n = length();
  if (pos < 1 || pos > n) return Value();
  auto it = int_bound(pos);
  // Taken out before the erase, which destroys the entry and moves the following ones down.
  Value removed = std::move(it->second);
  it = ints_.erase(it);
  // Stops at the old length: removing 2 from keys 1, 2, 3, 5 turns 3 into 2 and leaves 5 alone.
  for (; it != ints_.end() && it->first <= n; ++it) --it->first;
  return removed;
}

void Table::clear() {
  ints_.clear();
  strings_.clear();
}

void Table::reserve(std::size_t list, std::size_t fields) {
  ints_.reserve(list);
  strings_.reserve(fields);
}

std::vector<std::string> strings_of(const TableRef& list) {
  std::vector<std::string> out;
  if (!list) return out;
  const std::int64_t n = list->length();
  out.reserve(static_cast<std::size_t>(n));
  // The list ends at the first gap, so texts stored after it are not collected.
  for (std::int64_t i = 1; i <= n; ++i) {
    // Held: the view read from the entry lives only as long as the entry's copy.
    const Value entry = list->get(i);
    if (auto s = entry.as_string()) out.emplace_back(*s);
  }
  return out;
}

}  // namespace moravale::script
