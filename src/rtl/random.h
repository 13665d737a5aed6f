#pragma once
#include <cstdint>

namespace rtl {

// The one generator the whole program draws from. Its state starts at 0 every run and is never
// seeded, so every run draws the same sequence.
extern std::uint32_t RandSeed;

// One draw with range n: 0..n-1 for n > 0, 0 for n == 0, any value outside -|n|..-1 for n < 0.
std::int32_t Random(std::int32_t range);

} // namespace rtl
