#include "rtl/ini.h"

#include <set>

namespace rtl {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// One line of a text and the line end after it: CR, LF or CR LF, none for the text's last line when
// nothing ends it.
struct Line {
    std::string_view text;
    std::string_view end;
};

template <class Take> void ForEachLine(std::string_view text, Take take) {
    while (!text.empty()) {
        const auto stop = text.find_first_of("\r\n");
        if (stop == std::string_view::npos) return take(Line{text, {}});
        const std::size_t endLength = text.substr(stop, 2) == "\r\n" ? 2 : 1;
        take(Line{text.substr(0, stop), text.substr(stop, endLength)});
        text.remove_prefix(stop + endLength);
    }
}

// What a line says.
struct Meaning {
    enum Kind { Nothing, Section, Entry } kind = Nothing;
    std::string_view section; // of a Section line
    std::string_view name, value;
};

Meaning Read(std::string_view raw) {
    if (raw.size() > kIniLongestLine) return {};
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';' || line.front() == '#') return {};
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2)
        return {Meaning::Section, Trim(line.substr(1, line.size() - 2)), {}, {}};
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return {};
    const std::string_view name = Trim(line.substr(0, equals));
    if (name.empty()) return {};
    return {Meaning::Entry, {}, name, Trim(line.substr(equals + 1))};
}

// Ends the text's last line, if something is there and nothing ends it, before another one goes on.
void EndLastLine(std::string& text, std::size_t start, std::string_view lineEnd) {
    if (text.size() > start && text.back() != '\n' && text.back() != '\r') text += lineEnd;
}

// Whether the text, its last line ended, ends with a blank line or is empty.
bool EndsBlank(const std::string& text, std::size_t start) {
    std::string_view rest = std::string_view(text).substr(start);
    if (rest.ends_with("\r\n"))
        rest.remove_suffix(2);
    else if (!rest.empty())
        rest.remove_suffix(1);
    return rest.empty() || rest.back() == '\n' || rest.back() == '\r';
}

} // namespace

IniEntries ParseIni(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    IniEntries entries;
    std::map<std::string, std::size_t> keptIn; // entries kept by section
    std::string section;
    std::size_t* kept = nullptr; // of the section being read, once it has an entry
    ForEachLine(text, [&](const Line& line) {
        const Meaning meaning = Read(line.text);
        if (meaning.kind == Meaning::Section) {
            section = std::string(meaning.section);
            kept = nullptr;
        } else if (meaning.kind == Meaning::Entry && entries.size() < kIniEntries) {
            if (!kept) kept = &keptIn[section];
            if (*kept < kIniEntriesPerSection &&
                entries.try_emplace({section, std::string(meaning.name)}, meaning.value).second)
                ++*kept;
        }
    });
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

std::string MergeIni(std::string_view text, const IniEntries& changes,
                     const std::vector<IniEntries::key_type>& removed, std::string_view lineEnd) {
    std::string merged;
    merged.reserve(text.size() + 4096); // a large file is copied once, not grown into
    if (text.starts_with(kByteOrderMark)) {
        merged += kByteOrderMark;
        text.remove_prefix(kByteOrderMark.size());
    }
    const std::size_t start = merged.size();
    if (const auto stop = text.find_first_of("\r\n"); stop != std::string_view::npos)
        lineEnd = text.substr(stop, text.substr(stop, 2) == "\r\n" ? 2 : 1);
    const std::set<IniEntries::key_type> gone(removed.begin(), removed.end());
    std::set<std::string> wanted; // sections that get entries
    for (const auto& [key, value] : changes)
        wanted.insert(key.first);
    const auto offset = [&](const Line& line) {
        return static_cast<std::size_t>(line.text.data() - text.data()) + line.text.size() + line.end.size();
    };

    // First the changed entries that the text has, and where the first part of each section that
    // gets entries ends: after its last entry, or its heading when it has none. Lines before any
    // heading are the first part of the section without a name.
    std::set<IniEntries::key_type> present;
    std::map<std::string, std::size_t> newAt; // by section, an offset into the text
    if (wanted.contains("")) newAt[""] = 0;
    {
        std::string section;
        bool firstPart = wanted.contains("");
        ForEachLine(text, [&](const Line& line) {
            const Meaning meaning = Read(line.text);
            if (meaning.kind == Meaning::Section) {
                section = std::string(meaning.section);
                firstPart = wanted.contains(section) && !newAt.contains(section);
                if (firstPart) newAt[section] = offset(line);
            } else if (meaning.kind == Meaning::Entry) {
                const IniEntries::key_type key{section, std::string(meaning.name)};
                if (changes.contains(key)) present.insert(key);
                if (firstPart) newAt[section] = offset(line);
            }
        });
    }
    std::map<std::size_t, std::vector<std::string>> sectionsNewAt;
    for (const auto& [section, at] : newAt)
        sectionsNewAt[at].push_back(section);
    const auto putNew = [&](const std::string& section) {
        for (auto it = changes.lower_bound({section, ""}); it != changes.end() && it->first.first == section;
             ++it) {
            if (present.contains(it->first)) continue;
            EndLastLine(merged, start, lineEnd);
            merged += it->first.second + "=" + it->second;
            merged += lineEnd;
        }
    };
    const auto putNewAt = [&](std::size_t at) {
        if (const auto it = sectionsNewAt.find(at); it != sectionsNewAt.end())
            for (const std::string& section : it->second)
                putNew(section);
    };

    // Then the text line by line, with the entries set, taken out and added.
    std::set<IniEntries::key_type> rewritten;
    std::string section;
    putNewAt(0);
    ForEachLine(text, [&](const Line& line) {
        const Meaning meaning = Read(line.text);
        bool keep = true;
        if (meaning.kind == Meaning::Section) {
            section = std::string(meaning.section);
        } else if (meaning.kind == Meaning::Entry) {
            IniEntries::key_type key{section, std::string(meaning.name)};
            if (const auto change = changes.find(key); change != changes.end()) {
                // Only the line that counts; a later one of the same name counts for nothing.
                if (rewritten.insert(std::move(key)).second) {
                    merged += std::string(meaning.name) + "=" + change->second;
                    merged += line.end;
                    keep = false;
                }
            } else if (gone.contains(key)) {
                keep = false;
            }
        }
        if (keep) {
            merged += line.text;
            merged += line.end;
        }
        putNewAt(offset(line));
    });

    for (const std::string& name : wanted) {
        if (newAt.contains(name)) continue;
        EndLastLine(merged, start, lineEnd);
        if (!EndsBlank(merged, start)) merged += lineEnd;
        merged += "[" + name + "]";
        merged += lineEnd;
        putNew(name);
    }
    // A line that begins with the mark's bytes, brought to the start when the lines before it went,
    // would lose them to the next reading.
    if (start == 0 && merged.starts_with(kByteOrderMark)) merged.insert(0, lineEnd);
    return merged;
}

} // namespace rtl
