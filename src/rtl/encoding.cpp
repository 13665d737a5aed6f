#include "rtl/encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace rtl {
namespace {

// Code points of Windows-1251 bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

char32_t Cp1251Char(unsigned char b) {
    if (b < 0x80) return b;
    if (b >= 0xC0) return 0x0410 + (b - 0xC0);
    return kCp1251High[b - 0x80];
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// A word read from memory with its first byte lowest, on machines of either byte order.
std::uint64_t LittleEndian(std::uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap64(word);
#else
    return word;
#endif
}

} // namespace

std::size_t CheckUtf8(const char* text, std::size_t i, std::size_t to, std::size_t n) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (i < to) {
        // Words only up to `to`: one that ran past a zero byte ending the text would judge bytes
        // beyond it.
        if (i + 8 <= to) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            word = LittleEndian(word);
            // Plain ASCII dominates dictionaries: eight bytes at a time.
            if (!(word & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
            // So do runs of Cyrillic letters, two bytes each: four whole ones, every lead byte
            // 110xxxxx but not the overlong C0 or C1, every second byte 10xxxxxx.
            if ((word & 0xC0E0C0E0C0E0C0E0ull) == 0x80C080C080C080C0ull &&
                (((word & 0x001E001E001E001Eull) + 0x7FFF7FFF7FFF7FFFull) & 0x8000800080008000ull) ==
                    0x8000800080008000ull) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
        } else if (b < 0xE0) {
            // Two bytes, as every Cyrillic letter: the lead must not be overlong (C0, C1).
            if (b < 0xC2 || i + 1 >= n || !IsContinuation(p[i + 1])) return kMalformed;
            i += 2;
        } else if (b < 0xF0) {
            if (i + 2 >= n || !IsContinuation(p[i + 1]) || !IsContinuation(p[i + 2])) return kMalformed;
            const unsigned second = p[i + 1];
            if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0))
                return kMalformed; // overlong, surrogate
            i += 3;
        } else {
            if (b > 0xF4 || i + 3 >= n || !IsContinuation(p[i + 1]) || !IsContinuation(p[i + 2]) ||
                !IsContinuation(p[i + 3]))
                return kMalformed;
            const unsigned second = p[i + 1];
            if ((b == 0xF0 && second < 0x90) || (b == 0xF4 && second >= 0x90))
                return kMalformed; // overlong, too big
            i += 4;
        }
    }
    return i;
}

bool IsValidUtf8(std::string_view s) {
    return CheckUtf8(s.data(), 0, s.size(), s.size()) != kMalformed;
}

namespace {

constexpr std::uint64_t kUnitLow = 0x0001000100010001ull;
constexpr std::uint64_t kUnitHigh = 0x8000800080008000ull;

// Four UTF-16 code units in the order of the text, whatever the byte order of the file.
std::uint64_t LoadUnits(const unsigned char* p, bool bigEndian) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    word = LittleEndian(word);
    if (bigEndian) word = ((word & 0x00FF00FF00FF00FFull) << 8) | ((word >> 8) & 0x00FF00FF00FF00FFull);
    return word;
}

bool HasZeroUnit(std::uint64_t units) {
    return ((units - kUnitLow) & ~units & kUnitHigh) != 0;
}

// Units under U+0800 that are not ASCII, each marked by its top bit.
std::uint64_t TwoByteUnits(std::uint64_t units) {
    return ((units & 0x0780078007800780ull) + 0x7FFF7FFF7FFF7FFFull) & kUnitHigh;
}

} // namespace

namespace {

// UTF-16 text being turned into UTF-8: checked, sized and converted a block at a time, so that each
// block is converted while its checking pass has left it in the cache.
class Utf16Text {
  public:
    Utf16Text(const unsigned char* in, std::size_t units, bool bigEndian)
        : in_(in), units_(units), bigEndian_(bigEndian), hi_(bigEndian ? 0 : 1) {}

    char32_t Unit(std::size_t i) const { return (char32_t{in_[2 * i + hi_]} << 8) | in_[2 * i + (1 - hi_)]; }

    enum class Stop { Limit, Zero, Malformed };
    struct Measured {
        std::size_t end; // the units checked: to the limit, one past it for a surrogate pair across it
        Stop stop;
    };

    // Checks units i.. up to `limit` or the first U+0000, adding their UTF-8 length to outSize.
    // lead is how far the UTF-16 of the text starts into the buffer: while the UTF-8 so far never
    // ends past the UTF-16 so far, the text converts in place; inPlace turns false when it would.
    Measured Measure(std::size_t i, std::size_t limit, std::size_t lead, std::size_t& outSize, bool& inPlace) const {
        while (i < limit) {
            if (i + 4 <= limit) {
                const std::uint64_t four = LoadUnits(in_ + 2 * i, bigEndian_);
                if (!(four & 0xF800F800F800F800ull) && !HasZeroUnit(four)) {
                    // One more byte for each unit past ASCII: their marks summed into the top lane.
                    outSize += 4 + static_cast<std::size_t>(((TwoByteUnits(four) >> 15) * kUnitLow) >> 48);
                    i += 4;
                    continue;
                }
            }
            const char32_t u = Unit(i);
            if (u == 0) return {i, Stop::Zero};
            if (u >= 0xD800 && u <= 0xDBFF) {
                if (i + 1 >= units_) return {i, Stop::Malformed};
                const char32_t low = Unit(i + 1);
                if (low < 0xDC00 || low > 0xDFFF) return {i, Stop::Malformed};
                outSize += 4;
                ++i;
            } else if (u >= 0xDC00 && u <= 0xDFFF) {
                return {i, Stop::Malformed};
            } else {
                outSize += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
            }
            ++i;
            if (outSize > lead + 2 * i) inPlace = false;
        }
        return {i, Stop::Limit};
    }

    // Converts units from i on, four at a time, while they are under U+0800 and not U+0000, up to
    // `limit`: such units need no check, and their UTF-8 never outgrows them, so that this can run
    // in place with no checking pass before it. Returns the new end of the UTF-8; i is where it
    // stopped.
    std::size_t ConvertPlain(std::size_t& i, std::size_t limit, unsigned char* out, std::size_t written) const {
        for (; i + 4 <= limit; i += 4) {
            const std::uint64_t four = LoadUnits(in_ + 2 * i, bigEndian_);
            if ((four & 0xF800F800F800F800ull) || HasZeroUnit(four)) break;
            written = ConvertFour(four, out, written);
        }
        return written;
    }

    // Four units under U+0800: ASCII as it is, the rest as two bytes each without a branch, both
    // bytes stored each time, which may write one byte past the new end.
    static std::size_t ConvertFour(std::uint64_t four, unsigned char* out, std::size_t written) {
        if (!(four & 0xFF80FF80FF80FF80ull)) {
            out[written] = static_cast<unsigned char>(four);
            out[written + 1] = static_cast<unsigned char>(four >> 16);
            out[written + 2] = static_cast<unsigned char>(four >> 32);
            out[written + 3] = static_cast<unsigned char>(four >> 48);
            return written + 4;
        }
        if (TwoByteUnits(four) == kUnitHigh) {
            // Four letters of two bytes each, as a run of Cyrillic: 110xxxxx 10xxxxxx in each lane.
            const std::uint64_t utf8 = ((four >> 6) & 0x001F001F001F001Full) | 0x00C000C000C000C0ull |
                                       ((four & 0x003F003F003F003Full) << 8) | 0x8000800080008000ull;
            const std::uint64_t bytes = LittleEndian(utf8);
            std::memcpy(out + written, &bytes, 8);
            return written + 8;
        }
        for (int lane = 0; lane < 4; ++lane) {
            const auto u = static_cast<unsigned>(four >> (16 * lane)) & 0xFFFF;
            const unsigned two = u >= 0x80;
            out[written] = static_cast<unsigned char>(two ? 0xC0 | (u >> 6) : u);
            out[written + 1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            written += 1 + two;
        }
        return written;
    }

    // Writes the UTF-8 of the checked units i..end to out + written; returns the new end of it. The
    // two-byte store may write one byte past that end. In place, what it writes lands at most on
    // the units already read.
    std::size_t Convert(std::size_t i, std::size_t end, unsigned char* out, std::size_t written) const {
        while (i < end) {
            if (i + 4 <= end) {
                const std::uint64_t four = LoadUnits(in_ + 2 * i, bigEndian_);
                if (!(four & 0xF800F800F800F800ull)) {
                    written = ConvertFour(four, out, written);
                    i += 4;
                    continue;
                }
            }
            char32_t u = Unit(i++);
            if (u < 0x80) {
                out[written++] = static_cast<unsigned char>(u);
            } else if (u < 0x800) {
                out[written] = static_cast<unsigned char>(0xC0 | (u >> 6));
                out[written + 1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
                written += 2;
            } else {
                if (u >= 0xD800 && u <= 0xDBFF) u = 0x10000 + ((u - 0xD800) << 10) + (Unit(i++) - 0xDC00);
                written += EncodeUtf8(u, reinterpret_cast<char*>(out + written));
            }
        }
        return written;
    }

  private:
    const unsigned char* in_;
    std::size_t units_;
    bool bigEndian_;
    unsigned hi_;
};

// Turns the UTF-8 that the units before `units` became back into those units, where they were:
// backwards, so that each character's UTF-16, which never started before its UTF-8, overwrites
// only what has been read.
void RestoreUtf16(unsigned char* base, std::size_t from, std::size_t written, std::size_t units, bool bigEndian) {
    std::size_t to = from + 2 * units;
    auto put = [&](char32_t u) {
        to -= 2;
        base[to + (bigEndian ? 0 : 1)] = static_cast<unsigned char>(u >> 8);
        base[to + (bigEndian ? 1 : 0)] = static_cast<unsigned char>(u & 0xFF);
    };
    const std::string_view utf8(reinterpret_cast<const char*>(base), written);
    while (written > 0) {
        std::size_t start = written - 1;
        while (IsContinuation(base[start]))
            --start;
        std::size_t at = start;
        const char32_t cp = DecodeUtf8(utf8.substr(0, written), at);
        if (cp >= 0x10000) {
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
            put(0xD800 + ((cp - 0x10000) >> 10));
        } else {
            put(cp);
        }
        written = start;
    }
}

} // namespace

Utf16Stream::Utf16Stream(std::string_view lead, bool bigEndian) : lead_(lead), bigEndian_(bigEndian) {}

// Block by block in place while the UTF-8 never overtakes the UTF-16, as with Latin and Cyrillic
// text, over units_..upTo of the `units` in the buffer. Stops at a U+0000, at text that is not
// well formed, and where the UTF-8 would overtake the UTF-16.
std::size_t Utf16Stream::Run(unsigned char* base, std::size_t units, std::size_t upTo) {
    constexpr std::size_t kBlockUnits = 16384;
    const std::size_t from = lead_.size();
    const Utf16Text text(base + from, units, bigEndian_);
    while (units_ < upTo && stop_ == static_cast<int>(Utf16Text::Stop::Limit) && inPlace_) {
        const std::size_t limit = std::min(upTo, units_ + kBlockUnits);
        // Latin and Cyrillic text converts as it is read; what else the block holds is checked
        // and sized first.
        written_ = text.ConvertPlain(units_, limit, base, written_);
        if (units_ < limit) {
            std::size_t outSize = written_;
            const Utf16Text::Measured m = text.Measure(units_, limit, from, outSize, inPlace_);
            stop_ = static_cast<int>(m.stop);
            if (m.stop == Utf16Text::Stop::Malformed || !inPlace_) break;
            written_ = text.Convert(units_, m.end, base, written_);
            units_ = m.end;
        }
    }
    return written_;
}

std::size_t Utf16Stream::Convert(char* data, std::size_t filled) {
    if (filled <= lead_.size()) return written_;
    const std::size_t units = (filled - lead_.size()) / 2;
    if (units == 0) return written_;
    // The last unit waits: it may be the first half of a pair whose second is not in yet.
    return Run(reinterpret_cast<unsigned char*>(data), units, units - 1);
}

bool Utf16Stream::Finish(Bytes& bytes) {
    const std::size_t from = lead_.size();
    if (bytes.size() < from) return false;
    auto* const base = reinterpret_cast<unsigned char*>(bytes.data());
    const std::size_t units = (bytes.size() - from) / 2;
    Run(base, units, units);
    const Utf16Text text(base + from, units, bigEndian_);
    auto stop = static_cast<Utf16Text::Stop>(stop_);
    std::size_t end = units_;
    if (!inPlace_) {
        // Not in place from block units_ on: the rest is checked and sized first, from where the
        // block's own count began.
        std::size_t outSize = written_;
        const Utf16Text::Measured m = text.Measure(units_, units, from, outSize, inPlace_);
        stop = m.stop;
        end = m.end;
        if (end > units_ && stop != Utf16Text::Stop::Malformed &&
            !(stop == Utf16Text::Stop::Limit && (bytes.size() - from) % 2 != 0)) {
            Bytes fresh;
            fresh.Resize(outSize + 1); // the two-byte store may write one byte past
            std::memcpy(fresh.data(), base, written_);
            written_ = text.Convert(units_, end, reinterpret_cast<unsigned char*>(fresh.data()), written_);
            units_ = end;
            bytes = std::move(fresh);
            bytes.Resize(written_);
            bytes.ShrinkToFit();
            return true;
        }
    }
    // A byte left over belongs to the text only when no U+0000 ended it before.
    if (stop == Utf16Text::Stop::Malformed || (stop == Utf16Text::Stop::Limit && (bytes.size() - from) % 2 != 0)) {
        RestoreUtf16(base, from, written_, units_, bigEndian_);
        std::memcpy(base, lead_.data(), from);
        return false;
    }
    bytes.Resize(written_);
    bytes.ShrinkToFit();
    return true;
}

bool Utf16ToUtf8(Bytes& bytes, std::size_t from, bool bigEndian) {
    Utf16Stream stream(bytes.view().substr(0, from), bigEndian);
    return stream.Finish(bytes);
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes)
        AppendUtf8(out, Cp1251Char(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1251(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeUtf8(text, i);
        char byte = '?';
        if (cp < 0x80) {
            byte = static_cast<char>(cp);
        } else {
            for (int b = 0x80; b <= 0xFF; ++b)
                if (Cp1251Char(static_cast<unsigned char>(b)) == cp) {
                    byte = static_cast<char>(b);
                    break;
                }
        }
        out += byte;
    }
    return out;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        count += !IsContinuation(static_cast<unsigned char>(c));
    return count;
}

char32_t DecodeUtf8(std::string_view s, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(s[pos]);
    std::size_t len = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (len == 1 || pos + len > s.size()) {
        ++pos;
        return b;
    }
    char32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
    pos += len;
    return cp;
}

std::size_t EncodeUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

void AppendUtf8(std::string& out, char32_t cp) {
    char utf8[4];
    out.append(utf8, EncodeUtf8(cp, utf8));
}

char32_t ToLower(char32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    if (cp >= 0x0410 && cp <= 0x042F) return cp + 32;
    if (cp >= 0x0400 && cp <= 0x040F) return cp + 80;
    return cp;
}

} // namespace rtl
