#pragma once
// The system's own words for files that cannot be opened, and a way to make a file unreadable, on
// each platform: the open-error tests compare the error box with what the system itself says.
#include <memory>
#include <string>
#include <vector>

// The system's text, as the error box shows it (closing blanks and periods cut), for a missing file.
std::string MissingFileMessage();

// Paths in `folder` (or the system's own) that name no regular file: a folder, and as the platform
// has them a FIFO, a socket, a device that never ends, device names. Each with what the message
// calls it ("папка", "устройство" and so on).
struct NotAFile {
    std::string path;
    std::string kind;
};
std::vector<NotAFile> NotRegularFiles(const std::string& folder);

// Keeps a file from being read while it lives, the way the platform refuses a reader.
class FileLock {
  public:
    virtual ~FileLock() = default;
    // The system's text for the refusal, as the error box shows it.
    virtual std::string Message() const = 0;
};
// Null where the platform cannot refuse this process (POSIX permissions do not stop root).
std::unique_ptr<FileLock> LockAgainstReading(const std::string& path);
