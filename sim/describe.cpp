/*
 * Turns script values into journal text with one recursive writer that appends to a string. A lone
 * value is written bare, while strings among arguments or inside tables are quoted.
 */
#include "sim/describe.h"

#include <cstdint>

#include "host/script/table.h"

namespace moravale::sim {
namespace {

void write(std::string& out, const script::Value& v, bool quote, int depth) {
  if (auto t = v.as_table()) {
    // The outermost table has depth 0, so tables down to depth 8 are written out; the cut also
    // ends the recursion for a table that contains itself.
    if (depth > 8) {
      out += "{...}";
      return;
    }
    out += '{';
    bool first = true;
    t->for_each([&](const script::Key& k, const script::Value& item) {
      if (!first) out += ',';
      first = false;
      if (const auto* i = std::get_if<std::int64_t>(&k)) {
        script::append_number_text(out, static_cast<double>(*i));
      } else {
        out += std::get<std::string>(k);
      }
      out += '=';
      write(out, item, true, depth + 1);
    });
    out += '}';
    return;
  }
  // Tested before `as_number`, so a quoted string stays text even if it could read as a number.
  if (quote && v.as_string()) {
    out += '"';
    out += *v.as_string();
    out += '"';
    return;
  }
  if (auto n = v.as_number()) {
    script::append_number_text(out, *n);
    return;
  }
  if (auto s = v.as_string()) {
    out += *s;
    return;
  }
  out += v.to_text();
}

}  // namespace

std::string describe(const script::Value& v) {
  std::string out;
  write(out, v, false, 0);
  return out;
}

void describe_to(std::string& out, const script::Value& v) { write(out, v, false, 0); }

std::string describe(script::Args args) {
  std::string out;
  for (const auto& a : args) {
    if (!out.empty()) out += ' ';
    write(out, a, true, 0);
  }
  return out;
}

}  // namespace moravale::sim
