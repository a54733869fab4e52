#pragma once
// Counts heap allocations so a benchmark can report how many a frame makes.
#include <atomic>
#include <cstddef>

namespace bah::bench {
inline std::atomic<long> gAllocations{0};
}
