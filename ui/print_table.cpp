#include "ui/print_table.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "host/script/table.h"

namespace moravale::ui {
namespace {

using script::Key;
using script::Table;
using script::Value;

// The tables being written, outermost first.
using Path = std::vector<const Table*>;

bool on_path(const Path& path, const Table* table) {
  return std::find(path.begin(), path.end(), table) != path.end();
}

// The key as text; integer keys are written into `buf`.
std::string_view key_text(const Key& key, char (&buf)[24]) {
  if (const auto* index = std::get_if<std::int64_t>(&key)) {
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *index);
    return std::string_view(buf, static_cast<std::size_t>(end - buf));
  }
  return std::get<std::string>(key);
}

void append_text(std::string& out, const Value& value) {
  if (auto s = value.as_string()) {
    out += *s;
  } else {
    out += value.to_text();
  }
}

class Dumper {
 public:
  Dumper(host::Log& log, std::string_view indent) : log_(log), indent_(indent) {}

  void dump(const Value& value) {
    const script::TableRef table = value.as_table();
    if (table == nullptr || on_path(path_, table.get())) {
      line_.assign(indent_);
      line_ += "\t  val \t";
      append_text(line_, value);
      log_.print(line_);
      return;
    }
    path_.push_back(table.get());
    table->for_each([&](const Key& key, const Value& entry) {
      char buf[24];
      line_.assign(indent_);
      line_ += "\t key[\t";
      line_ += key_text(key, buf);
      line_ += "\t] = ";
      log_.print(line_);
      indent_ += "  ";
      dump(entry);
      indent_.resize(indent_.size() - 2);
    });
    path_.pop_back();
  }

 private:
  host::Log& log_;
  std::string indent_;
  std::string line_;  // reused for every line
  Path path_;
};

void append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          out += '\\';
          out += static_cast<char>('0' + byte / 100);
          out += static_cast<char>('0' + byte / 10 % 10);
          out += static_cast<char>('0' + byte % 10);
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void append_unserializable(std::string& out, script::ValueType type) {
  out += "\"[inserializeable datatype:";
  out += script::type_name(type);
  out += "]\"";
}

void serialize(std::string& out, const Value& value, std::string_view name, std::size_t depth,
               Path& path) {
  out.append(depth, ' ');
  out += name;
  out += " = ";
  switch (value.type()) {
    case script::ValueType::table: {
      const script::TableRef table = value.as_table();
      if (on_path(path, table.get())) {
        append_unserializable(out, value.type());
        return;
      }
      path.push_back(table.get());
      out += "{\n";
      table->for_each([&](const Key& key, const Value& entry) {
        char buf[24];
        serialize(out, entry, key_text(key, buf), depth + 1, path);
        out += ",\n";
      });
      out.append(depth, ' ');
      out += '}';
      path.pop_back();
      return;
    }
    case script::ValueType::number:
      out += script::number_to_text(*value.as_number());
      return;
    case script::ValueType::string:
      append_quoted(out, *value.as_string());
      return;
    case script::ValueType::boolean:
      out += *value.as_bool() ? "true" : "false";
      return;
    case script::ValueType::nil:
    case script::ValueType::function:
    case script::ValueType::object:
      append_unserializable(out, value.type());
      return;
  }
}

}  // namespace

void print_table(host::Log& log, const Value& value, std::string_view indent) {
  Dumper(log, indent).dump(value);
}

std::string serializeTable(const Value& value, std::string_view name, std::size_t depth) {
  std::string out;
  Path path;
  serialize(out, value, name, depth, path);
  return out;
}

}  // namespace moravale::ui
