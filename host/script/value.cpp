/*
 * Carries out the typed reads, text forms and equality of a dynamic value held in one variant. A
 * read tests which alternative the variant holds and answers empty when it is another, so nothing
 * is converted on the way. Number text has a single source, append_number_text, which
 * number_to_text, to_text and text_or_number all reach. Calls go through a shared handle that may
 * be empty.
 */
#include "host/script/value.h"

#include <charconv>
#include <cmath>

#include "host/script/table.h"

namespace moravale::script {

Value Function::operator()(Args args) const { return fn_ ? fn_->call(args) : Value(); }
Value Function::operator()() const { return (*this)(Args()); }

std::string_view type_name(ValueType type) {
  switch (type) {
    case ValueType::nil:
      return "nil";
    case ValueType::boolean:
      return "boolean";
    case ValueType::number:
      return "number";
    case ValueType::string:
      return "string";
    case ValueType::table:
      return "table";
    case ValueType::function:
      return "function";
    case ValueType::object:
      return "userdata";
  }
  return "unknown";
}

Value::Value(TableRef t) {
  // A null table leaves the variant at its first alternative, so the value is nil and not a table
  // holding null.
  if (t) v_ = std::move(t);
}

Value::Value(Function f) {
  // Likewise an empty Function becomes nil: its type reads as nil and it is not truthy.
  if (f) v_ = std::move(f);
}

bool Value::truthy() const {
  if (is_nil()) return false;
  if (const bool* b = std::get_if<bool>(&v_)) return *b;
  return true;
}

std::optional<bool> Value::as_bool() const {
  if (const bool* b = std::get_if<bool>(&v_)) return *b;
  return std::nullopt;
}

std::optional<double> Value::as_number() const {
  if (const double* d = std::get_if<double>(&v_)) return *d;
  return std::nullopt;
}

std::optional<std::string_view> Value::as_string() const& {
  if (const std::string* s = std::get_if<std::string>(&v_)) return std::string_view(*s);
  return std::nullopt;
}

std::optional<std::string> Value::as_string() && {
  // The value is a temporary here, so its text can be moved out instead of copied.
  if (std::string* s = std::get_if<std::string>(&v_)) return std::move(*s);
  return std::nullopt;
}

std::optional<std::string> Value::as_string() const&& {
  if (const std::string* s = std::get_if<std::string>(&v_)) return *s;
  return std::nullopt;
}

TableRef Value::as_table() const {
  if (const TableRef* t = std::get_if<TableRef>(&v_)) return *t;
  return nullptr;
}

Function Value::as_function() const {
  if (const Function* f = std::get_if<Function>(&v_)) return *f;
  return Function();
}

std::optional<ObjectRef> Value::as_object() const {
  if (const ObjectRef* o = std::get_if<ObjectRef>(&v_)) return *o;
  return std::nullopt;
}

void append_number_text(std::string& out, double d) {
  if (std::isnan(d)) {
    out += "nan";
    return;
  }
  if (std::isinf(d)) {
    // The sign of an infinity is kept, while a NaN is written as "nan" whatever its sign bit.
    out += d > 0 ? "inf" : "-inf";
    return;
  }
  // The longest general form takes 21 characters: a sign, 14 digits, a point and an exponent such
  // as "e-324".
  char buf[32];
  // to_chars writes what printf's "%lld" and "%.14g" write, without the
  // locale and format-string work.
  const auto result = d == std::floor(d) && std::fabs(d) < 1e15
                          ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d))
                          : std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 14);
  out.append(buf, result.ptr);
}

std::string number_to_text(double d) {
  std::string out;
  append_number_text(out, d);
  return out;
}

std::string Value::to_text() const {
  // type() casts the variant's index, so the enumerators must stand in the order of the variant's
  // alternatives.
  switch (type()) {
    case ValueType::nil:
      return "nil";
    case ValueType::boolean:
      return std::get<bool>(v_) ? "true" : "false";
    case ValueType::number:
      return number_to_text(std::get<double>(v_));
    case ValueType::string:
      return std::get<std::string>(v_);
    case ValueType::table:
      return "table";
    case ValueType::function:
      return "function";
    case ValueType::object:
      return "userdata";
  }
  return {};
}

// The variant compares the alternative first and its content second, so 1 and "1" differ, and a
// NaN is unequal even to itself.
bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

std::optional<std::string> text_or_number(const Value& v) {
  // An empty text still counts as a text and comes back as an empty string, not as nothing.
  if (auto s = v.as_string()) return std::string(*s);
  if (auto n = v.as_number()) return number_to_text(*n);
  return std::nullopt;
}

}  // namespace moravale::script
