#include "sim/json_fields.h"

#include <algorithm>
#include <utility>

#include "sim/scenario.h"

namespace moravale::sim::json_fields {

void fail(std::string message) { throw ScenarioError(std::move(message)); }

std::string child(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string element(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

bool boolean(const json& v, const std::string& path) {
  if (!v.is_boolean()) fail(path + " must be a boolean");
  return v.get<bool>();
}

std::string string(const json& v, const std::string& path) {
  if (!v.is_string()) fail(path + " must be a string");
  return v.get<std::string>();
}

double number(const json& v, const std::string& path) {
  if (!v.is_number()) fail(path + " must be a number");
  return v.get<double>();
}

std::int64_t integer(const json& v, const std::string& path, std::int64_t lo, std::int64_t hi) {
  const std::string at_least = path + " must be an integer of at least " + std::to_string(lo);
  const std::string at_most = path + " must be at most " + std::to_string(hi);
  if (!v.is_number_integer()) fail(at_least);
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(hi)) fail(at_most);
    const auto i = static_cast<std::int64_t>(u);
    if (i < lo) fail(at_least);
    return i;
  }
  const auto i = v.get<std::int64_t>();
  if (i < lo) fail(at_least);
  if (i > hi) fail(at_most);
  return i;
}

std::set<std::string> string_set(const json& v, const std::string& path) {
  if (!v.is_array()) fail(path + " must be an array of strings");
  std::set<std::string> out;
  for (std::size_t i = 0; i < v.size(); ++i) out.insert(string(v[i], element(path, i)));
  return out;
}

std::map<std::string, double> number_map(const json& v, const std::string& path) {
  if (!v.is_object()) fail(path + " must be an object");
  std::map<std::string, double> out;
  for (const auto& [k, n] : v.items()) out[k] = number(n, child(path, k));
  return out;
}

Fields::Fields(const json& j, std::string path, std::span<const std::string_view> allowed)
    : j_(j), path_(std::move(path)) {
  if (!j.is_object()) fail((path_.empty() ? "the scenario" : path_) + " must be an object");
  for (const auto& [key, value] : j.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      fail("unknown key '" + child(path_, key) + "'");
    }
  }
}

const json* Fields::find(std::string_view key) const {
  auto it = j_.find(std::string(key));
  return it == j_.end() ? nullptr : &*it;
}

void Fields::get(std::string_view key, bool& out) const {
  if (const json* v = find(key)) out = boolean(*v, path(key));
}
void Fields::get(std::string_view key, std::optional<bool>& out) const {
  if (const json* v = find(key)) out = boolean(*v, path(key));
}
void Fields::get(std::string_view key, double& out) const {
  if (const json* v = find(key)) out = number(*v, path(key));
}
void Fields::get(std::string_view key, std::optional<double>& out) const {
  if (const json* v = find(key)) out = number(*v, path(key));
}
void Fields::get(std::string_view key, std::string& out) const {
  if (const json* v = find(key)) out = string(*v, path(key));
}
void Fields::get(std::string_view key, std::optional<std::string>& out) const {
  const json* v = find(key);
  if (!v) return;
  if (v->is_null()) {
    out.reset();
  } else if (v->is_string()) {
    out = v->get<std::string>();
  } else {
    fail(path(key) + " must be a string or null");
  }
}
void Fields::get(std::string_view key, std::set<std::string>& out) const {
  if (const json* v = find(key)) out = string_set(*v, path(key));
}
void Fields::get(std::string_view key, std::map<std::string, double>& out) const {
  if (const json* v = find(key)) out = number_map(*v, path(key));
}
void Fields::get(std::string_view key, int& out, std::int64_t lo) const {
  if (const json* v = find(key)) out = static_cast<int>(integer(*v, path(key), lo, kIntMax));
}

}  // namespace moravale::sim::json_fields
