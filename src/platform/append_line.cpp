// The review log's append, written once over each system's locked file (native::AppendFile).
#include "platform/files.h"
#include "platform/native.h"
#include "rtl/errors.h"

namespace platform {

void AppendLine(const std::string& path, std::string_view header, std::string_view line) {
    if (!line.ends_with('\n')) throw rtl::Exception(path + ": a line to append must end with its line end");
    native::AppendFile file(path);
    const std::uint64_t size = file.Size();
    std::string bytes;
    if (size == 0)
        bytes = header;
    else if (file.LastByte(size) != '\n')
        bytes = "\n"; // a line cut short by a crash is ended, so that the new one stays whole
    bytes += line;
    if (const std::uint32_t error = file.Append(bytes); error != 0) {
        // Nothing of a line that did not make it stays behind; the lines before it are the same.
        file.CutBackTo(size);
        file.Fail(error);
    }
    if (size == 0) file.KeepName();
}

} // namespace platform
