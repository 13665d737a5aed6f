#pragma once
#include <cstdint>

namespace rtl {

// A sum or product of 32-bit values, worked out in 64 bits, cut back to 32 bits as the window
// arithmetic does: it wraps around instead of overflowing.
constexpr std::int32_t Wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

} // namespace rtl
