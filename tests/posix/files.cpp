/*
 * Gives the system's own error texts and keeps a file unreadable for as long as a lock object
 * lives.
 */
#include "files.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::string MissingFileMessage() { return std::strerror(ENOENT); }
std::string FolderMessage() { return std::strerror(EISDIR); }

namespace {
// No permissions at all: open() is refused.
class NoPermissions : public FileLock {
  public:
    explicit NoPermissions(std::string path) : path_(std::move(path)) { ::chmod(path_.c_str(), 0); }
    ~NoPermissions() override { ::chmod(path_.c_str(), 0600); }
    std::string Message() const override { return std::strerror(EACCES); }

  private:
    std::string path_;
};
} // namespace

std::unique_ptr<FileLock> LockAgainstReading(const std::string& path) {
    // Root opens files whatever their mode, so the lock would refuse nothing; null tells the
    // caller there is none.
    if (::geteuid() == 0) return nullptr;
    return std::make_unique<NoPermissions>(path);
}
