// Any bytes as a dictionary file: the cut into lines, the first line without "=", and every line
// decoded for showing, checked against a plain byte-by-byte reading of the same rules.
#include "rtl/encoding.h"
#include "rtl/linelist.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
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
        if (rtl::IsValidUtf8(text) && text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    rtl::LineList list;
    list.LoadFromBytes(bytes, rtl::Cp1251ToUtf8);
    const Reading expected = PlainReading(bytes);

    Require(list.Count() == static_cast<int>(expected.lines.size()));
    Require(list.FirstLineWithout('=') == expected.FirstWithout('='));
    Require(list.FirstLineWithout('a') == expected.FirstWithout('a'));
    for (int i = 0; i < list.Count(); ++i) {
        Require(list.Raw(i) == expected.lines[static_cast<std::size_t>(i)]);
        const std::string shown = list[i];
        Require(rtl::IsValidUtf8(shown));
        if (list.IsUtf8()) Require(shown == expected.lines[static_cast<std::size_t>(i)]);
    }
    // Lines outside the list raise the list's error rather than read past it.
    for (const long long outside : {-1LL, static_cast<long long>(list.Count())}) {
        try {
            (void)list[outside];
            Require(false);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
