#pragma once
// The program's settings between runs: where the file lives and how it is read and written is the
// front end's; which entries there are and what they mean is the program's.
#include "rtl/ini.h"

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Entries by section and name, as text.
using TSettings = rtl::IniEntries;

// How much of the settings file is read: far more than any file the program writes, and few enough
// bytes to hold at once. Whatever lies beyond is left unread, and such a file is never written over.
inline constexpr std::size_t kMaxSettingsBytes = 64 << 20;

// The settings file's full path on this machine; empty where there is none.
std::string SettingsPath();
// The entries of as much of it as can be read: every one that reads, whatever stands before or
// after it (rtl::ParseIni). A missing or unreadable file gives none.
TSettings ReadSettings();
// Writes the entries to a new file beside the settings file and renames that over it, so that the
// old file stays whole until the new one is complete. Raises rtl::Exception with the reason when
// the file cannot be written; the old file is then as it was.
void WriteSettings(const TSettings& settings);

// Merges changes into the settings file as it stands on the disk, under a lock that other
// programs' saves honour: entries in `changes` are set, those in `removed` taken out, and every
// other line stays as the file has it (rtl::MergeIni), so that two programs running at once lose
// neither's changes and nothing the user wrote there is lost. A file that cannot be read whole
// (unreadable, larger than kMaxSettingsBytes, a read that fails) is left as it is: the save raises
// rtl::Exception saying so. Raises as WriteSettings does too; the file is then as it was.
void UpdateSettings(const TSettings& changes, const std::vector<TSettings::key_type>& removed);

// The program's command-line arguments after its own name, as UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

} // namespace platform
