// File reading and the 8-bit code page for the front ends on POSIX systems.
#include "platform/native.h"
#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::native {
namespace {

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

[[noreturn]] void Fail(const std::string& path, int error) {
    throw rtl::EFOpenError(rtl::OpenErrorText(path, std::strerror(error)));
}

} // namespace

rtl::Bytes ReadWholeFile(const std::string& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) Fail(path, errno);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) Fail(path, errno);
    // A folder opens on POSIX but is no file to read; report it as Windows does, at the open.
    if (S_ISDIR(info.st_mode)) Fail(path, EISDIR);

    rtl::Bytes bytes;
    bytes.Resize(S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0);
    std::size_t filled = 0;
    auto readSome = [&](char* into, std::size_t size) {
        for (;;) {
            const ssize_t got = ::read(file.get(), into, size);
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) throw rtl::Exception("Read error: " + std::string(std::strerror(errno)));
        }
    };
    while (filled < bytes.size()) {
        const std::size_t got = readSome(bytes.data() + filled, bytes.size() - filled);
        if (got == 0) break;
        filled += got;
    }
    bytes.Resize(filled);
    // Files without a size (pipes, /proc) or that grew since: read on in pieces.
    char chunk[65536];
    while (const std::size_t got = readSome(chunk, sizeof chunk))
        bytes.Append(chunk, got);
    bytes.ShrinkToFit();
    return bytes;
}

// Linux has no 8-bit code page of its own; the program's own texts are Windows-1251.
std::string AnsiToUtf8(std::string_view bytes) { return rtl::Cp1251ToUtf8(bytes); }

} // namespace platform::native
