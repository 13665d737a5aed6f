// File reading and the 8-bit code page for the front ends on POSIX systems.
#include "platform/native.h"
#include "platform/posix/file_descriptor.h"
#include "platform/posix/file_kind.h"
#include "rtl/encoding.h"
#include "rtl/errors.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform::native {
namespace {

// From this size on, a file worked on as it arrives is read on a thread of its own, so that the
// reading and the work on what is in share the time on two cores.
constexpr std::size_t kReadAheadFrom = 4 * kArrivingPiece;

std::size_t ReadSome(int fd, char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, into, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw rtl::Exception("Read error: " + std::string(std::strerror(errno)));
    }
}

// Reads up to `size` bytes into `data`, `piece` bytes at a time, until the end of the file or until
// `read` (told how many bytes are in after each piece) says to stop; returns how many are in.
template <class Read>
std::size_t ReadPieces(int fd, char* data, std::size_t size, std::size_t piece, Read read) {
    std::size_t filled = 0;
    while (filled < size) {
        const std::size_t got = ReadSome(fd, data + filled, std::min(piece, size - filled));
        if (got == 0) break;
        filled += got;
        if (!read(filled)) break;
    }
    return filled;
}

// Reads the first `size` bytes of a file into `data` a piece at a time on a thread of its own, and
// tells the caller, who waits for them, how far it has got.
class ReadAhead {
  public:
    ReadAhead(int fd, char* data, std::size_t size)
        : thread_([this, fd, data, size] { Run(fd, data, size); }) {}
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Also when the caller gives up half-way: the thread ends at its next piece.
    ~ReadAhead() {
        stop_ = true;
        thread_.join();
    }

    struct Progress {
        std::size_t filled;
        bool done;
    };
    // Waits until more than `seen` bytes are in, or the reading has ended; raises its error.
    Progress WaitBeyond(std::size_t seen) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return filled_ > seen || done_; });
        if (error_) std::rethrow_exception(error_);
        return {filled_, done_};
    }

  private:
    void Run(int fd, char* data, std::size_t size) {
        std::exception_ptr error;
        try {
            ReadPieces(fd, data, size, kArrivingPiece, [this](std::size_t filled) {
                const std::lock_guard lock(mutex_);
                filled_ = filled;
                changed_.notify_one();
                return !stop_;
            });
        } catch (...) {
            error = std::current_exception();
        }
        const std::lock_guard lock(mutex_);
        done_ = true;
        error_ = error;
        changed_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t filled_ = 0;
    bool done_ = false;
    std::exception_ptr error_;
    std::atomic<bool> stop_{false};
    std::thread thread_; // last: it starts once the rest is made
};

[[noreturn]] void Fail(const std::string& path, int error) {
    throw rtl::EFOpenError(rtl::OpenErrorText(path, std::strerror(error)));
}

// mkstemp makes files that only the owner may read; a settings file gets the usual rights.
mode_t CurrentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

[[noreturn]] void FailNotRegular(const std::string& path, mode_t mode) {
    throw rtl::EFOpenError(rtl::NotRegularFileText(path, KindOf(mode)));
}

} // namespace

rtl::Bytes ReadWholeFile(const std::string& path, const rtl::BytesArrived& arrived) {
    // Only a regular file is read: a FIFO blocks its reader, /dev/zero never ends. A device is not
    // even opened when its status tells what it is (an open of some has effects of its own).
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) FailNotRegular(path, info.st_mode);
    // Without waiting, in case it was swapped for a FIFO since: the open of one waits for a writer.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        const int error = errno;
        // A socket is refused at the open; it is named for what it is all the same.
        if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) FailNotRegular(path, info.st_mode);
        Fail(path, error);
    }
    if (::fstat(file.get(), &info) != 0) Fail(path, errno);
    if (!S_ISREG(info.st_mode)) FailNotRegular(path, info.st_mode);
    // Reads of a regular file wait for the disk as before.
    if (const int flags = ::fcntl(file.get(), F_GETFL); flags >= 0)
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);

    // No more than the file held when it was opened: one that another program goes on writing to
    // never keeps the reading (and the memory it takes) growing. One that shrank gives what it has.
    rtl::Bytes bytes;
    bytes.Resize(static_cast<std::size_t>(info.st_size));
    std::size_t filled = 0;
    if (arrived && bytes.size() >= kReadAheadFrom) {
        ReadAhead ahead(file.get(), bytes.data(), bytes.size());
        for (bool done = false; !done;) {
            const ReadAhead::Progress progress = ahead.WaitBeyond(filled);
            done = progress.done;
            if (progress.filled > filled) {
                filled = progress.filled;
                arrived(bytes.data(), filled);
            }
        }
    } else {
        // Read in pieces that fit the cache when someone works on them as they arrive.
        const std::size_t piece = arrived ? kArrivingPiece : bytes.size();
        filled = ReadPieces(file.get(), bytes.data(), bytes.size(), piece, [&](std::size_t in) {
            if (arrived) arrived(bytes.data(), in);
            return true;
        });
    }
    bytes.Resize(filled);
    bytes.ShrinkToFit();
    return bytes;
}

// A regular file only, as ReadWholeFile reads: a path that names a FIFO or a device is no file to load.
bool FileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ExpandFileName(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    char here[PATH_MAX];
    if (!::getcwd(here, sizeof here)) return path;
    std::string full = here;
    if (full.back() != '/') full += '/';
    return full + path;
}

FileStart ReadFileStart(const std::string& path, std::size_t limit) {
    // Without O_NONBLOCK a FIFO's open would wait for a writer; a plain file reads the same with it.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return {}; // nothing there yet
        return {{}, false, std::strerror(errno)};
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) return {{}, false, std::strerror(errno)};
    if (S_ISDIR(info.st_mode)) return {{}, false, std::strerror(EISDIR)};
    if (!S_ISREG(info.st_mode)) return {{}, false, "не обычный файл"};

    // Room for the size it has now and a piece more, where the end shows without the string growing
    // (to twice the file); one that grows meanwhile is read on up to the limit.
    constexpr std::size_t kPiece = 65536;
    FileStart start;
    start.bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(info.st_size + kPiece, limit)));
    std::size_t filled = 0;
    for (;;) {
        if (filled == start.bytes.size()) {
            if (filled == limit) {
                char more = 0;
                ssize_t got = 0;
                while ((got = ::read(file.get(), &more, 1)) < 0 && errno == EINTR) {
                }
                start.whole = got == 0;
                if (got < 0) start.error = std::strerror(errno);
                break;
            }
            start.bytes.resize(std::min(limit, filled + kPiece));
        }
        const ssize_t got = ::read(file.get(), start.bytes.data() + filled, start.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            start.whole = false;
            start.error = std::strerror(errno);
            break;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    start.bytes.resize(filled);
    return start;
}

void RenameOver(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) throw rtl::Exception(to + ": " + std::strerror(errno));
}

// A link that names nothing yet names the file to make.
std::string FollowLinks(std::string path) {
    // The system's own limit on links in one lookup; a loop of links ends here too.
    for (int hops = 0; hops < 40; ++hops) {
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) return path; // not a link (or gone): the path itself
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/') target = path.substr(0, path.find_last_of('/') + 1) + target;
        path = std::move(target);
    }
    throw rtl::Exception(path + ": " + std::strerror(ELOOP));
}

void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    // A name of its own in the same folder, so that two programs saving at once never write into
    // one file, and the rename stays on one file system. mkstemp makes it anew, never through a
    // link someone put there.
    std::string temporary = path + ".XXXXXX";
    FileDescriptor file(::mkstemp(temporary.data()));
    if (file.get() < 0) throw rtl::Exception(path + ": " + std::strerror(errno));
    const auto fail = [&](int error) {
        ::unlink(temporary.c_str());
        throw rtl::Exception(path + ": " + std::strerror(error));
    };
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t put = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) fail(errno);
        written += static_cast<std::size_t>(put);
    }
    // On the disk before the rename, so that a power cut leaves the old file or the whole new one.
    if (::fsync(file.get()) != 0) fail(errno);
    // A plain file's rights stay its own (a file made read-only stays so); a new one gets the usual,
    // and so does one in place of a link, whose target's rights are none of this file's business.
    struct stat old {};
    const mode_t mode = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? (old.st_mode & 07777)
                                                                                 : (0644 & ~CurrentUmask());
    if (::fchmod(file.get(), mode) != 0) fail(errno);
    try {
        RenameOver(temporary, path);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself on the disk too.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    FileDescriptor directory(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) ::fsync(directory.get());
}

FileLock::FileLock(const std::string& path) {
    // The folder is locked rather than the file, which each save replaces with a new one.
    const std::string folder = path.substr(0, path.find_last_of('/') + 1);
    handle_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle_ < 0) return; // no folder yet: nobody else can be saving there either
    while (::flock(static_cast<int>(handle_), LOCK_EX) != 0 && errno == EINTR) {
    }
}

FileLock::~FileLock() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_)); // closing lets the lock go
}

// Linux has no 8-bit code page of its own; the program's own texts are Windows-1251.
std::string AnsiToUtf8(std::string_view bytes) { return rtl::Cp1251ToUtf8(bytes); }

} // namespace platform::native
