#pragma once
// The INI text of the program's settings file: "[Section]" lines, then "name=value" lines.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rtl {

// Entries by section and name; values are text as they stand after the "=".
using IniEntries = std::map<std::pair<std::string, std::string>, std::string>;

// What a reading keeps, so that any text is read in time and memory that its length bounds: a line
// longer than this is no entry and no section (a path, the longest value, is far shorter)...
inline constexpr std::size_t kIniLongestLine = 64 * 1024;
// ...and of the different entries at most this many are kept in one section and in all. A file the
// program wrote holds a few dozen; a flood of others in one section leaves the rest readable.
inline constexpr std::size_t kIniEntriesPerSection = 1024;
inline constexpr std::size_t kIniEntries = 16 * 1024;

// Reads what it can: lines are trimmed of blanks, ";" and "#" lines are comments, a line that is
// neither a section nor has an "=" is passed over, and of a name given twice in a section the
// first counts. A leading UTF-8 byte-order mark is skipped.
IniEntries ParseIni(std::string_view text);
// The entries section by section, one per line, with the line end given.
std::string FormatIni(const IniEntries& entries, std::string_view lineEnd = "\n");
// The text with the entries in `changes` set and those in `removed` taken out, every other line as
// it was, byte for byte: a changed entry's line is rewritten where it stands, a new one goes after the
// last entry of its section's first part (a section the text lacks goes at its end), and every line
// of a removed entry goes, so that no later one of the same name comes to count. New lines end as
// the text's first line does, with `lineEnd` when it has none.
std::string MergeIni(std::string_view text, const IniEntries& changes,
                     const std::vector<IniEntries::key_type>& removed, std::string_view lineEnd = "\n");

} // namespace rtl
