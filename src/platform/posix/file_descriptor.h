#pragma once
// A POSIX file descriptor closed when its owner goes, so that every way out of a function lets go
// of what it opened (and of a flock held on it).
#include <unistd.h>

namespace platform::native {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

} // namespace platform::native
