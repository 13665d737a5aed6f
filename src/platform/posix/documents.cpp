// The learner's documents folder on POSIX systems.
#include "platform/files.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace platform {

namespace {

bool IsFolder(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as one.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// An unset variable and an empty one both come back as empty text.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// XDG_DOCUMENTS_DIR as the desktop's user-dirs.dirs sets it: XDG_DOCUMENTS_DIR="$HOME/Documents".
std::string UserDirsDocuments(const std::string& home) {
    std::string config = Environment("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    for (std::string line; std::getline(file, line);) {
        if (!line.starts_with(key) || !line.ends_with('"')) continue;
        // Cuts off the 19 characters of the key and the closing quote: "$HOME/Documents" leaves
        // $HOME/Documents.
        std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
        // The 5 characters of $HOME give way to home: with /home/user the result is
        // /home/user/Documents.
        if (folder.starts_with("$HOME")) folder = home + folder.substr(5);
        return folder;
    }
    return {};
}

} // namespace

std::string DocumentsFolder() {
    const std::string home = Environment("HOME");
    // The first candidate that is an existing folder wins; all three are worked out before the
    // first is tested.
    for (const std::string& folder : {Environment("XDG_DOCUMENTS_DIR"), UserDirsDocuments(home), home})
        if (IsFolder(folder)) return folder;
    return {};
}

} // namespace platform
