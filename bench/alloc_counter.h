// Counts heap allocations in a benchmark binary, so a benchmark can report
// allocations per iteration as a counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

namespace moravale::bench {

// Number of calls to the global operator new since the process started.
std::uint64_t allocation_count();

// Reports allocations per iteration as the counter "allocs"; made before the
// timing loop, `report` called after it.
class AllocCounter {
 public:
  AllocCounter() : start_(allocation_count()) {}
  void report(benchmark::State& state) const {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocation_count() - start_),
                                                  benchmark::Counter::kAvgIterations);
  }

 private:
  std::uint64_t start_;
};

}  // namespace moravale::bench
