#include "rtl/linelist.h"

#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <cstring>
#include <limits>

namespace rtl {

void LineList::Clear() {
    text_ = std::string();
    blocks_.clear();
    starts_ = 0;
    count_ = 0;
    decoder_ = nullptr;
}

void LineList::AddStart(std::uint32_t offset) {
    if ((starts_ & (kBlockSize - 1)) == 0) blocks_.push_back(std::make_unique<std::uint32_t[]>(kBlockSize));
    blocks_.back()[starts_ & (kBlockSize - 1)] = offset;
    ++starts_;
}

void LineList::LoadFromBytes(std::string bytes, AnsiDecoder decoder) {
    Clear();
    if (const void* zero = std::memchr(bytes.data(), 0, bytes.size()))
        bytes.resize(static_cast<const char*>(zero) - bytes.data());
    if (bytes.size() >= std::numeric_limits<std::uint32_t>::max())
        throw Exception("File is too large: " + std::to_string(bytes.size()) + " bytes");

    std::size_t pos = 0;
    if (IsValidUtf8(bytes)) {
        if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    } else {
        decoder_ = decoder;
    }
    text_ = std::move(bytes);

    // Each line end is found with memchr; the next CR and the next LF are looked up only once the
    // cut has passed them, so every byte is searched at most once for each.
    const char* const base = text_.data();
    const std::size_t n = text_.size();
    auto find = [&](std::size_t from, char c) {
        const void* hit = std::memchr(base + from, c, n - from);
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : n;
    };
    std::size_t nextCr = find(pos, '\r');
    std::size_t nextLf = find(pos, '\n');
    while (pos < n) {
        if (count_ == std::numeric_limits<int>::max()) throw Exception("Too many lines in the file");
        AddStart(static_cast<std::uint32_t>(pos));
        ++count_;
        if (nextCr < pos) nextCr = find(pos, '\r');
        if (nextLf < pos) nextLf = find(pos, '\n');
        const std::size_t end = nextCr < nextLf ? nextCr : nextLf;
        if (end == n) {
            pos = n;
            break;
        }
        pos = end + 1;
        if (base[end] == '\r' && pos < n && base[pos] == '\n') ++pos;
    }
    AddStart(static_cast<std::uint32_t>(pos));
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
