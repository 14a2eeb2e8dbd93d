#include "sim/describe.h"

#include "host/script/table.h"

namespace moravale::sim {
namespace {

void write(std::string& out, const script::Value& v, bool quote, int depth) {
  if (auto t = v.as_table()) {
    if (depth > 8) {
      out += "{...}";
      return;
    }
    out += '{';
    bool first = true;
    t->for_each([&](const script::Key& k, const script::Value& item) {
      if (!first) out += ',';
      first = false;
      out += script::key_value(k).to_text();
      out += '=';
      write(out, item, true, depth + 1);
    });
    out += '}';
    return;
  }
  if (quote && v.as_string()) {
    out += '"';
    out += *v.as_string();
    out += '"';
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

std::string describe(script::Args args) {
  std::string out;
  for (const auto& a : args) {
    if (!out.empty()) out += ' ';
    write(out, a, true, 0);
  }
  return out;
}

}  // namespace moravale::sim
