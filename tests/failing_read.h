#pragma once
// Reads of one file that fail on demand with EIO from a given offset on, standing for a disk that
// gives up half-way (or at once, from 0), whoever the reader is: root reads a file of mode 000.
// It stands in for the C library's own read(), so only one file of a test program may include it.
// POSIX only.
#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

inline std::string failReadOf; // the file, by its path; empty: every read as usual
inline off_t failReadFrom = 0;

extern "C" ssize_t read(int fd, void* into, size_t size) {
    struct stat opened {
    }, named{};
    if (!failReadOf.empty() && ::fstat(fd, &opened) == 0 && ::stat(failReadOf.c_str(), &named) == 0 &&
        opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
        const off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at >= failReadFrom) {
            errno = EIO;
            return -1;
        }
        size = std::min(size, static_cast<size_t>(failReadFrom - at));
    }
    return ::syscall(SYS_read, fd, into, size);
}
