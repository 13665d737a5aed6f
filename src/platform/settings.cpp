/*
 * Passes the settings calls on to the native functions and adds the merge and the INI file
 * handling on top of them. An update holds the file's lock from before its read until after its
 * write.
 */
#include "platform/settings.h"

#include "platform/native.h"

namespace platform {

std::string SettingsPath() { return native::SettingsPath(); }
TSettings ReadSettings() { return native::ReadSettings(); }
void WriteSettings(const TSettings& settings) { native::WriteSettings(settings); }
void UpdateSettings(const TSettings& changes, const std::vector<TSettings::key_type>& removed) {
    const std::string path = native::SettingsPath();
    if (path.empty()) return native::WriteSettings(changes); // says there is no place for it
    const native::FileLock lock(path);
    // Read only once the lock is held: entries read earlier could be out of date, and writing them
    // back would undo another program's save.
    TSettings merged = native::ReadSettings();
    for (const auto& key : removed)
        merged.erase(key);
    // Set after the removals, so a key named in both lists ends up with its new value.
    for (const auto& [key, value] : changes)
        merged[key] = value;
    native::WriteSettings(merged);
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return native::CommandLineArguments(argc, argv);
}

} // namespace platform

namespace platform::native {

TSettings ReadIniFile(const std::string& path) {
    const auto text = ReadSmallFile(path, kMaxSettingsBytes);
    return text ? rtl::ParseIni(*text) : TSettings{};
}

void WriteIniFile(const std::string& path, const TSettings& settings, std::string_view lineEnd) {
    ReplaceFileContents(path, rtl::FormatIni(settings, lineEnd));
}

} // namespace platform::native
