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

// A settings file larger than this is no file the program wrote: it is passed over unread.
inline constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// The settings file's full path on this machine; empty where there is none.
std::string SettingsPath();
// Its entries. A missing, unreadable or oversized file gives none; whatever in it cannot be read
// is left out.
TSettings ReadSettings();
// Writes the entries to a new file beside the settings file and renames that over it, so that the
// old file stays whole until the new one is complete. Raises rtl::Exception with the reason when
// the file cannot be written; the old file is then as it was.
void WriteSettings(const TSettings& settings);

// Merges changes into the settings file as it stands on the disk, under a lock that other
// programs' saves honour: entries in `changes` are set, those in `removed` taken out, and every
// other entry stays as the file has it, so that two programs running at once lose neither's
// changes. Raises rtl::Exception as WriteSettings does; the file is then as it was.
void UpdateSettings(const TSettings& changes, const std::vector<TSettings::key_type>& removed);

// The program's command-line arguments after its own name, as UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

} // namespace platform
