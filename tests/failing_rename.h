#pragma once
// A rename that fails on demand, standing for a save cut off before the new file took the old one's
// place. It stands in for the C library's own rename(), so only one file of a test program may
// include it. POSIX only.
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>

inline bool failRename = false;

extern "C" int rename(const char* from, const char* to) {
    if (failRename) {
        errno = EIO;
        return -1;
    }
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}
