// The learner's documents folder on Windows.
#include "platform/files.h"
#include "platform/win32/wide.h"

#include <shlobj.h>

namespace platform {

std::string DocumentsFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return win32::Narrow(folder);
}

} // namespace platform
