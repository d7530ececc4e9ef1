#pragma once
// Buckets of clients that have been quiet for a while are full again and need not be kept: the
// limiters sweep them out once they hold this many.
#include <cstddef>

inline constexpr std::size_t BucketsBeforeSweep = 100000;
