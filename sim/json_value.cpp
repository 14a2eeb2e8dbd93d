/*
 * Builds the script value for a JSON value by recursion, with arrays and objects both becoming
 * tables. It sets no depth limit, so deeply nested input must be checked beforehand, as
 * json_fields::payload does.
 */
#include "sim/json_value.h"

#include <cstdint>
#include <string>

#include "host/script/table.h"

namespace moravale::sim {

script::Value from_json(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::boolean:
      return script::Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      // Whole numbers beyond 2^53 may be rounded here.
      return script::Value(j.get<double>());
    case nlohmann::json::value_t::string:
      return script::Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      // By index, not appended: a null leaves its place empty, so the
      // entries after it keep their positions.
      auto t = script::Table::make();
      t->reserve(j.size());
      std::int64_t index = 0;
      // Positions count from 1: [7, null, 9] puts 7 at 1 and 9 at 3.
      for (const auto& item : j) t->set(++index, from_json(item));
      return script::Value(t);
    }
    case nlohmann::json::value_t::object: {
      auto t = script::Table::make();
      for (const auto& [k, v] : j.items()) t->set(std::string_view(k), from_json(v));
      return script::Value(t);
    }
    default:
      return script::Value();
  }
}

}  // namespace moravale::sim
