#pragma once
#include <cmath>
#include <cstdint>

namespace rtl {

// Nearest integer, ties to even. Callers do their arithmetic in long double (a 64-bit mantissa on
// x86), so 25 * 2.3L lands exactly on 57.5 and rounds to 58 as exact decimal arithmetic would.
inline std::int64_t Round(long double x) { return std::llrint(x); }

} // namespace rtl
