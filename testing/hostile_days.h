#pragma once

// Day numbers a buggy or hostile server can send that fit no int, each with
// the line the layer logs when it refuses one, for the dialogs that read a
// day number.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace moravale::testing {

struct HostileDay {
  std::string name;
  double day;
  std::string line;  // what `prefix` + the refusal reads in the journal
};

inline std::vector<HostileDay> hostile_days(std::string_view prefix) {
  const auto refusal = [prefix](std::string_view shown) {
    return std::string(prefix) + "day_no " + std::string(shown) +
           " is no number from -2147483648 to 2147483647, refused";
  };
  return {
      {"1e300", 1e300, refusal("1e+300")},
      {"-1e300", -1e300, refusal("-1e+300")},
      {"NaN", std::nan(""), refusal("nan")},
  };
}

}  // namespace moravale::testing
