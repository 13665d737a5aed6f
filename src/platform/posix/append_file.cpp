// Durable appends on POSIX systems: O_APPEND under flock, then fsync.
#include "platform/files.h"
#include "platform/native.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_kind.h"
#include "rtl/errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace native {

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
    throw rtl::Exception(path + ": " + std::strerror(error));
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The folder and those above it that are missing, as the base directory rules ask: for the user alone.
void MakeFolders(const std::string& folder) {
    if (folder.empty() || ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return;
    if (errno != ENOENT) return;
    MakeFolders(FolderOf(folder));
    ::mkdir(folder.c_str(), 0700);
}

[[noreturn]] void FailNotRegular(const std::string& path, mode_t mode) {
    throw rtl::Exception(path + ": " + rtl::NotRegularFileReason(KindOf(mode)));
}

// A regular file only: a FIFO's buffer, once full, would hold the writer, and a device takes the
// lines to nowhere. One is not even opened when its status tells what it is.
int Open(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) FailNotRegular(path, info.st_mode);
    const auto open = [&] {
        return ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    };
    int fd = open();
    if (fd < 0 && errno == ENOENT) {
        MakeFolders(FolderOf(path));
        fd = open();
    }
    if (fd < 0) Fail(path, errno);
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        Fail(path, error);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        FailNotRegular(path, info.st_mode);
    }
    // Writes to a regular file wait for the disk as before.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

} // namespace

AppendFile::AppendFile(const std::string& path) : path_(path) {
    const int fd = Open(path);
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        native::Fail(path, error);
    }
    handle_ = fd;
}

// Closing also lets go of the lock.
AppendFile::~AppendFile() { ::close(Descriptor(handle_)); }

std::uint64_t AppendFile::Size() const {
    struct stat info {};
    if (::fstat(Descriptor(handle_), &info) != 0) Fail(errno);
    return static_cast<std::uint64_t>(info.st_size);
}

char AppendFile::LastByte(std::uint64_t size) const {
    char last = '\n';
    for (;;) {
        const ssize_t got = ::pread(Descriptor(handle_), &last, 1, static_cast<off_t>(size - 1));
        if (got >= 0) return got == 0 ? '\n' : last;
        if (errno != EINTR) Fail(errno);
    }
}

std::uint32_t AppendFile::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(Descriptor(handle_), bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return static_cast<std::uint32_t>(errno);
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return ::fsync(Descriptor(handle_)) == 0 ? 0 : static_cast<std::uint32_t>(errno);
}

void AppendFile::CutBackTo(std::uint64_t size) {
    if (::ftruncate(Descriptor(handle_), static_cast<off_t>(size)) == 0) ::fsync(Descriptor(handle_));
}

// So that a new file's name survives a power cut with its contents.
void AppendFile::KeepName() {
    const std::string folder = FolderOf(path_);
    const FileDescriptor handle(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.get() >= 0) ::fsync(handle.get());
}

void AppendFile::Fail(std::uint32_t error) const { native::Fail(path_, static_cast<int>(error)); }

} // namespace native

std::string ReviewLogPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative path.
    if (data && data[0] == '/') return std::string(data) + "/tolvik/reviews.tsv";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.local/share/tolvik/reviews.tsv";
}

} // namespace platform
