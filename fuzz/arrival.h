#pragma once
// A file's bytes handed over in pieces, as the tests' ArriveInPieces does, at a cost that grows with
// the file rather than with its square: the first 16 pieces each come in a new buffer that keeps what
// the one before held (changes made in place included), so that a reader that keeps a pointer from
// one piece to the next reads freed memory; after those, a new buffer comes only when the bytes
// outgrow the one they are in, half as large again, as a buffer that grows moves. The room past
// what has arrived is poisoned, so that a reader that looks past it is told as before.
#include "rtl/bytes.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

inline rtl::Bytes ArriveInPiecesCheaply(const std::string& bytes, const std::vector<std::size_t>& pieces,
                                        const rtl::BytesArrived& arrived) {
    constexpr std::size_t movedEachTime = 16;
    rtl::Bytes buffer;
    std::size_t k = 0;
    for (std::size_t filled = 0; filled < bytes.size(); ++k) {
        const std::size_t next = std::min(bytes.size(), filled + pieces[k % pieces.size()]);
        if (k < movedEachTime || next > buffer.capacity()) {
            rtl::Bytes moved;
            moved.Resize(k < movedEachTime ? next : std::max(next, buffer.capacity() + buffer.capacity() / 2));
            if (filled > 0) std::memcpy(moved.data(), buffer.data(), filled);
            ASAN_UNPOISON_MEMORY_REGION(buffer.data(), buffer.capacity());
            buffer = std::move(moved);
            ASAN_POISON_MEMORY_REGION(buffer.data() + filled, buffer.capacity() - filled);
        }
        ASAN_UNPOISON_MEMORY_REGION(buffer.data() + filled, next - filled);
        buffer.Resize(next);
        std::memcpy(buffer.data() + filled, bytes.data() + filled, next - filled);
        filled = next;
        arrived(buffer.data(), filled);
    }
    // The reader keeps what it is given back: as long as the bytes and no longer, as a whole read.
    if (buffer.capacity() > buffer.size()) {
        rtl::Bytes exact;
        exact.Resize(buffer.size());
        std::memcpy(exact.data(), buffer.data(), buffer.size());
        ASAN_UNPOISON_MEMORY_REGION(buffer.data(), buffer.capacity());
        buffer = std::move(exact);
    }
    return buffer;
}
