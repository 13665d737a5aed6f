// Durable appends on POSIX systems: O_APPEND under flock, then fsync.
#include "platform/files.h"
#include "rtl/errors.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

class File {
  public:
    explicit File(int fd) : fd_(fd) {}
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    // Closing also lets go of the lock.
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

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

int Open(const std::string& path) {
    const auto open = [&] { return ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644); };
    int fd = open();
    if (fd < 0 && errno == ENOENT) {
        MakeFolders(FolderOf(path));
        fd = open();
    }
    if (fd < 0) Fail(path, errno);
    return fd;
}

void Lock(const File& file, const std::string& path) {
    while (::flock(file.get(), LOCK_EX) != 0)
        if (errno != EINTR) Fail(path, errno);
}

// Whether a file of `size` bytes ends with a whole line.
bool EndsWithLineEnd(const File& file, off_t size, const std::string& path) {
    char last = '\n';
    for (;;) {
        const ssize_t got = ::pread(file.get(), &last, 1, size - 1);
        if (got >= 0) return got == 0 || last == '\n';
        if (errno != EINTR) Fail(path, errno);
    }
}

// 0 once all is written, else the error.
int WriteAll(const File& file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(file.get(), bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

// So that a new file's name survives a power cut with its contents.
void SyncFolder(const std::string& path) {
    const std::string folder = FolderOf(path);
    File handle(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.get() >= 0) ::fsync(handle.get());
}

} // namespace

void AppendLine(const std::string& path, std::string_view header, std::string_view line) {
    if (!line.ends_with('\n')) throw rtl::Exception(path + ": a line to append must end with its line end");
    const File file(Open(path));
    Lock(file, path);
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) Fail(path, errno);
    std::string bytes;
    if (info.st_size == 0)
        bytes = header;
    else if (!EndsWithLineEnd(file, info.st_size, path))
        bytes = "\n";
    bytes += line;
    int error = WriteAll(file, bytes);
    if (error == 0 && ::fsync(file.get()) != 0) error = errno;
    if (error != 0) {
        // Nothing of a line that did not make it stays behind; the lines before it are the same.
        if (::ftruncate(file.get(), info.st_size) == 0) ::fsync(file.get());
        Fail(path, error);
    }
    if (info.st_size == 0) SyncFolder(path);
}

std::string ReviewLogPath() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative path.
    if (data && data[0] == '/') return std::string(data) + "/tolvik/reviews.tsv";
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return {};
    return std::string(home) + "/.local/share/tolvik/reviews.tsv";
}

} // namespace platform
