/*
 * Draws numbers by advancing one 64-bit state and mixing it, then journals the result, so one seed
 * gives the same draws and the same lines.
 */
#include "sim/random.h"

#include <string>

#include "host/script/value.h"

namespace moravale::sim {

std::uint64_t SimRandom::next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// With hi at or below lo the answer is lo, and no draw is used up.
std::int64_t SimRandom::random_int(std::int64_t lo, std::int64_t hi) {
  std::int64_t result = lo;
  if (hi > lo) {
    const std::uint64_t range = static_cast<std::uint64_t>(hi - lo) + 1;
    // Rejection keeps the draw uniform.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    // For 1..6 range is 6 and limit a multiple of 6, so each remainder is equally likely.
    std::uint64_t x = next();
    while (x >= limit) x = next();
    result = lo + static_cast<std::int64_t>(x % range);
  }
  journal_.add_parts("random ", lo, "..", hi, " -> ", result);
  return result;
}

void SimRandom::randomseed(std::uint64_t seed) {
  journal_.add("randomseed " + std::to_string(seed));
  state_ = seed;
}

double SimRandom::random() {
  const double r = static_cast<double>(next() >> 11) * 0x1.0p-53;
  journal_.add("random -> " + script::number_to_text(r));
  return r;
}

}  // namespace moravale::sim
