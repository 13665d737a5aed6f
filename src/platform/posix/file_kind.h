#pragma once
// What a file's status names when it is no regular file, for the message that refuses it.
#include "rtl/errors.h"

#include <sys/stat.h>

namespace platform::native {

inline rtl::NotAFile KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return rtl::NotAFile::Folder;
    if (S_ISFIFO(mode)) return rtl::NotAFile::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return rtl::NotAFile::Device;
    if (S_ISSOCK(mode)) return rtl::NotAFile::Socket;
    return rtl::NotAFile::Other;
}

} // namespace platform::native
