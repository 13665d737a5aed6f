// Any bytes as a dictionary file, loaded whole and arriving in pieces as a file is read: the cut
// into lines, the first line without "=", and every line decoded for showing, checked against a
// plain byte-by-byte reading of the same rules. The same
// input is also spelled as dictionary-like text (long runs of ASCII and of Cyrillic letters, line
// ends, signs, and now and then a zero or a malformed piece) in UTF-8, with or without a byte-order
// mark, and in UTF-16 of either byte order, which random bytes seldom are, so the word-at-a-time
// paths meet all they must handle.
#include "arrival.h"
#include "rtl/encoding.h"
#include "rtl/linelist.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

// Well-formed UTF-8 by the rules, one byte at a time: the shortest form, no surrogates, at most
// U+10FFFF.
bool PlainValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t cp = length == 1 ? b : b & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// UTF-16 as UTF-8 up to U+0000, one code unit at a time; nullopt when not well formed.
std::optional<std::string> PlainUtf16(const std::string& bytes, bool bigEndian) {
    std::vector<char32_t> units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(bigEndian ? (char32_t{a} << 8 | b) : (char32_t{b} << 8 | a));
    }
    std::string out;
    std::size_t i = 0;
    for (; i < units.size() && units[i] != 0; ++i) {
        char32_t u = units[i];
        if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 == units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return std::nullopt;
            u = 0x10000 + (u - 0xD800) * 0x400 + (units[i + 1] - 0xDC00);
            ++i;
        }
        rtl::AppendUtf8(out, u);
    }
    if (i == units.size() && bytes.size() % 2 != 0) return std::nullopt;
    return out;
}

struct Reading {
    std::vector<std::string> lines;
    int FirstWithout(char c) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(c) == std::string::npos) return static_cast<int>(i);
        return -1;
    }
};

Reading PlainReading(const std::string& bytes) {
    std::string text;
    std::optional<std::string> wide;
    if (bytes.size() >= 2 &&
        ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF')))
        wide = PlainUtf16(bytes, bytes[0] == '\xFE');
    if (wide) {
        text = *wide;
    } else {
        text = bytes.substr(0, bytes.find('\0'));
        if (PlainValidUtf8(text) && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    }
    Reading r;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            r.lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open) r.lines.push_back(line);
    return r;
}

// The input spelled as text: each byte picks a piece, mostly letters, so that runs form. The pieces
// are code points; -1 and -2 stand for a malformed piece and a lone surrogate.
std::vector<long> Spelled(const std::uint8_t* data, std::size_t size) {
    std::vector<long> out;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned b = data[i];
        if (b < 96) out.push_back(0x410 + b % 64);                       // Cyrillic
        else if (b < 176) out.push_back('a' + (b - 96) % 26);            // Latin
        else if (b < 188) out.push_back(b % 2 ? ' ' : '=');
        else if (b < 200) out.push_back(b % 3 == 0 ? '\r' : '\n');
        else if (b < 210) out.push_back(0x401 + b % 2 * 0x50);          // Ё ё
        else if (b < 220) out.push_back(0x7F + b % 3);                  // the edges of the two-byte range
        else if (b < 232) out.push_back(b % 2 ? 0x7FF : 0x800 + b * 97); // three bytes
        else if (b < 240) out.push_back(0xFFFF + b % 3);                // to four bytes
        else if (b < 246) out.push_back(0x10FFFF - b % 2);
        else if (b < 248) out.push_back(0);
        else out.push_back(b % 2 ? -1 : -2);
    }
    return out;
}

std::string SpelledUtf8(const std::vector<long>& pieces) {
    const char* const malformed[] = {"\xC0\x80", "\xC1\xBF", "\xD0", "\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                     "\xE0\x9F\xBF", "\xEA\xEE\xF2"};
    std::string out;
    std::size_t k = 0;
    for (const long p : pieces) {
        if (p == -1 || p == -2) out += malformed[k++ % 8];
        else if (p == 0) out += '\0';
        else rtl::AppendUtf8(out, static_cast<char32_t>(p));
    }
    return out;
}

std::string SpelledUtf16(const std::vector<long>& pieces, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    auto unit = [&](unsigned u) {
        const char a = static_cast<char>(u >> 8), b = static_cast<char>(u & 0xFF);
        out += bigEndian ? a : b;
        out += bigEndian ? b : a;
    };
    for (const long p : pieces) {
        if (p == -1) unit(0xD800);
        else if (p == -2) unit(0xDC00);
        else if (p >= 0x10000) {
            unit(static_cast<unsigned>(0xD800 + ((p - 0x10000) >> 10)));
            unit(static_cast<unsigned>(0xDC00 + ((p - 0x10000) & 0x3FF)));
        } else unit(static_cast<unsigned>(p));
    }
    return out;
}

void CheckList(const rtl::LineList& list, const Reading& expected, bool outside) {
    Require(list.Count() == static_cast<int>(expected.lines.size()));
    Require(list.FirstLineWithout('=') == expected.FirstWithout('='));
    Require(list.FirstLineWithout('a') == expected.FirstWithout('a'));
    // A line by its index is found from the kept start before it, up to 15 lines back; past the
    // first 256 lines every 7th is looked up, which still meets each place among the 16.
    const auto looked = [&](int i) { return i < 256 || i % 7 == 0; };
    for (int i = 0; i < list.Count(); ++i) {
        if (!looked(i)) continue;
        Require(list.Raw(i) == expected.lines[static_cast<std::size_t>(i)]);
    }
    // One walk over the lines gives each as it is and as its index does.
    int walked = 0;
    list.ForEach([&](int i, std::string_view line) {
        Require(i == walked++);
        Require(PlainValidUtf8(line));
        const std::string& plain = expected.lines[static_cast<std::size_t>(i)];
        Require(line == (list.IsUtf8() ? plain : rtl::Cp1251ToUtf8(plain)));
        // Each place among the 16 again, for the index's own decoding.
        if (i % 5 == 0) Require(line == list[i]);
    });
    Require(walked == list.Count());
    // Lines outside the list raise the list's error rather than read past it. A throw costs as much
    // as the rest of the checks together under ASan (it sweeps the stack of returned frames), so each
    // input tries it on one of its lists, chosen by the input.
    if (!outside) return;
    for (const long long index : {-1LL, static_cast<long long>(list.Count())}) {
        try {
            (void)list[index];
            Require(false);
        } catch (const std::exception&) {
        }
    }
}

// `outside`: which of the two lists, 0 or 1, has its ends tried; any other value neither.
void CheckLoad(const std::string& bytes, const std::vector<std::size_t>& pieces, unsigned outside) {
    const Reading expected = PlainReading(bytes);
    rtl::LineList list;
    list.LoadFromBytes(bytes, rtl::Cp1251ToUtf8);
    CheckList(list, expected, outside == 0);
    rtl::LineList pieced;
    pieced.LoadFromFile([&](const rtl::BytesArrived& arrived) { return ArriveInPiecesCheaply(bytes, pieces, arrived); },
                        rtl::Cp1251ToUtf8);
    CheckList(pieced, expected, outside == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Require(rtl::IsValidUtf8(bytes) == PlainValidUtf8(bytes));
    // The sizes of the pieces the file arrives in, from the input's first bytes: small ones that end
    // inside characters and line ends, and ones past a chunk of the scan.
    std::vector<std::size_t> pieces;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 4); ++i)
        pieces.push_back(1 + data[i] % 67);
    if (pieces.empty()) pieces.push_back(1);
    // The input's last byte chooses which of the six lists below has its ends tried, and how the
    // spelled text is written: with a UTF-8 byte-order mark or without, in UTF-16 of one byte order
    // or the other. Each input checks three texts rather than all five.
    const unsigned last = size > 0 ? data[size - 1] : 0;
    const unsigned outside = last % 6;
    CheckLoad(bytes, pieces, outside);

    const std::vector<long> spelled = Spelled(data, size);
    const std::string utf8 = SpelledUtf8(spelled);
    Require(rtl::IsValidUtf8(utf8) == PlainValidUtf8(utf8));
    CheckLoad(last / 6 % 2 ? "\xEF\xBB\xBF" + utf8 : utf8, pieces, outside - 2);
    CheckLoad(SpelledUtf16(spelled, last / 12 % 2 != 0), pieces, outside - 4);
    return 0;
}
