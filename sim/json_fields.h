// Strict reads of scenario JSON. Each read names the value by its path
// ("host.device.is_tablet") and throws ScenarioError when the value is of the
// wrong type or out of range, so a scenario file never loses a setting
// silently.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace moravale::sim::json_fields {

using nlohmann::json;

inline constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Throws ScenarioError(message).
[[noreturn]] void fail(std::string message);

// The path of `key` below `path` ("a.b"); the key alone at the top level.
std::string child(const std::string& path, std::string_view key);
// The path of the `index`th element of the array at `path` ("a[2]").
std::string element(const std::string& path, std::size_t index);

bool boolean(const json& v, const std::string& path);
std::string string(const json& v, const std::string& path);
double number(const json& v, const std::string& path);
// An integer from `lo` to `hi`.
std::int64_t integer(const json& v, const std::string& path, std::int64_t lo, std::int64_t hi);
// An array of strings, as a set.
std::set<std::string> string_set(const json& v, const std::string& path);
// An object of numbers by name.
std::map<std::string, double> number_map(const json& v, const std::string& path);

// The fields of one JSON object. Every key must be one of `allowed`.
class Fields {
 public:
  Fields(const json& j, std::string path, std::span<const std::string_view> allowed);
  Fields(const json& j, std::string path, std::initializer_list<std::string_view> allowed)
      : Fields(j, std::move(path), std::span<const std::string_view>(allowed.begin(), allowed.size())) {}

  // The value of `key`; null when the object lacks it. Valid while the object lives.
  const json* find(std::string_view key) const;
  std::string path(std::string_view key) const { return child(path_, key); }

  // Each `get` leaves `out` as it is when the key is absent.
  void get(std::string_view key, bool& out) const;
  void get(std::string_view key, std::optional<bool>& out) const;
  void get(std::string_view key, double& out) const;
  void get(std::string_view key, std::optional<double>& out) const;
  void get(std::string_view key, std::string& out) const;
  // A string, or null for "the record lacks this text".
  void get(std::string_view key, std::optional<std::string>& out) const;
  void get(std::string_view key, std::set<std::string>& out) const;
  void get(std::string_view key, std::map<std::string, double>& out) const;
  // An integer of at least `lo`.
  void get(std::string_view key, int& out, std::int64_t lo) const;

 private:
  const json& j_;
  std::string path_;
};

}  // namespace moravale::sim::json_fields
