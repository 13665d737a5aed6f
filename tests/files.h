#pragma once
// The system's own words for files that cannot be opened, and a way to make a file unreadable, on
// each platform: the open-error tests compare the error box with what the system itself says.
#include <memory>
#include <string>

// The system's text, as the error box shows it (closing blanks and periods cut), for a missing file
// and for a folder opened as a file.
std::string MissingFileMessage();
std::string FolderMessage();

// Keeps a file from being read while it lives, the way the platform refuses a reader.
class FileLock {
  public:
    virtual ~FileLock() = default;
    // The system's text for the refusal, as the error box shows it.
    virtual std::string Message() const = 0;
};
// Null where the platform cannot refuse this process (POSIX permissions do not stop root).
std::unique_ptr<FileLock> LockAgainstReading(const std::string& path);
