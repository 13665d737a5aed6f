/*
 * Steps one shared 32-bit linear congruential state, then scales it to the range by taking the
 * high half of a 64-bit product.
 */
#include "rtl/random.h"

namespace rtl {

std::uint32_t RandSeed = 0;

std::int32_t Random(std::int32_t range) {
    RandSeed = RandSeed * 134775813u + 1u;
    const std::uint64_t product = std::uint64_t{RandSeed} * static_cast<std::uint32_t>(range);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
}

} // namespace rtl
