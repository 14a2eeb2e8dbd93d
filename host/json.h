#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/script/value.h"

namespace moravale::host {

// The host's JSON service (`json`).
class Json {
 public:
  virtual ~Json() = default;
  // The decoded value; nothing when the text is not valid JSON.
  virtual std::optional<script::Value> decode(std::string_view text) = 0;
  // The value as JSON text (tables with keys 1..n as arrays).
  virtual std::string encode(const script::Value& value) = 0;
};

}  // namespace moravale::host
