// Any bytes as the settings file, which people edit by hand: the reader takes only what a plain
// reading of the same text finds, what it writes back reads back the same, and a merge into the
// text reads back as the entries merged.
#include "rtl/ini.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Line by line: a line ends at CR or LF; blanks and tabs at its ends do not count.
rtl::IniEntries PlainReading(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> lines(1);
    for (const char c : text)
        if (c == '\r' || c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    rtl::IniEntries entries;
    std::map<std::string, std::size_t> perSection;
    std::string section;
    for (const std::string& raw : lines) {
        if (raw.size() > rtl::kIniLongestLine) continue;
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = Trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos || Trimmed(line.substr(0, equals)).empty()) continue;
        const rtl::IniEntries::key_type key{section, Trimmed(line.substr(0, equals))};
        if (entries.contains(key) || entries.size() == rtl::kIniEntries ||
            perSection[section] == rtl::kIniEntriesPerSection)
            continue;
        entries[key] = Trimmed(line.substr(equals + 1));
        ++perSection[section];
    }
    return entries;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const rtl::IniEntries read = rtl::ParseIni(text);
    Require(read == PlainReading(text));
    for (const auto* lineEnd : {"\n", "\r\n"})
        Require(rtl::ParseIni(rtl::FormatIni(read, lineEnd)) == read);

    // A save over the text: the first entry taken out, the last one changed, one added. In a short
    // text below the caps every entry is read and no line comes near the longest, so the merge
    // reads back exactly.
    if (read.empty() || read.size() >= rtl::kIniEntriesPerSection || size > 4096) return 0;
    rtl::IniEntries changes{{{"Fuzz", "Added"}, "1"}, {read.rbegin()->first, "changed"}};
    const std::vector<rtl::IniEntries::key_type> removed{read.begin()->first};
    rtl::IniEntries expected = read;
    expected.erase(removed.front());
    for (const auto& [key, value] : changes)
        expected[key] = value;
    Require(rtl::ParseIni(rtl::MergeIni(text, changes, removed)) == expected);
    return 0;
}
