// Debug dump and text form of script values (the `print_table` module).
// Entries are visited in the table's traversal order (integer keys
// ascending, then text keys by bytes), so equal tables give equal output.
// A table met again inside itself is written where it recurs as a plain
// value, so a cycle ends instead of recursing forever.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/log.h"
#include "host/script/value.h"

namespace moravale::ui {

// Writes `value` to the log, one line per `log.print`, fields separated by a
// tab. A table gives, per entry, the line indent, " key[", key, "] = ", then
// its value dumped with the indent two blanks longer; any other value gives
// the line indent, "  val ", value (Value::to_text). An empty table writes
// nothing.
void print_table(host::Log& log, const script::Value& value, std::string_view indent = "  ");

// The value as readable text, starting with `depth` blanks, the name and
// " = ". A table is "{", a line break, per entry its own text form (the key
// as name, depth + 1) followed by "," and a line break, then `depth` blanks
// and "}". A number is written as the script world prints it, a boolean as
// true or false, a text in double quotes with backslash escapes: \" \\ \n
// \r \t, and \ddd (three decimal digits) for other control characters. Any
// other value is "\"[inserializeable datatype:<type>]\"".
std::string serializeTable(const script::Value& value, std::string_view name = "table",
                           std::size_t depth = 0);

}  // namespace moravale::ui
