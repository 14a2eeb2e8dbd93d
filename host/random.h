#pragma once

#include <cstdint>

namespace moravale::host {

// The shared random generator of the script runtime. All of the layer's
// randomness goes through it, so a seeded host repeats a run exactly.
class Random {
 public:
  virtual ~Random() = default;
  // A whole number drawn uniformly from lo..hi (both included); lo <= hi.
  virtual std::int64_t random_int(std::int64_t lo, std::int64_t hi) = 0;
  // A number drawn uniformly from [0, 1).
  virtual double random() = 0;
  // Restarts the sequence from `seed`.
  virtual void randomseed(std::uint64_t seed) = 0;
};

}  // namespace moravale::host
