#include "rtl/linelist.h"

#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rtl {

void LineList::Clear() {
    // Swapped out rather than assigned: assigning an empty string keeps the old buffer allocated.
    std::string().swap(text_);
    blocks_.clear();
    starts_ = 0;
    count_ = 0;
    firstWithoutSign_ = -1;
    decoder_ = nullptr;
}

void LineList::AddStart(std::uint32_t offset) {
    if ((starts_ & (kBlockSize - 1)) == 0)
        blocks_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(kBlockSize));
    blocks_.back()[starts_ & (kBlockSize - 1)] = offset;
    ++starts_;
}

void LineList::LoadFromBytes(std::string bytes, AnsiDecoder decoder) {
    Clear();
    // A UTF-16 mark (as Notepad's "Unicode" writes) makes the rest UTF-16. It is kept as UTF-8, so
    // the line ends and the "=" test below see its characters; U+0000 has ended it already. Text
    // that is not well-formed UTF-16 is read as 8-bit text like any other file.
    const bool utf16 = (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) &&
                       Utf16ToUtf8(bytes, 2, bytes[0] == '\xFE');
    std::size_t pos = 0;
    if (!utf16) {
        if (const void* zero = std::memchr(bytes.data(), 0, bytes.size()))
            bytes.resize(static_cast<const char*>(zero) - bytes.data());
        if (IsValidUtf8(bytes)) {
            if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
        } else {
            decoder_ = decoder;
        }
    }
    if (bytes.size() >= std::numeric_limits<std::uint32_t>::max())
        throw Exception("File is too large: " + std::to_string(bytes.size()) + " bytes");
    text_ = std::move(bytes);
    CutLines(pos);
}

namespace {

// Bit k of ends is set where byte k of the 16 is CR or LF; of signs, where it is "=".
struct ChunkMasks {
    unsigned ends = 0;
    unsigned signs = 0;
};

ChunkMasks ScanScalar(const char* p, std::size_t count) {
    ChunkMasks m;
    for (std::size_t k = 0; k < count; ++k) {
        m.ends |= static_cast<unsigned>(p[k] == '\r' || p[k] == '\n') << k;
        m.signs |= static_cast<unsigned>(p[k] == '=') << k;
    }
    return m;
}

ChunkMasks Scan16(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i ends =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
    return {static_cast<unsigned>(_mm_movemask_epi8(ends)),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('='))))};
#else
    return ScanScalar(p, 16);
#endif
}

int HighestBit(unsigned bits) { return 31 - __builtin_clz(bits); }

} // namespace

void LineList::CutLines(std::size_t pos) {
    // One pass, sixteen bytes at a time: every CR and LF found ends a line unless it is the LF of a
    // CR LF already taken, and the "=" signs seen tell which lines have one.
    const char* const base = text_.data();
    const std::size_t n = text_.size();
    std::size_t lineStart = pos;
    bool lineHasSign = false;
    firstWithoutSign_ = -1;

    auto endLine = [&](std::size_t end) {
        if (count_ == std::numeric_limits<int>::max()) throw Exception("Too many lines in the file");
        AddStart(static_cast<std::uint32_t>(lineStart));
        if (!lineHasSign && firstWithoutSign_ < 0) firstWithoutSign_ = count_;
        ++count_;
        lineStart = end + 1;
        if (base[end] == '\r' && lineStart < n && base[lineStart] == '\n') ++lineStart;
        lineHasSign = false;
    };
    auto takeChunk = [&](std::size_t at, ChunkMasks m) {
        for (unsigned ends = m.ends; ends; ends &= ends - 1) {
            const int k = __builtin_ctz(ends);
            if (at + k < lineStart) continue; // the LF of a CR LF
            const unsigned before = m.signs & ((1u << k) - 1);
            if (before && at + HighestBit(before) >= lineStart) lineHasSign = true;
            endLine(at + k);
        }
        if (m.signs && at + HighestBit(m.signs) >= lineStart) lineHasSign = true;
    };

    std::size_t at = pos;
    for (; at + 16 <= n; at += 16)
        takeChunk(at, Scan16(base + at));
    takeChunk(at, ScanScalar(base + at, n - at));
    if (lineStart < n) {
        // The last line has no line end of its own.
        const std::size_t start = lineStart;
        if (!lineHasSign && firstWithoutSign_ < 0) firstWithoutSign_ = count_;
        AddStart(static_cast<std::uint32_t>(start));
        ++count_;
        lineStart = n;
    }
    AddStart(static_cast<std::uint32_t>(lineStart));
}

std::uint32_t LineList::End(int i) const {
    const std::uint32_t start = Start(static_cast<std::uint32_t>(i));
    std::uint32_t end = Start(static_cast<std::uint32_t>(i) + 1);
    // A line's bytes never hold CR or LF, so whatever of them precedes the next start is its line end.
    if (end > start && text_[end - 1] == '\n') --end;
    if (end > start && text_[end - 1] == '\r') --end;
    return end;
}

std::string_view LineList::Raw(int i) const {
    const std::uint32_t start = Start(static_cast<std::uint32_t>(i));
    return std::string_view(text_).substr(start, End(i) - start);
}

std::string LineList::operator[](long long i) const {
    if (i < 0 || i >= count_) throw EListError(ListIndexErrorText(i));
    const std::string_view raw = Raw(static_cast<int>(i));
    return decoder_ ? decoder_(raw) : std::string(raw);
}

int LineList::FirstLineWithout(char c) const {
    if (c == '=') return firstWithoutSign_;
    // One search over the text: the next c found is reused for every line it lies beyond.
    const char* const base = text_.data();
    std::size_t next = 0;
    bool found = false;
    for (int i = 0; i < count_; ++i) {
        const std::uint32_t start = Start(static_cast<std::uint32_t>(i));
        if (!found || next < start) {
            const std::size_t limit = Start(static_cast<std::uint32_t>(count_));
            const void* hit = std::memchr(base + start, c, limit - start);
            if (!hit) return i;
            next = static_cast<std::size_t>(static_cast<const char*>(hit) - base);
            found = true;
        }
        if (next >= End(i)) return i;
    }
    return -1;
}

} // namespace rtl
