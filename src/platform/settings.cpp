#include "platform/settings.h"

#include "platform/native.h"
#include "rtl/errors.h"

namespace platform {
namespace {

// Why a save leaves the file as it is, in the words the main window's save line shows.
std::string NotReadWhole(const std::string& path, const native::FileStart& file) {
    const std::string why =
        file.error.empty() ? "больше " + std::to_string(kMaxSettingsBytes >> 20) + " МиБ" : file.error;
    return path + ": файл не прочитан целиком (" + why + "), он оставлен как был";
}

} // namespace

std::string SettingsPath() { return native::SettingsPath(); }
TSettings ReadSettings() { return native::ReadSettings(); }
void WriteSettings(const TSettings& settings) {
    native::WriteSettingsText(rtl::FormatIni(settings, native::SettingsLineEnd()));
}
void UpdateSettings(const TSettings& changes, const std::vector<TSettings::key_type>& removed) {
    const std::string path = native::SettingsPath();
    if (path.empty()) return WriteSettings(changes); // says there is no place for it
    const native::FileLock lock(path);
    const native::FileStart file = native::ReadFileStart(path, kMaxSettingsBytes);
    // What was not read cannot be written back: the user's file stays whole rather than this save.
    if (!file.whole) throw rtl::Exception(NotReadWhole(path, file));
    native::WriteSettingsText(rtl::MergeIni(file.bytes, changes, removed, native::SettingsLineEnd()));
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return native::CommandLineArguments(argc, argv);
}

} // namespace platform

namespace platform::native {

TSettings ReadIniFile(const std::string& path) {
    return rtl::ParseIni(ReadFileStart(path, kMaxSettingsBytes).bytes);
}

// A link to the settings file, as a dotfile manager makes, stays a link and its target gets the
// text.
void WriteIniFile(const std::string& path, std::string_view text) {
    ReplaceFileContents(FollowLinks(path), text);
}

} // namespace platform::native
