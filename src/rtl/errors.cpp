/*
 * Builds error messages and an application title from plain strings, and reworks finished messages
 * by cutting out the reason or fixing the ending. The functions share no state, so the order of
 * calls is free.
 */
#include "rtl/errors.h"

#include "rtl/encoding.h"

namespace rtl {

std::string ListIndexErrorText(long long index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}

std::string OpenErrorText(std::string_view path, std::string_view systemMessage) {
    return "Cannot open file \"" + std::string(path) + "\". " + TrimSystemMessage(systemMessage);
}

std::string NotRegularFileReason(NotAFile what) {
    const auto kind = [&]() -> std::string_view {
        switch (what) {
        case NotAFile::Folder:
            return "папка";
        case NotAFile::Pipe:
            return "именованный канал";
        case NotAFile::Device:
            return "устройство";
        case NotAFile::Socket:
            return "сокет";
        case NotAFile::Other:
            break;
        }
        // Empty stands for a kind without a noun of its own, which gets the general wording.
        return {};
    }();
    if (kind.empty()) return "это не обычный файл";
    return "это " + std::string(kind) + ", а не обычный файл";
}

std::string NotRegularFileText(std::string_view path, NotAFile what) {
    return "Нельзя открыть «" + std::string(path) + "»: " + NotRegularFileReason(what);
}

std::string ReasonOf(std::string_view message) {
    // The last ": " counts, so one inside the path does no harm: "a: b: denied" gives "denied".
    const auto colon = message.rfind(": ");
    return std::string(colon == std::string_view::npos ? message : message.substr(colon + 2));
}

std::string TrimSystemMessage(std::string_view message) {
    while (!message.empty()) {
        // Unsigned, or the bytes of Cyrillic letters could be negative and be cut as control
        // characters.
        const auto last = static_cast<unsigned char>(message.back());
        if (last > ' ' && last != '.') break;
        message.remove_suffix(1);
    }
    return std::string(message);
}

std::string ErrorBoxText(std::string_view message) {
    std::string text(message);
    // "!" sorts below "." and stays bare, while a letter, digit or "?" gets the period.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::string ApplicationTitle(std::string_view exePath) {
    const auto slash = exePath.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? exePath : exePath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    std::string title;
    for (std::size_t i = 0; i < name.size();) {
        // Taken before DecodeUtf8 moves i on: "/bin/MyTool.v2.exe" gives "Mytool".
        const bool first = i == 0;
        const char32_t cp = DecodeUtf8(name, i);
        AppendUtf8(title, first ? cp : ToLower(cp));
    }
    return title;
}

} // namespace rtl
