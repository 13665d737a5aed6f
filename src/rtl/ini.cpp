/*
 * Turns settings text into a sorted map and back. ParseIni carries the current section from line
 * to line and files each value under it; FormatIni relies on the map's order to write each section
 * once. Comments and the original order of lines do not survive a round trip.
 */
#include "rtl/ini.h"

namespace rtl {
namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

IniEntries ParseIni(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    IniEntries entries;
    std::string section;
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        const std::string_view line = Trim(text.substr(0, end));
        // Drops one line end character, so a CR LF leaves an empty line that is skipped below.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            section = std::string(Trim(line.substr(1, line.size() - 2)));
            continue;
        }
        // The first "=" splits the line: "a=b=c" gives the name "a" and the value "b=c".
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = Trim(line.substr(0, equals));
        if (name.empty()) continue;
        entries.try_emplace({section, std::string(name)}, Trim(line.substr(equals + 1)));
    }
    return entries;
}

std::string FormatIni(const IniEntries& entries, std::string_view lineEnd) {
    std::string text;
    const std::string* section = nullptr;
    for (const auto& [key, value] : entries) {
        // Null only before the first entry, so entries without a section still get a "[]" line,
        // which ParseIni reads back as the empty section.
        if (!section || *section != key.first) {
            if (section) text += lineEnd;
            section = &key.first;
            text += "[" + key.first + "]";
            text += lineEnd;
        }
        text += key.second + "=" + value;
        text += lineEnd;
    }
    return text;
}

} // namespace rtl
