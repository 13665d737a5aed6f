#include "rtl/linelist.h"

#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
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

// Bit k is set where byte k of the chunk (up to 32 bytes) is CR (crs), LF (lfs), "=" (signs), zero
// (zeros), has its top bit set (high), is a UTF-8 lead byte 11xxxxxx (leads), or is a lead byte of
// anything but a well-formed two-byte character, E0 and up or the overlong C0 and C1 (odd). The
// last three are only worked out while the text may still be UTF-8.
struct ChunkMasks {
    unsigned crs = 0;
    unsigned lfs = 0;
    unsigned signs = 0;
    unsigned zeros = 0;
    unsigned high = 0;
    unsigned leads = 0;
    unsigned odd = 0;
};

ChunkMasks ScanScalar(const char* p, std::size_t count) {
    ChunkMasks m;
    for (std::size_t k = 0; k < count; ++k) {
        m.crs |= static_cast<unsigned>(p[k] == '\r') << k;
        m.lfs |= static_cast<unsigned>(p[k] == '\n') << k;
        m.signs |= static_cast<unsigned>(p[k] == kPairSign) << k;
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
[[gnu::always_inline]] inline std::uint64_t ZeroBytes(std::uint64_t x) {
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}
[[gnu::always_inline]] inline std::uint64_t BytesEqual(std::uint64_t x, unsigned char c) {
    return ZeroBytes(x ^ (kOnes * c));
}
// The top bits of the eight bytes as the low eight bits, byte 0 first.
[[gnu::always_inline]] inline unsigned Gather(std::uint64_t tops) {
    return static_cast<unsigned>(((tops >> 7) * 0x0102040810204080ull) >> 56);
}

template <bool Utf8>
[[gnu::always_inline]] inline ChunkMasks Scan8(const char* p) {
    std::uint64_t x;
    std::memcpy(&x, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    x = __builtin_bswap64(x);
#endif
    ChunkMasks m{Gather(BytesEqual(x, '\r')), Gather(BytesEqual(x, '\n')), Gather(BytesEqual(x, kPairSign)),
                 Gather(ZeroBytes(x))};
    if constexpr (Utf8) {
        const std::uint64_t leads = x & (x << 1) & ~kLow7;
        m.high = Gather(x & ~kLow7);
        m.leads = Gather(leads);
        m.odd = Gather((leads & (x << 2)) | BytesEqual(x & 0xFEFEFEFEFEFEFEFEull, 0xC0));
    }
    return m;
}
#endif

template <bool Utf8>
[[gnu::always_inline]] inline ChunkMasks Scan16(const char* p) {
#if defined(__SSE2__) && !defined(TOLVIK_PORTABLE_SCAN)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    ChunkMasks m{static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')))),
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))),
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(kPairSign)))),
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())))};
    if constexpr (Utf8) {
        // Shifting each 16-bit lane left moves bit 6 (and then 5) of every byte into its top bit.
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
        const unsigned bit6 = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 1)));
        const unsigned bit5 = static_cast<unsigned>(_mm_movemask_epi8(_mm_slli_epi16(v, 2)));
        const __m128i overlong = _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))),
                                                _mm_set1_epi8(static_cast<char>(0xC0)));
        m.high = high;
        m.leads = high & bit6;
        m.odd = (high & bit6 & bit5) | static_cast<unsigned>(_mm_movemask_epi8(overlong));
    }
    return m;
#else
    // Word at a time where there is no SSE2 (i686 builds without it).
    const ChunkMasks a = Scan8<Utf8>(p), b = Scan8<Utf8>(p + 8);
    return {a.crs | b.crs << 8,   a.lfs | b.lfs << 8,     a.signs | b.signs << 8, a.zeros | b.zeros << 8,
            a.high | b.high << 8, a.leads | b.leads << 8, a.odd | b.odd << 8};
#endif
}

// Thirty-two bytes: half the work per chunk that does not depend on what the chunk holds.
template <bool Utf8>
[[gnu::always_inline]] inline ChunkMasks Scan32(const char* p) {
    const ChunkMasks a = Scan16<Utf8>(p), b = Scan16<Utf8>(p + 16);
    return {a.crs | b.crs << 16,   a.lfs | b.lfs << 16,     a.signs | b.signs << 16, a.zeros | b.zeros << 16,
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
// checked as UTF-8 until the text is known not to be. It can be fed the text as it becomes final, a
// piece at a time.
class LineList::Cutter {
  public:
    Cutter(LineList& list, std::size_t pos, bool checkUtf8)
        : list_(list), at_(pos), lineStart_(pos), checked_(pos), utf8_(checkUtf8) {
        list_.count_ = 0;
        list_.firstWithoutSign_ = -1;
        list_.starts_.assign(1, static_cast<std::uint32_t>(pos));
    }

    // Cuts the whole chunks of base[..upTo], the text so far; a chunk that may hold more text later
    // waits, and so does one with a character that may end in bytes not yet there.
    void Feed(const char* base, std::size_t upTo) { FeedChunks(base, upTo > 3 ? upTo - 3 : 0, upTo); }

    // Cuts the rest of base[..size] and ends the last line; returns whether the text is UTF-8
    // when asked to check, and where it ends.
    std::pair<bool, std::size_t> Finish(const char* base, std::size_t size) {
        FeedChunks(base, size, size);
        if (at_ < std::min(end_, size)) {
            const ChunkMasks m = ScanScalar(base + at_, size - at_);
            if (utf8_)
                Take<true>(base, size - at_, size, m);
            else
                Take<false>(base, size - at_, size, m);
        }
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
    // The chunks that end by chunksTo, of the size bytes there are.
    void FeedChunks(const char* base, std::size_t chunksTo, std::size_t size) {
        // Most 8-bit text shows it is not UTF-8 in its first lines; the rest is cut without the check.
        if (utf8_) FeedChunks<true>(base, chunksTo, size);
        if (!utf8_) FeedChunks<false>(base, chunksTo, size);
    }

    template <bool Utf8>
    void FeedChunks(const char* base, std::size_t chunksTo, std::size_t size) {
        while (at_ + kChunk <= chunksTo && at_ < end_) {
            Take<Utf8>(base, kChunk, size, Scan32<Utf8>(base + at_));
            at_ += kChunk;
            if constexpr (Utf8) {
                if (!utf8_) return;
            }
        }
    }

    // Inlined into the loop, so that the masks stay in registers.
    template <bool Utf8>
    [[gnu::always_inline]] void Take(const char* base, std::size_t length, std::size_t size, ChunkMasks m) {
        const std::size_t at = at_;
        if (m.zeros) {
            length = static_cast<std::size_t>(__builtin_ctz(m.zeros));
            const unsigned before = (1u << length) - 1;
            m.crs &= before;
            m.lfs &= before;
            m.signs &= before;
            m.high &= before;
            m.leads &= before;
            m.odd &= before;
            end_ = at + length;
        }
        if constexpr (Utf8) {
            if (length > 0 && (m.high || pending_)) CheckChunk(base, at, length, size, m);
        }
        // The LF of a CR LF ends no line of its own: the CR before it ended it.
        const unsigned pairedLfs = m.lfs & (m.crs << 1 | crLast_);
        if (pairedLfs & 1) {
            // The CR was last in the chunk before, and the line after it starts past this LF.
            if (list_.count_ % kStride == 0) list_.starts_.back() = static_cast<std::uint32_t>(at + 1);
            lineStart_ = at + 1;
        }
        for (unsigned ends = m.crs | (m.lfs & ~pairedLfs); ends; ends &= ends - 1) {
            const unsigned k = static_cast<unsigned>(__builtin_ctz(ends));
            const std::size_t end = at + k;
            const unsigned before = m.signs & ((1u << k) - 1);
            if (before && at + HighestBit(before) >= lineStart_) lineHasSign_ = true;
            EndLine(end + 1 + (std::uint64_t{pairedLfs} >> (k + 1) & 1));
        }
        if (m.signs && at + HighestBit(m.signs) >= lineStart_) lineHasSign_ = true;
        crLast_ = length > 0 ? m.crs >> (length - 1) & 1 : 0;
    }

    [[gnu::always_inline]] void CheckChunk(const char* base, std::size_t at, std::size_t length, std::size_t size, const ChunkMasks& m) {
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

    // Ends the line before `next`, where the line after it starts.
    [[gnu::always_inline]] void EndLine(std::size_t next) {
        if (list_.count_ == std::numeric_limits<int>::max()) throw Exception("Too many lines in the file");
        if (!lineHasSign_ && list_.firstWithoutSign_ < 0) list_.firstWithoutSign_ = list_.count_;
        ++list_.count_;
        lineStart_ = next;
        if (list_.count_ % kStride == 0) list_.starts_.push_back(static_cast<std::uint32_t>(next));
        lineHasSign_ = false;
    }

    LineList& list_;
    std::size_t at_;                                               // the next chunk
    std::size_t end_ = std::numeric_limits<std::size_t>::max();    // of the text: its first zero byte
    std::size_t lineStart_;
    bool lineHasSign_ = false;
    unsigned crLast_ = 0;      // the chunk before ended in a CR
    std::size_t checked_;      // UTF-8 is checked up to here
    bool pending_ = false;     // and the byte before that is a lead byte whose second is not yet seen
    bool utf8_;
};

void LineList::LoadFromBytes(Bytes bytes, AnsiDecoder decoder) {
    LoadFromFile(
        [&](const BytesArrived& arrived) {
            arrived(bytes.data(), bytes.size());
            return std::move(bytes);
        },
        decoder);
}

void LineList::LoadFromFile(const Reader& read, AnsiDecoder decoder) {
    Clear();
    // The first three bytes tell what the text is. A UTF-16 mark (as Notepad's "Unicode" writes)
    // makes the rest UTF-16: it is kept as UTF-8, so the line ends and the "=" test see its
    // characters; U+0000 ends it. Text that is not well-formed UTF-16 is read as 8-bit text like any
    // other file. A UTF-8 byte-order mark is left out of the first line, unless the text turns out
    // not to be UTF-8 at all; then it is three characters of the code page.
    std::optional<Utf16Stream> utf16;
    std::optional<Cutter> cutter;
    bool mark = false;
    auto start = [&](std::string_view head) {
        if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
            utf16.emplace(head.substr(0, 2), head[0] == '\xFE');
            cutter.emplace(*this, 0, false);
        } else {
            mark = head == "\xEF\xBB\xBF";
            cutter.emplace(*this, mark ? 3 : 0, true);
        }
    };
    try {
        Bytes bytes = read([&](char* data, std::size_t filled) {
            if (!cutter) {
                if (filled < 3) return;
                start(std::string_view(data, 3));
            }
            // Lines are cut as soon as their text is final.
            cutter->Feed(data, utf16 ? utf16->Convert(data, filled) : filled);
        });
        if (!cutter) start(bytes.view().substr(0, 3));
        if (utf16) {
            if (utf16->Finish(bytes)) {
                text_ = std::move(bytes);
                CheckSize(cutter->Finish(text_.data(), text_.size()).second);
                return;
            }
            // Not UTF-16 after all: the bytes are as they were read, and are cut afresh.
            cutter.emplace(*this, 0, true);
        }
        text_ = std::move(bytes);
        const auto [utf8, end] = cutter->Finish(text_.data(), text_.size());
        CheckSize(end);
        if (!utf8) {
            decoder_ = decoder;
            if (mark) starts_[0] = 0;
        }
        if (end < text_.size()) {
            text_.Resize(end);
            text_.ShrinkToFit();
        }
    } catch (...) {
        Clear();
        throw;
    }
}

void LineList::CheckSize(std::size_t size) {
    if constexpr (sizeof(std::size_t) > sizeof(std::uint32_t)) {
        if (size >= std::numeric_limits<std::uint32_t>::max())
            throw Exception("File is too large: " + std::to_string(size) + " bytes");
    }
}

std::size_t LineList::End(std::size_t start) const {
    const char* const base = text_.data();
    const std::size_t size = text_.size();
    while (start < size && base[start] != '\r' && base[start] != '\n')
        ++start;
    return start;
}

std::size_t LineList::After(std::size_t at) const {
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

void LineList::ForEach(const std::function<void(int index, std::string_view line)>& take) const {
    const std::string_view text = text_.view();
    std::string decoded;
    std::size_t start = count_ > 0 ? starts_[0] : 0;
    for (int i = 0; i < count_; ++i) {
        const std::size_t end = End(start);
        const std::string_view raw = text.substr(start, end - start);
        if (decoder_) {
            decoded = decoder_(raw);
            take(i, decoded);
        } else {
            take(i, raw);
        }
        start = After(end);
    }
}

int LineList::FirstLineWithout(char c) const {
    if (c == kPairSign) return firstWithoutSign_;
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
