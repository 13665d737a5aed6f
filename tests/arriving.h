#pragma once
// A file's bytes handed over as a reader hands them over, for tests of the work done on them as
// they arrive.
#include "rtl/bytes.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

// `bytes` in pieces of the sizes `pieces` gives in turn, each time in a new buffer that keeps what
// the one before held (changes made in place included), as a buffer that grows may move.
inline rtl::Bytes ArriveInPieces(const std::string& bytes, const std::vector<std::size_t>& pieces,
                                 const rtl::BytesArrived& arrived) {
    rtl::Bytes buffer;
    std::size_t k = 0;
    for (std::size_t filled = 0; filled < bytes.size(); ++k) {
        const std::size_t next = std::min(bytes.size(), filled + pieces[k % pieces.size()]);
        rtl::Bytes moved;
        moved.Resize(next);
        if (filled > 0) std::memcpy(moved.data(), buffer.data(), filled);
        std::memcpy(moved.data() + filled, bytes.data() + filled, next - filled);
        buffer = std::move(moved);
        filled = next;
        arrived(buffer.data(), filled);
    }
    return buffer;
}
