#pragma once

#include <string>

#include "host/script/value.h"

namespace moravale::sim {

// A value as journal text: scalars as the script world writes them, texts
// quoted inside tables, tables as {k=v,...} in their stable key order.
std::string describe(const script::Value& v);
// The same text, appended to `out`.
void describe_to(std::string& out, const script::Value& v);
std::string describe(script::Args args);

}  // namespace moravale::sim
