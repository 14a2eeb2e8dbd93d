#pragma once

#include <cstdint>

#include "host/random.h"
#include "sim/journal.h"

namespace moravale::sim {

// A seeded generator with the same draws on every machine (a fixed
// SplitMix64 sequence, not a library distribution). Each draw is journalled.
class SimRandom final : public host::Random {
 public:
  SimRandom(Journal& journal, std::uint64_t seed) : journal_(journal), state_(seed) {}
  std::int64_t random_int(std::int64_t lo, std::int64_t hi) override;
  double random() override;
  void randomseed(std::uint64_t seed) override;

 private:
  std::uint64_t next();
  Journal& journal_;
  std::uint64_t state_;
};

}  // namespace moravale::sim
