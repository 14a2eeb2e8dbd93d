#include "host/script/table.h"

#include <cmath>

namespace moravale::script {

std::optional<Key> key_of(const Value& v) {
  if (auto s = v.as_string()) return Key(std::string(*s));
  if (auto d = v.as_number()) {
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

Value Table::get(std::string_view key) const {
  auto it = strings_.find(key);
  return it == strings_.end() ? Value() : it->second;
}

Value Table::get(std::int64_t index) const {
  auto it = ints_.find(index);
  return it == ints_.end() ? Value() : it->second;
}

Value Table::get_key(const Key& key) const {
  if (const auto* i = std::get_if<std::int64_t>(&key)) return get(*i);
  return get(std::string_view(std::get<std::string>(key)));
}

void Table::set(std::string_view key, Value v) {
  auto it = strings_.find(key);
  if (v.is_nil()) {
    if (it != strings_.end()) strings_.erase(it);
  } else if (it != strings_.end()) {
    it->second = std::move(v);
  } else {
    strings_.emplace(std::string(key), std::move(v));
  }
}

void Table::set(std::int64_t index, Value v) {
  if (v.is_nil()) {
    ints_.erase(index);
  } else {
    ints_.insert_or_assign(index, std::move(v));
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
  auto it = strings_.find(key);
  if (it == strings_.end()) return std::nullopt;
  if (auto s = it->second.as_string()) return std::string(*s);
  return std::nullopt;
}

std::int64_t Table::length() const {
  std::int64_t n = 0;
  for (auto it = ints_.find(1); it != ints_.end() && it->first == n + 1; ++it) ++n;
  return n;
}

void Table::push(Value v) { set(length() + 1, std::move(v)); }

void Table::insert(std::int64_t pos, Value v) {
  const std::int64_t n = length();
  if (pos < 1 || pos > n + 1) return;
  for (std::int64_t i = n; i >= pos; --i) ints_[i + 1] = std::move(ints_[i]);
  set(pos, std::move(v));
}

Value Table::remove(std::int64_t pos) {
  const std::int64_t n = length();
  if (pos < 1 || pos > n) return Value();
  Value removed = std::move(ints_[pos]);
  for (std::int64_t i = pos; i < n; ++i) ints_[i] = std::move(ints_[i + 1]);
  ints_.erase(n);
  return removed;
}

void Table::clear() {
  ints_.clear();
  strings_.clear();
}

}  // namespace moravale::script
