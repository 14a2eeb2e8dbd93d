// JSON as the script world's values: what scenario files and the simulated
// host's `json` service share.
#pragma once

#include <nlohmann/json.hpp>

#include "host/script/value.h"

namespace moravale::sim {

// A JSON value as a script value: objects and arrays become tables (element
// i of an array at index i + 1), numbers doubles, null nil. An array keeps
// its holes: [0.5, null, false] has nothing at 2 and false at 3.
script::Value from_json(const nlohmann::json& j);

}  // namespace moravale::sim
