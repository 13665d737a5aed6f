#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

namespace rtl {

// Every error a handler can raise; the platform's dispatch shows its text in the error box.
class Exception : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
class EListError : public Exception {
    using Exception::Exception;
};
class EFOpenError : public Exception {
    using Exception::Exception;
};
class EOutOfResources : public Exception {
    using Exception::Exception;
};

// "List index out of bounds (%d)"
std::string ListIndexErrorText(long long index);
// "Cannot open file "%s". %s", with the system's message trimmed of its closing blanks and periods.
std::string OpenErrorText(std::string_view path, std::string_view systemMessage);
// What a path names when it is not a regular file, which is never read: a pipe without a writer
// would hold the reader forever, and a device such as /dev/zero never ends.
enum class NotAFile { Folder, Pipe, Device, Socket, Other };
// "Нельзя открыть «%s»: " and the reason below, naming the path.
std::string NotRegularFileText(std::string_view path, NotAFile what);
// "это папка, а не обычный файл" (or именованный канал, устройство, сокет); "это не обычный файл".
std::string NotRegularFileReason(NotAFile what);
// The system's reason at the end of a message ("path: reason"), for a line with no room for the path.
std::string ReasonOf(std::string_view message);
// Cuts trailing spaces, control characters and periods off a system message.
std::string TrimSystemMessage(std::string_view message);
// The error box closes a text with a period unless it is empty or already ends in a character
// at or below ".".
std::string ErrorBoxText(std::string_view message);
// The program file's name up to its first ".", letters after the first in lower case.
std::string ApplicationTitle(std::string_view exePath);

} // namespace rtl
