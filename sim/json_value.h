// JSON as the script world's values: what scenario files and the simulated
// host's `json` service share.
#pragma once

#include <nlohmann/json.hpp>

#include "host/script/value.h"

namespace moravale::sim {

// A JSON value as a script value: objects and arrays become tables (arrays
// at 1..n), numbers doubles, null nil.
script::Value from_json(const nlohmann::json& j);

}  // namespace moravale::sim
