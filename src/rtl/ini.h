#pragma once
// The INI text of the program's settings file: "[Section]" lines, then "name=value" lines.
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace rtl {

// Entries by section and name; values are text as they stand after the "=".
using IniEntries = std::map<std::pair<std::string, std::string>, std::string>;

// Reads what it can: lines are trimmed of blanks, ";" and "#" lines are comments, a line that is
// neither a section nor has an "=" is passed over, and of a name given twice in a section the
// first counts. A leading UTF-8 byte-order mark is skipped.
IniEntries ParseIni(std::string_view text);
// The entries section by section, one per line, with the line end given.
std::string FormatIni(const IniEntries& entries, std::string_view lineEnd = "\n");

} // namespace rtl
