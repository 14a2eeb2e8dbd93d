// Strict reads of scenario JSON: the document's text, then its values. A
// document is refused whole when its text is not strict JSON (a number beyond
// a double's range, a NUL byte, ...). Each read names the value by its path
// ("host.device.is_tablet") and throws ScenarioError when the value is of the
// wrong type or out of range, so a scenario file never loses a setting
// silently.
//
// A section of the file (an object read into a config struct) is a table of
// bindings, one per key: the key and how its value is read into the struct.
// The same table gives the keys the object may have and the reads, so a key
// is written once:
//
//   constexpr Binding<CameraConfig> kCameraKeys[] = {
//       {"zoom", member<&CameraConfig::zoom>},
//       {"frames_per_second", above_zero<&CameraConfig::frames_per_second>},
//   };
//   read_object(j, "host.field.camera", kCameraKeys, config.camera);
#pragma once

#include <algorithm>
#include <cstddef>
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
#include <vector>

#include "host/geometry.h"
#include "host/script/value.h"

namespace moravale::sim::json_fields {

using nlohmann::json;

inline constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// The most bytes an input file (a scenario, a preferences file) may hold.
inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 20;

// Payloads and declarations nested deeper are refused: their conversion to
// script values and their journal description recurse.
inline constexpr int kMaxDepth = 64;

// Throws ScenarioError(message).
[[noreturn]] void fail(std::string message);

// --- Documents.

// An input file's text, or why there is none: "cannot open <what> '<path>':
// <reason>" (`missing` when it does not exist), "cannot read ...", or a file
// larger than kMaxInputBytes.
struct InputFile {
  std::optional<std::string> text;
  std::string error;
  bool missing = false;
};
InputFile read_input_file(const std::string& path, std::string_view what);

// The JSON document of `text`. Throws ScenarioError("malformed JSON: ...")
// with the position of the first fault: bad syntax, a number beyond a
// double's range, a NUL byte anywhere.
json parse_document(std::string_view text);

// `text` with every control character (C0, DEL, C1) written as "<U+001B>",
// so an error message shows what the input holds and stays one line.
std::string printable(std::string_view text);

// The path of `key` below `path` ("a.b"); the key alone at the top level.
std::string child(const std::string& path, std::string_view key);
// The path of the `index`th element of the array at `path` ("a[2]").
std::string element(const std::string& path, std::size_t index);
// An object key that names a number (a quest or object id): the whole key
// must read as one; else the run fails with "<path>: <what> must be a number".
double number_key(const std::string& key, const std::string& path, std::string_view what);

bool boolean(const json& v, const std::string& path);
std::string string(const json& v, const std::string& path);
double number(const json& v, const std::string& path);
// An integer from `lo` to `hi`.
std::int64_t integer(const json& v, const std::string& path, std::int64_t lo, std::int64_t hi);
// An array of strings, as a set.
std::set<std::string> string_set(const json& v, const std::string& path);
// A point as [x, y] and a rect as [x, y, w, h].
host::Point point_of_json(const json& v, const std::string& path);
host::Rect rect_of_json(const json& v, const std::string& path);
// An object of numbers by name.
std::map<std::string, double> number_map(const json& v, const std::string& path);
// Any JSON value, as the script value the host would pass; refused when
// nested more than kMaxDepth levels deep.
script::Value payload(const json& v, const std::string& path);

// The value at `path` read into `out` by the reader of `out`'s type.
void read(const json& v, const std::string& path, bool& out);
void read(const json& v, const std::string& path, double& out);
void read(const json& v, const std::string& path, std::string& out);
// A string, or null for "the record lacks this text".
void read(const json& v, const std::string& path, std::optional<std::string>& out);
void read(const json& v, const std::string& path, std::set<std::string>& out);
// An array of strings, in its order.
void read(const json& v, const std::string& path, std::vector<std::string>& out);
void read(const json& v, const std::string& path, std::map<std::string, double>& out);
// An object of strings by name.
void read(const json& v, const std::string& path, std::map<std::string, std::string>& out);
// Present, so never null (only a string may be null, above).
template <class T>
void read(const json& v, const std::string& path, std::optional<T>& out) {
  T value{};
  read(v, path, value);
  out = std::move(value);
}

// Throws unless `j` is an object ("the scenario must be an object" at the top).
void require_object(const json& j, const std::string& path);
// Throws "unknown key '<path>.<key>'".
[[noreturn]] void unknown_key(const std::string& path, std::string_view key);

// --- Sections.

// One key of a section and how its value is read into the section's struct.
template <class Config>
struct Binding {
  std::string_view key;
  // Called only when the object has the key; `path` names the value.
  void (*read)(const json& value, const std::string& path, Config& out);
};

// Throws unless `j` is an object whose every key has one of the `bindings`.
template <class Bindings>
void check_keys(const json& j, const std::string& path, const Bindings& bindings) {
  require_object(j, path);
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    if (std::ranges::none_of(bindings, [&](const auto& b) { return b.key == key; })) {
      unknown_key(path, key);
    }
  }
}

// Reads each key the object has, in the order of `bindings` (so the first of
// several bad values is the one reported). Keys it lacks leave `out` as it is.
template <class Bindings, class Config>
void read_keys(const json& j, const std::string& path, const Bindings& bindings, Config& out) {
  for (const auto& b : bindings) {
    const auto it = j.find(std::string(b.key));
    if (it != j.end()) b.read(*it, child(path, b.key), out);
  }
}

// The keys checked, then read: a misspelt key is reported before any bad value.
template <class Bindings, class Config>
void read_object(const json& j, const std::string& path, const Bindings& bindings, Config& out) {
  check_keys(j, path, bindings);
  read_keys(j, path, bindings, out);
}

// --- Readers for bindings. Each names its member by a chain of member
// pointers from the section's struct: `member<&HostConfig::tick_ms>`,
// `member<&HostConfig::navigation, &NavigationConfig::restore_dialog>`.

template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using Owner = C;
};
template <auto Member>
using OwnerOf = typename MemberOf<decltype(Member)>::Owner;

// The member at the end of the chain in `out`.
template <auto First, auto... Rest>
auto& member_at(OwnerOf<First>& out) {
  if constexpr (sizeof...(Rest) == 0) {
    return out.*First;
  } else {
    return member_at<Rest...>(out.*First);
  }
}

// The member by its type's reader (`read` above).
template <auto First, auto... Rest>
void member(const json& v, const std::string& path, OwnerOf<First>& out) {
  read(v, path, member_at<First, Rest...>(out));
}

// An int member of at least `Lo`.
template <std::int64_t Lo, auto First, auto... Rest>
void at_least(const json& v, const std::string& path, OwnerOf<First>& out) {
  member_at<First, Rest...>(out) = static_cast<int>(integer(v, path, Lo, kIntMax));
}

// A number member above 0.
template <auto First, auto... Rest>
void above_zero(const json& v, const std::string& path, OwnerOf<First>& out) {
  const double n = number(v, path);
  if (n <= 0) fail(path + " must be above 0");
  member_at<First, Rest...>(out) = n;
}

// A number member of at least 0.
template <auto First, auto... Rest>
void not_negative(const json& v, const std::string& path, OwnerOf<First>& out) {
  const double n = number(v, path);
  if (n < 0) fail(path + " must be at least 0");
  member_at<First, Rest...>(out) = n;
}

// A struct member read as a section of its own with the bindings `Keys`.
template <const auto& Keys, auto First, auto... Rest>
void section(const json& v, const std::string& path, OwnerOf<First>& out) {
  read_object(v, path, Keys, member_at<First, Rest...>(out));
}

// A map member: an object whose every value is a section read with `Keys`.
template <const auto& Keys, auto First, auto... Rest>
void section_map(const json& v, const std::string& path, OwnerOf<First>& out) {
  require_object(v, path);
  auto& map = member_at<First, Rest...>(out);
  for (const auto& [name, item] : v.items()) read_object(item, child(path, name), Keys, map[name]);
}

// --- Objects read by hand: step objects, whose keys become the step's values.

// The fields of one JSON object. Every key must be one of `allowed`.
class Fields {
 public:
  Fields(const json& j, std::string path, std::span<const std::string_view> allowed);
  Fields(const json& j, std::string path, std::initializer_list<std::string_view> allowed)
      : Fields(j, std::move(path),
               std::span<const std::string_view>(allowed.begin(), allowed.size())) {}

  // The value of `key`; null when the object lacks it. Valid while the object lives.
  const json* find(std::string_view key) const;
  std::string path(std::string_view key) const { return child(path_, key); }

  // Reads `key` into `out` by the reader of `out`'s type; leaves `out` as it
  // is when the key is absent.
  template <class T>
  void get(std::string_view key, T& out) const {
    if (const json* v = find(key)) read(*v, path(key), out);
  }
  // An integer of at least `lo`.
  void get(std::string_view key, int& out, std::int64_t lo) const;

 private:
  const json& j_;
  std::string path_;
};

}  // namespace moravale::sim::json_fields
