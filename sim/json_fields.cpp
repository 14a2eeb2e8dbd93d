/*
 * Takes an input from file to typed values in stages: read_input_file gets the bytes,
 * parse_document makes a JSON document of them, and the readers check each value before they
 * convert it. A file that can't be read comes back as an error text for the caller to handle,
 * whereas bad JSON or a bad value throws ScenarioError. The readers for arrays and objects extend
 * the path with element or child as they go down, so the message names the innermost bad value.
 * Fields does the same for one object, after checking its keys.
 */
#include "sim/json_fields.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "sim/json_value.h"
#include "sim/scenario.h"

namespace moravale::sim::json_fields {

void fail(std::string message) { throw ScenarioError(std::move(message)); }

InputFile read_input_file(const std::string& path, std::string_view what) {
  const std::string quoted = std::string(what) + " '" + path + "'";
  errno = 0;
  // The owner closes the file on every return below, including the error ones.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             std::fclose);
  if (!file) {
    return {std::nullopt, "cannot open " + quoted + ": " + std::strerror(errno), errno == ENOENT};
  }
  std::string text;
  char buffer[4096];
  std::size_t n = 0;
  // One byte past the limit tells a file at the limit from a larger one
  // (or an endless device).
  while (text.size() <= kMaxInputBytes &&
         (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    text.append(buffer, n);
  }
  // fread returns 0 at the end of the file and on an error alike, so the loop's end alone doesn't
  // show that the text is whole.
  if (std::ferror(file.get())) {
    return {std::nullopt, "cannot read " + quoted + ": " + std::strerror(errno)};
  }
  // A file of exactly 1048576 bytes fills the text in 256 reads, and one more read finds nothing,
  // so it passes. With one byte more, that last read adds it and the file is refused.
  if (text.size() > kMaxInputBytes) {
    return {std::nullopt, "cannot read " + quoted + ": it is larger than " +
                              std::to_string(kMaxInputBytes) + " bytes"};
  }
  return {std::move(text), {}};
}

namespace {

// The line and column of the byte at `index`.
TextPosition position_at(std::string_view text, std::size_t index) {
  // A fault at the end of the text may lie past the last byte; it is placed just after it.
  index = std::min(index, text.size());
  TextPosition pos;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    if (text[i] == '\n') {
      ++pos.line;
      line_start = i + 1;
    }
  }
  // Columns count bytes from 1, so a character of several bytes takes several columns. In "a\nbc",
  // index 3 has its line start at 2 and gets column 2.
  pos.column = static_cast<int>(index - line_start) + 1;
  return pos;
}

// The parser's own explanation, without its exception id and position.
std::string error_detail(const std::string& what) {
  const std::size_t at = what.find("parse error");
  if (at != std::string::npos) {
    const std::size_t colon = what.find(": ", at);
    if (colon != std::string::npos) return what.substr(colon + 2);
  }
  // Other errors have no position, as in "[json.exception.out_of_range.406] number overflow ...",
  // so just the bracketed id is cut. Searching back from the first space keeps a "] " later in the
  // message from being taken for its end.
  const std::size_t id_end = what.rfind("] ", what.find(' '));
  return id_end == std::string::npos ? what : what.substr(id_end + 2);
}

// Where a document's text first fails: the reader builds nothing and stops
// at the first fault.
class FirstFault final : public nlohmann::json_sax<json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& last_token,
                   const json::exception& ex) override {
    // A number out of range is reported after it has been read: point at
    // its first digit. Other faults count the offending byte.
    constexpr int kNumberOverflow = 406;
    // For "[1e999]" six bytes have been read when the five-byte token is refused, which gives
    // index 1, the digit 1. Both cases guard against an unsigned result below zero.
    index = ex.id == kNumberOverflow ? position - std::min(position, last_token.size())
                                     : (position == 0 ? 0 : position - 1);
    detail = error_detail(ex.what());
    return false;
  }

  std::optional<std::size_t> index;
  std::string detail;
};

}  // namespace

json parse_document(std::string_view text) {
  // Without exceptions a bad text gives a discarded value. The second pass below runs just for a
  // refused text, to find where and why it fails.
  json doc = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  // The parser takes a NUL byte for the end of the text, so it would accept
  // a document followed by a NUL and anything after it.
  const std::size_t nul = text.find('\0');
  if (!doc.is_discarded() && nul == std::string_view::npos) return doc;
  FirstFault fault;
  json::sax_parse(text.begin(), text.end(), &fault);
  // A fault before the NUL is reported in its place, as it comes first in the text. A fault at or
  // after the NUL, or none at all, means that the NUL is the first thing wrong.
  if (nul != std::string_view::npos && (!fault.index || *fault.index >= nul)) {
    throw ScenarioError("malformed JSON: a NUL byte", position_at(text, nul));
  }
  if (!fault.index) throw ScenarioError("malformed JSON");
  throw ScenarioError("malformed JSON: " + fault.detail, position_at(text, *fault.index));
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    unsigned code = c;
    // UTF-8 writes U+0080 to U+009F as C2 and then a byte equal to the code itself, so C2 85
    // becomes <U+0085>. Other bytes from 0x80 up pass through unchanged, which keeps ordinary
    // UTF-8 text readable.
    if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      code = static_cast<unsigned char>(text[++i]);  // a C1 control in UTF-8
    } else if (c >= 0x20 && c != 0x7f) {
      out += text[i];
      continue;
    }
    // The code is at most 0x9F here, so the text is always eight characters plus the terminator.
    char escaped[9];
    std::snprintf(escaped, sizeof escaped, "<U+%04X>", code);
    out += escaped;
  }
  return out;
}

std::string child(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string element(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

double number_key(const std::string& key, const std::string& path, std::string_view what) {
  std::size_t used = 0;
  double id = 0;
  try {
    id = std::stod(key, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // stod stops at the first character it can't use: "12a" gives 2 used of 3 and is refused. An
  // empty key or one beyond a double's range throws, which leaves 0 used.
  if (used == 0 || used != key.size()) fail(path + ": " + std::string(what) + " must be a number");
  return id;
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

host::Point point_of_json(const json& v, const std::string& path) {
  // The size is checked before the elements are taken by index, since indexing a const array past
  // its end is undefined.
  if (!v.is_array() || v.size() != 2) fail(path + " must be an array of two numbers");
  return {number(v[0], element(path, 0)), number(v[1], element(path, 1))};
}

host::Rect rect_of_json(const json& v, const std::string& path) {
  if (!v.is_array() || v.size() != 4) fail(path + " must be an array of four numbers");
  return {number(v[0], element(path, 0)), number(v[1], element(path, 1)),
          number(v[2], element(path, 2)), number(v[3], element(path, 3))};
}

std::int64_t integer(const json& v, const std::string& path, std::int64_t lo, std::int64_t hi) {
  const std::string at_least = path + " must be an integer of at least " + std::to_string(lo);
  const std::string at_most = path + " must be at most " + std::to_string(hi);
  // A number written with a fraction or exponent, such as 3.0, is stored as floating point and
  // refused here, even if its value is whole.
  if (!v.is_number_integer()) fail(at_least);
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    // Compared unsigned, because a value above the signed 64-bit range would turn negative if
    // converted first: 18446744073709551615 would become -1. The cast of `hi` needs `hi` to be at
    // least 0.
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
  // Repeated strings merge without an error.
  for (std::size_t i = 0; i < v.size(); ++i) out.insert(string(v[i], element(path, i)));
  return out;
}

std::map<std::string, double> number_map(const json& v, const std::string& path) {
  if (!v.is_object()) fail(path + " must be an object");
  std::map<std::string, double> out;
  for (const auto& [k, n] : v.items()) out[k] = number(n, child(path, k));
  return out;
}

namespace {

// Counts `v` itself as level `depth`, and a plain value counts as a level too: in [[5]] the 5 is
// at level 3. The depth test comes first, so this recursion also stops one level past the limit.
bool nested_within(const json& v, int depth) {
  if (depth > kMaxDepth) return false;
  if (!v.is_structured()) return true;
  return std::all_of(v.begin(), v.end(),
                     [&](const json& item) { return nested_within(item, depth + 1); });
}

}  // namespace

script::Value payload(const json& v, const std::string& path) {
  // Must come before from_json, which recurses through the value with no limit of its own.
  if (!nested_within(v, 1)) {
    fail(path + " is nested more than " + std::to_string(kMaxDepth) + " levels deep");
  }
  return from_json(v);
}

void read(const json& v, const std::string& path, bool& out) { out = boolean(v, path); }
void read(const json& v, const std::string& path, double& out) { out = number(v, path); }
void read(const json& v, const std::string& path, std::string& out) { out = string(v, path); }
// Chosen over the header's template for optional members, which would read a plain string and so
// refuse null.
void read(const json& v, const std::string& path, std::optional<std::string>& out) {
  if (v.is_null()) {
    out.reset();
  } else if (v.is_string()) {
    out = v.get<std::string>();
  } else {
    fail(path + " must be a string or null");
  }
}
void read(const json& v, const std::string& path, std::set<std::string>& out) {
  out = string_set(v, path);
}
void read(const json& v, const std::string& path, std::vector<std::string>& out) {
  if (!v.is_array()) fail(path + " must be an array of strings");
  // Filled apart from `out`, so a bad element leaves the caller's list as it was.
  std::vector<std::string> list;
  for (std::size_t i = 0; i < v.size(); ++i) list.push_back(string(v[i], element(path, i)));
  out = std::move(list);
}
void read(const json& v, const std::string& path, std::map<std::string, double>& out) {
  out = number_map(v, path);
}
void read(const json& v, const std::string& path, std::map<std::string, std::string>& out) {
  require_object(v, path);
  std::map<std::string, std::string> texts;
  for (const auto& [k, text] : v.items()) texts[k] = string(text, child(path, k));
  out = std::move(texts);
}

void require_object(const json& j, const std::string& path) {
  if (!j.is_object()) fail((path.empty() ? "the scenario" : path) + " must be an object");
}

void unknown_key(const std::string& path, std::string_view key) {
  fail("unknown key '" + child(path, key) + "'");
}

// Keeps a reference to `j`, which must outlive this object, while `allowed` is used just during
// construction and may be a temporary. All keys are checked here, before the first get, so an
// unknown key is reported ahead of a bad value.
Fields::Fields(const json& j, std::string path, std::span<const std::string_view> allowed)
    : j_(j), path_(std::move(path)) {
  require_object(j, path_);
  for (const auto& [key, value] : j.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) unknown_key(path_, key);
  }
}

const json* Fields::find(std::string_view key) const {
  auto it = j_.find(std::string(key));
  return it == j_.end() ? nullptr : &*it;
}

void Fields::get(std::string_view key, int& out, std::int64_t lo) const {
  // A key present with null is still found, and then refused as no integer, unlike an absent key.
  // The upper bound kIntMax keeps large values from overflowing the cast.
  if (const json* v = find(key)) out = static_cast<int>(integer(*v, path(key), lo, kIntMax));
}

}  // namespace moravale::sim::json_fields
