// Whether the review log can be written, asked at the start rather than at the first grade.
#include "platform/files.h"
#include "platform/posix/file_kind.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string AppendProblem(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return errno == ENOENT ? std::string() : std::strerror(errno);
    if (!S_ISREG(info.st_mode)) return rtl::NotRegularFileReason(native::KindOf(info.st_mode));
    // Opened, never made: nothing is written here, and a FIFO's open cannot wait.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

} // namespace platform
