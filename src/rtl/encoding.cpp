#include "rtl/encoding.h"

#include <cstdint>
#include <cstring>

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

} // namespace

bool IsValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        // Plain ASCII dominates dictionaries: skip it eight bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (!(word & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
        } else if (b < 0xE0) {
            // Two bytes, as every Cyrillic letter: the lead must not be overlong (C0, C1).
            if (b < 0xC2 || i + 1 >= n || !IsContinuation(p[i + 1])) return false;
            i += 2;
        } else if (b < 0xF0) {
            if (i + 2 >= n || !IsContinuation(p[i + 1]) || !IsContinuation(p[i + 2])) return false;
            const unsigned second = p[i + 1];
            if ((b == 0xE0 && second < 0xA0) || (b == 0xED && second >= 0xA0))
                return false; // overlong, surrogate
            i += 3;
        } else {
            if (b > 0xF4 || i + 3 >= n || !IsContinuation(p[i + 1]) || !IsContinuation(p[i + 2]) ||
                !IsContinuation(p[i + 3]))
                return false;
            const unsigned second = p[i + 1];
            if ((b == 0xF0 && second < 0x90) || (b == 0xF4 && second >= 0x90))
                return false; // overlong, too big
            i += 4;
        }
    }
    return true;
}

bool Utf16ToUtf8(std::string& bytes, std::size_t from, bool bigEndian) {
    const std::size_t units = (bytes.size() - from) / 2;
    const unsigned hi = bigEndian ? 0 : 1;
    auto unit = [&](std::size_t i) -> char32_t {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + from);
        return (char32_t{p[2 * i + hi]} << 8) | p[2 * i + (1 - hi)];
    };

    // First pass: check the text and size its UTF-8. In place is safe while every character's UTF-8
    // ends no later than its UTF-16 did, counted from the start of the buffer.
    std::size_t outSize = 0;
    bool inPlace = true;
    std::size_t end = 0;
    for (; end < units; ++end) {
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
        if (outSize > from + 2 * (end + 1)) inPlace = false;
    }
    // A byte left over belongs to the text only when no U+0000 ended it before.
    if (end == units && (bytes.size() - from) % 2 != 0) return false;

    std::string out;
    if (!inPlace) out.reserve(outSize);
    std::size_t written = 0;
    for (std::size_t i = 0; i < end; ++i) {
        char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF) u = 0x10000 + ((u - 0xD800) << 10) + (unit(++i) - 0xDC00);
        if (!inPlace) {
            AppendUtf8(out, u);
            continue;
        }
        char utf8[4];
        const std::size_t n = EncodeUtf8(u, utf8);
        std::memcpy(bytes.data() + written, utf8, n);
        written += n;
    }
    if (inPlace)
        bytes.resize(written);
    else
        bytes = std::move(out);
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
