#include "rtl/encoding.h"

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

bool Utf16ToUtf8(Bytes& bytes, std::size_t from, bool bigEndian) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data() + from);
    const std::size_t units = (bytes.size() - from) / 2;
    const unsigned hi = bigEndian ? 0 : 1;
    auto unit = [&](std::size_t i) -> char32_t { return (char32_t{in[2 * i + hi]} << 8) | in[2 * i + (1 - hi)]; };

    // First pass: check the text and size its UTF-8. In place is safe while every character's UTF-8
    // ends no later than its UTF-16 did, counted from the start of the buffer: only characters of
    // three bytes eat into the lead, which starts as the `from` bytes before the text.
    std::size_t outSize = 0;
    bool inPlace = true;
    std::size_t end = 0;
    while (end < units) {
        if (end + 4 <= units) {
            const std::uint64_t four = LoadUnits(in + 2 * end, bigEndian);
            if (!(four & 0xF800F800F800F800ull) && !HasZeroUnit(four)) {
                // One more byte for each unit past ASCII: their marks summed into the top lane.
                outSize += 4 + static_cast<std::size_t>(((TwoByteUnits(four) >> 15) * kUnitLow) >> 48);
                end += 4;
                continue;
            }
        }
        const char32_t u = unit(end);
        if (u == 0) break;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (end + 1 >= units) return false;
            const char32_t low = unit(end + 1);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            outSize += 4;
            ++end;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            return false;
        } else {
            outSize += u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
        }
        ++end;
        if (outSize > from + 2 * end) inPlace = false;
    }
    // A byte left over belongs to the text only when no U+0000 ended it before.
    if (end == units && (bytes.size() - from) % 2 != 0) return false;

    // Second pass: the UTF-8, written once, over the UTF-16 when it never overtakes it.
    Bytes fresh;
    if (!inPlace) fresh.Resize(outSize + 1); // the two-byte store below may write one byte past
    auto* out = reinterpret_cast<unsigned char*>(inPlace ? bytes.data() : fresh.data());
    std::size_t written = 0;
    for (std::size_t i = 0; i < end;) {
        if (i + 4 <= end) {
            const std::uint64_t four = LoadUnits(in + 2 * i, bigEndian);
            if (!(four & 0xFF80FF80FF80FF80ull)) {
                out[written] = static_cast<unsigned char>(four);
                out[written + 1] = static_cast<unsigned char>(four >> 16);
                out[written + 2] = static_cast<unsigned char>(four >> 32);
                out[written + 3] = static_cast<unsigned char>(four >> 48);
                written += 4;
                i += 4;
                continue;
            }
            // Latin and Cyrillic mixed: each unit as one or two bytes without a branch, both bytes
            // stored each time. In place, the second byte lands at most on the unit just read.
            if (!(four & 0xF800F800F800F800ull)) {
                for (int lane = 0; lane < 4; ++lane) {
                    const auto u = static_cast<unsigned>(four >> (16 * lane)) & 0xFFFF;
                    const unsigned two = u >= 0x80;
                    out[written] = static_cast<unsigned char>(two ? 0xC0 | (u >> 6) : u);
                    out[written + 1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
                    written += 1 + two;
                }
                i += 4;
                continue;
            }
        }
        char32_t u = unit(i++);
        if (u < 0x80) {
            out[written++] = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            out[written] = static_cast<unsigned char>(0xC0 | (u >> 6));
            out[written + 1] = static_cast<unsigned char>(0x80 | (u & 0x3F));
            written += 2;
        } else {
            if (u >= 0xD800 && u <= 0xDBFF) u = 0x10000 + ((u - 0xD800) << 10) + (unit(i++) - 0xDC00);
            written += EncodeUtf8(u, reinterpret_cast<char*>(out + written));
        }
    }
    if (inPlace) {
        bytes.Resize(written);
        bytes.ShrinkToFit();
    } else {
        fresh.Resize(written);
        fresh.ShrinkToFit();
        bytes = std::move(fresh);
    }
    return true;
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
