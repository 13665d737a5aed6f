#include "rtl/linelist.h"

#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__SSE2__) && !defined(TOLVIK_PORTABLE_SCAN)
#include <emmintrin.h>
#endif

namespace rtl {

void LineList::Clear() {
    text_.Clear();
    // Swapped out rather than cleared: clearing keeps the old index allocated.
    std::vector<std::uint32_t>().swap(starts_);
    count_ = 0;
    firstWithoutSign_ = -1;
    decoder_ = nullptr;
}

namespace {

// Bit k is set where byte k of the chunk (up to 32 bytes) is CR or LF (ends), "=" (signs), zero (zeros), has its
// top bit set (high), is a UTF-8 lead byte 11xxxxxx (leads), or is a lead byte of anything but a
// well-formed two-byte character, E0 and up or the overlong C0 and C1 (odd).
struct ChunkMasks {
    unsigned ends = 0;
    unsigned signs = 0;
    unsigned zeros = 0;
    unsigned high = 0;
    unsigned leads = 0;
    unsigned odd = 0;
};

ChunkMasks ScanScalar(const char* p, std::size_t count) {
    ChunkMasks m;
    for (std::size_t k = 0; k < count; ++k) {
        m.ends |= static_cast<unsigned>(p[k] == '\r' || p[k] == '\n') << k;
        m.signs |= static_cast<unsigned>(p[k] == '=') << k;
        m.zeros |= static_cast<unsigned>(p[k] == 0) << k;
        const auto b = static_cast<unsigned char>(p[k]);
        m.high |= static_cast<unsigned>(b >= 0x80) << k;
        m.leads |= static_cast<unsigned>(b >= 0xC0) << k;
        m.odd |= static_cast<unsigned>(b >= 0xE0 || b == 0xC0 || b == 0xC1) << k;
    }
    return m;
}

#if !defined(__SSE2__) || defined(TOLVIK_PORTABLE_SCAN)
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr std::uint64_t kOnes = 0x0101010101010101ull;

// The top bit of each byte of x that is zero, and of no other.
std::uint64_t ZeroBytes(std::uint64_t x) {
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}
std::uint64_t BytesEqual(std::uint64_t x, unsigned char c) {
    return ZeroBytes(x ^ (kOnes * c));
}
// The top bits of the eight bytes as the low eight bits, byte 0 first.
unsigned Gather(std::uint64_t tops) {
    return static_cast<unsigned>(((tops >> 7) * 0x0102040810204080ull) >> 56);
}

ChunkMasks Scan8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    x = __builtin_bswap64(x);
#endif
    const std::uint64_t leads = x & (x << 1) & ~kLow7;
    return {Gather(BytesEqual(x, '\r') | BytesEqual(x, '\n')),
            Gather(BytesEqual(x, '=')),
            Gather(ZeroBytes(x)),
            Gather(x & ~kLow7),
            Gather(leads),
            Gather((leads & (x << 2)) | BytesEqual(x & 0xFEFEFEFEFEFEFEFEull, 0xC0))};
}
#endif

ChunkMasks Scan16(const char* p) {
#if defined(__SSE2__) && !defined(TOLVIK_PORTABLE_SCAN)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ends =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    // Shifting each 16-bit lane left moves bit 6 (and then 5) of every byte into its top bit.
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
    const unsigned bit6 = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 1)));
    const unsigned bit5 = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 2)));
    const __m128i overlong = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))),
                                            _mm_set1_epi8(static_cast<char>(0xC0)));
    return {static_cast<unsigned>(_mm_movemask_epi8(ends)),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('=')))),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()))),
            high,
            high & bit6,
            (high & bit6 & bit5) | static_cast<unsigned>(_mm_movemask_epi8(overlong))};
#else
    // Word at a time where there is no SSE2 (i686 builds without it).
    const ChunkMasks a = Scan8(p), b = Scan8(p + 8);
    return {a.ends | b.ends << 8,   a.signs | b.signs << 8, a.zeros | b.zeros << 8,
            a.high | b.high << 8, a.leads | b.leads << 8, a.odd | b.odd << 8};
#endif
}

// Thirty-two bytes: half the work per chunk that does not depend on what the chunk holds.
ChunkMasks Scan32(const char* p) {
    const ChunkMasks a = Scan16(p), b = Scan16(p + 16);
    return {a.ends | b.ends << 16,   a.signs | b.signs << 16, a.zeros | b.zeros << 16,
            a.high | b.high << 16, a.leads | b.leads << 16, a.odd | b.odd << 16};
}

// The lowest n bits, n up to 32.
unsigned LowBits(std::size_t n) {
    return n >= 32 ? ~0u : (1u << n) - 1;
}

int HighestBit(unsigned bits) { return 31 - __builtin_clz(bits); }

constexpr int kStride = 1 << 4;
constexpr std::size_t kChunk = 32;

} // namespace

// The cut of a text into lines, 32 bytes at a time, in one pass while the text is in the
// cache: every CR and LF found ends a line unless it is the LF of a CR LF, the "=" signs seen tell
// which lines have one, the first zero byte ends the text, and chunks with bytes past ASCII are
// checked as UTF-8. It can be fed the text as it becomes final, a piece at a time.
class LineList::Cutter {
  public:
    Cutter(LineList& list, std::size_t pos, bool checkUtf8)
        : list_(list), at_(pos), lineStart_(pos), checked_(pos), utf8_(checkUtf8) {
        list_.count_ = 0;
        list_.firstWithoutSign_ = -1;
        list_.starts_.assign(1, static_cast<std::uint32_t>(pos));
    }

    // Cuts the whole chunks of base[..upTo]; a chunk that may hold more text later waits.
    void Feed(const char* base, std::size_t upTo) {
        for (; at_ + kChunk <= upTo && at_ < end_; at_ += kChunk)
            Take(base, kChunk, upTo, Scan32(base + at_));
    }

    // Cuts the rest of base[..size] and ends the last line; returns whether the text is UTF-8
    // when asked to check, and where it ends.
    std::pair<bool, std::size_t> Finish(const char* base, std::size_t size) {
        Feed(base, size);
        if (at_ < std::min(end_, size)) Take(base, size - at_, size, ScanScalar(base + at_, size - at_));
        const std::size_t end = std::min(end_, size);
        // A lead byte last in the text lacks its second byte.
        if (pending_) utf8_ = false;
        if (lineStart_ < end) {
            // The last line has no line end of its own.
            if (!lineHasSign_ && list_.firstWithoutSign_ < 0) list_.firstWithoutSign_ = list_.count_;
            ++list_.count_;
        }
        list_.starts_.shrink_to_fit();
        return {utf8_, end};
    }

  private:
    void Take(const char* base, std::size_t length, std::size_t size, ChunkMasks m) {
        const std::size_t at = at_;
        if (m.zeros) {
            length = static_cast<std::size_t>(__builtin_ctz(m.zeros));
            const unsigned before = (1u << length) - 1;
            m.ends &= before;
            m.signs &= before;
            m.high &= before;
            m.leads &= before;
            m.odd &= before;
            end_ = at + length;
        }
        if (utf8_ && length > 0 && (m.high || pending_)) {
            if (!m.odd && checked_ <= at + 1) {
                // Only ASCII and two-byte characters: the bytes after lead bytes, and only they,
                // must be continuation bytes, counting the first byte when the chunk before ended
                // in a lead byte, or when its last character has been checked into this one.
                const unsigned continuations = m.high & ~m.leads;
                const unsigned carried = pending_ || checked_ == at + 1 ? 1u : 0u;
                utf8_ = continuations == ((m.leads << 1 | carried) & LowBits(length));
                pending_ = (m.leads >> (length - 1) & 1) != 0;
                checked_ = at + length;
            } else {
                // Anything else byte by byte, from a lead byte the chunk before left. A character
                // may end in the next chunk; a zero byte inside one makes it malformed, as the text
                // ends there.
                checked_ = CheckUtf8(base, pending_ ? at - 1 : std::max(checked_, at), at + length, size);
                pending_ = false;
                utf8_ = checked_ != kMalformed;
            }
        }
        for (unsigned ends = m.ends; ends; ends &= ends - 1) {
            const std::size_t end = at + static_cast<std::size_t>(__builtin_ctz(ends));
            // The LF of a CR LF, known by the CR before it: the text after the LF may not be here yet.
            if (end == lineStart_ && crLineEnd_ && base[end] == '\n') {
                crLineEnd_ = false;
                // The start kept for every 16th line is that of the line after the LF.
                if (list_.count_ % kStride == 0) list_.starts_.back() = static_cast<std::uint32_t>(end + 1);
                lineStart_ = end + 1;
                continue;
            }
            const unsigned before = m.signs & ((1u << (end - at)) - 1);
            if (before && at + HighestBit(before) >= lineStart_) lineHasSign_ = true;
            EndLine(end, base[end] == '\r');
        }
        if (m.signs && at + HighestBit(m.signs) >= lineStart_) lineHasSign_ = true;
    }

    void EndLine(std::size_t end, bool cr) {
        if (list_.count_ == std::numeric_limits<int>::max()) throw Exception("Too many lines in the file");
        if (!lineHasSign_ && list_.firstWithoutSign_ < 0) list_.firstWithoutSign_ = list_.count_;
        ++list_.count_;
        lineStart_ = end + 1;
        crLineEnd_ = cr;
        if (list_.count_ % kStride == 0) list_.starts_.push_back(static_cast<std::uint32_t>(lineStart_));
        lineHasSign_ = false;
    }

    LineList& list_;
    std::size_t at_;                                               // the next chunk
    std::size_t end_ = std::numeric_limits<std::size_t>::max();    // of the text: its first zero byte
    std::size_t lineStart_;
    bool lineHasSign_ = false;
    bool crLineEnd_ = false;   // the last line ended with a CR
    std::size_t checked_;      // UTF-8 is checked up to here
    bool pending_ = false;     // and the byte before that is a lead byte whose second is not yet seen
    bool utf8_;
};

void LineList::LoadFromBytes(Bytes bytes, AnsiDecoder decoder) {
    Clear();
    // A UTF-16 mark (as Notepad's "Unicode" writes) makes the rest UTF-16. It is kept as UTF-8, so
    // the line ends and the "=" test below see its characters; U+0000 has ended it already. Text
    // that is not well-formed UTF-16 is read as 8-bit text like any other file.
    const std::string head(bytes.view().substr(0, 3));
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
        // The lines are cut from each block as soon as it is converted, while it is in the cache.
        Cutter cutter(*this, 0, false);
        if (Utf16ToUtf8(bytes, 2, head[0] == '\xFE',
                        [&](const char* text, std::size_t converted) { cutter.Feed(text, converted); })) {
            if constexpr (sizeof(std::size_t) > sizeof(std::uint32_t)) {
                if (bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
                    const std::size_t size = bytes.size();
                    Clear();
                    throw Exception("File is too large: " + std::to_string(size) + " bytes");
                }
            }
            text_ = std::move(bytes);
            cutter.Finish(text_.data(), text_.size());
            return;
        }
    }
    // Line starts are kept in 32 bits; where memory is addressed in 32 bits, no text reaches that.
    if constexpr (sizeof(std::size_t) > sizeof(std::uint32_t)) {
        if (bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
            if (const void* zero = std::memchr(bytes.data(), 0, bytes.size()))
                bytes.Resize(static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()));
            if (bytes.size() >= std::numeric_limits<std::uint32_t>::max())
                throw Exception("File is too large: " + std::to_string(bytes.size()) + " bytes");
        }
    }
    text_ = std::move(bytes);
    // A UTF-8 byte-order mark is left out of the first line, unless the text turns out not to be
    // UTF-8 at all; then it is three characters of the code page.
    const bool mark = head == "\xEF\xBB\xBF";
    const auto [utf8, end] = Cutter(*this, mark ? 3 : 0, true).Finish(text_.data(), text_.size());
    if (!utf8) {
        decoder_ = decoder;
        if (mark) starts_[0] = 0;
    }
    if (end < text_.size()) {
        text_.Resize(end);
        text_.ShrinkToFit();
    }
}

std::size_t LineList::End(std::size_t start) const {
    const char* const base = text_.data();
    const std::size_t size = text_.size();
    while (start < size && base[start] != '\r' && base[start] != '\n')
        ++start;
    return start;
}

std::size_t LineList::Next(std::size_t start) const {
    std::size_t at = End(start);
    if (at == text_.size()) return at;
    if (text_.data()[at++] == '\r' && at < text_.size() && text_.data()[at] == '\n') ++at;
    return at;
}

std::size_t LineList::Start(int i) const {
    std::size_t start = starts_[static_cast<std::size_t>(i) / kStride];
    for (int k = i % kStride; k > 0; --k)
        start = Next(start);
    return start;
}

std::string_view LineList::Raw(int i) const {
    const std::size_t start = Start(i);
    return text_.view().substr(start, End(start) - start);
}

std::string LineList::operator[](long long i) const {
    if (i < 0 || i >= count_) throw EListError(ListIndexErrorText(i));
    const std::string_view raw = Raw(static_cast<int>(i));
    return decoder_ ? decoder_(raw) : std::string(raw);
}

int LineList::FirstLineWithout(char c) const {
    if (c == '=') return firstWithoutSign_;
    if (count_ == 0) return -1;
    const char* const base = text_.data();
    std::size_t start = starts_[0];
    for (int i = 0; i < count_; ++i) {
        const std::size_t end = End(start);
        if (!std::memchr(base + start, c, end - start)) return i;
        start = Next(start);
    }
    return -1;
}

} // namespace rtl
