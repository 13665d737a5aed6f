/*
 * Forwards reading, writing and path lookups to the native front end; splitting off a folder is
 * done here, on the text alone.
 */
#include "platform/files.h"

#include "platform/native.h"

namespace platform {

rtl::Bytes ReadWholeFile(const std::string& path, const rtl::BytesArrived& arrived) {
    return native::ReadWholeFile(path, arrived);
}
bool FileExists(const std::string& path) { return native::FileExists(path); }
void WriteWholeFile(const std::string& path, std::string_view bytes) {
    native::ReplaceFileContents(path, bytes);
}
std::string ExpandFileName(const std::string& path) { return native::ExpandFileName(path); }

std::string ExtractFilePath(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    // Keeping the slash lets a file name be appended directly: "a/b.txt" gives "a/", while "b.txt"
    // gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace platform
