// The settings file on Linux: tolvik.ini under the user's configuration folder, read and written
// by the program's own INI code and the safe replace that every front end shares.
#include "platform/native.h"
#include "rtl/errors.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <string>

namespace platform::native {
namespace {

// Files written by earlier versions of the program put a value in quotes, with "\" before a quote
// or a backslash in it, when it held a comma, a semicolon, an "=" or blanks at its ends.
std::string Unquoted(const std::string& value) {
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return value;
    std::string plain;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size()) ++i;
        plain += value[i];
    }
    return plain;
}

} // namespace

// $XDG_CONFIG_HOME/tolvik/tolvik.ini, ~/.config when it is not set.
std::string SettingsPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) return {};
    return QFile::encodeName(folder + QStringLiteral("/tolvik/tolvik.ini")).toStdString();
}

TSettings ReadSettings() {
    const std::string path = SettingsPath();
    if (path.empty()) return {};
    TSettings settings = ReadIniFile(path);
    for (auto& [key, value] : settings)
        value = Unquoted(value);
    return settings;
}

void WriteSettingsText(std::string_view text) {
    const std::string path = SettingsPath();
    if (path.empty()) throw rtl::Exception("no configuration folder");
    const QString folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absolutePath();
    if (!QDir().mkpath(folder)) throw rtl::Exception(path + ": cannot make the folder");
    WriteIniFile(path, text);
}

std::string_view SettingsLineEnd() { return "\n"; }

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

} // namespace platform::native
