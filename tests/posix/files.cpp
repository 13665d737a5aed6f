/*
 * Supplies tests with POSIX file situations that are awkward to read from: paths that are no
 * regular files, and a file whose permissions are taken away for a while. The message functions
 * return the system's own error text, so expectations match what strerror says on the machine
 * running the tests.
 */
#include "files.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

std::string MissingFileMessage() { return std::strerror(ENOENT); }

// The folder must exist and hold neither name yet, as mkfifo and bind both fail on an existing
// one. What is made stays there for the caller to remove.
std::vector<NotAFile> NotRegularFiles(const std::string& folder) {
    std::vector<NotAFile> paths{{folder, "папка"}, {"/dev/zero", "устройство"}};
    const std::string fifo = folder + "/fifo.txt";
    if (::mkfifo(fifo.c_str(), 0600) == 0) paths.push_back({fifo, "именованный канал"});
    // A socket's name stays in the folder once its descriptor is closed.
    const std::string socket = folder + "/socket.txt";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array, so the path must leave room for its closing null, which the
    // + 1 below copies.
    if (socket.size() < sizeof address.sun_path) {
        std::memcpy(address.sun_path, socket.c_str(), socket.size() + 1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            paths.push_back({socket, "сокет"});
        if (fd >= 0) ::close(fd);
    }
    // A failure is reported here, but the paths that could be made are still returned.
    EXPECT_EQ(paths.size(), 4u) << "the FIFO or the socket could not be made in " << folder;
    return paths;
}

namespace {
// No permissions at all: open() is refused.
class NoPermissions : public FileLock {
  public:
    explicit NoPermissions(std::string path) : path_(std::move(path)) { ::chmod(path_.c_str(), 0); }
    // Gives the owner access again, whatever the mode was before.
    ~NoPermissions() override { ::chmod(path_.c_str(), 0600); }
    std::string Message() const override { return std::strerror(EACCES); }

  private:
    std::string path_;
};
} // namespace

// Root reads files regardless of their permission bits, so there is no lock to offer and the
// caller must handle null. Otherwise the file stays unreadable for as long as the returned object
// lives.
std::unique_ptr<FileLock> LockAgainstReading(const std::string& path) {
    if (::geteuid() == 0) return nullptr;
    return std::make_unique<NoPermissions>(path);
}
