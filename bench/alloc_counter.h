// Counts heap allocations in a benchmark binary, so a benchmark can report
// allocations per iteration as a counter.
#pragma once

#include <cstdint>

namespace moravale::bench {

// Number of calls to the global operator new since the process started.
std::uint64_t allocation_count();

}  // namespace moravale::bench
