// The settings file on Linux: an INI file written by QSettings under the user's configuration folder.
#include "platform/native.h"
#include "rtl/errors.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>

namespace platform::native {
namespace {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Key(const std::pair<std::string, std::string>& key) {
    return FromUtf8(key.first) + QLatin1Char('/') + FromUtf8(key.second);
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
    // An oversized file would be read whole by QSettings; it is not the program's.
    const QFileInfo info(QFile::decodeName(QByteArray::fromStdString(path)));
    if (path.empty() || !info.isFile() || static_cast<std::uint64_t>(info.size()) > kMaxSettingsBytes)
        return {};
    QSettings file(info.filePath(), QSettings::IniFormat);
    TSettings settings;
    for (const QString& key : file.allKeys()) {
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        const QVariant value = file.value(key);
        // A hand-written value with commas in it reads as a list.
        const QString text = value.typeId() == QMetaType::QStringList
                                 ? value.toStringList().join(QStringLiteral(", "))
                                 : value.toString();
        const QString section = slash < 0 ? QString() : key.left(slash);
        settings[{section.toStdString(), key.mid(slash + 1).toStdString()}] = text.toStdString();
    }
    return settings;
}

void WriteSettings(const TSettings& settings) {
    const std::string path = SettingsPath();
    if (path.empty()) throw rtl::Exception("no configuration folder");
    const QString target = QFile::decodeName(QByteArray::fromStdString(path));
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) throw rtl::Exception(path + ": cannot make the folder");

    // A new file of its own name beside the old one, renamed over it once complete.
    QTemporaryFile temporary(target + QStringLiteral(".XXXXXX"));
    temporary.setAutoRemove(false);
    if (!temporary.open()) throw rtl::Exception(path + ": " + temporary.errorString().toStdString());
    const QString written = temporary.fileName();
    temporary.close();
    const auto fail = [&](const std::string& reason) {
        QFile::remove(written);
        throw rtl::Exception(reason);
    };
    {
        QSettings file(written, QSettings::IniFormat);
        for (const auto& [key, value] : settings)
            file.setValue(Key(key), FromUtf8(value));
        file.sync();
        if (file.status() != QSettings::NoError) fail(path + ": the new file could not be written");
    }
    QFile::setPermissions(written,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    try {
        RenameOver(QFile::encodeName(written).toStdString(), path);
    } catch (const rtl::Exception& error) {
        fail(error.what());
    }
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

} // namespace platform::native
