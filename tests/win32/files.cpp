// Windows support of the open-error tests (test code, so it may speak to the API directly).
#include "files.h"

#include "rtl/errors.h"

#include <vector>

#include <windows.h>

namespace {

// Looks the text up at run time, so the expected message follows the language of the system the
// test runs on.
std::string SystemText(DWORD error) {
    wchar_t* buffer = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the call stores the address of its own buffer in the
    // pointer, hence the cast and the LocalFree below. No arguments are passed, so inserts such as
    // %1 must stay as they are.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The first call only measures. As the length is given explicitly, the count includes no
    // terminating null.
    std::string text(static_cast<std::size_t>(WideCharToMultiByte(
                         CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), text.data(),
                        static_cast<int>(text.size()), nullptr, nullptr);
    LocalFree(buffer);
    return rtl::TrimSystemMessage(text);
}

// Measures and then converts, as above; an empty text gives an empty result, since both calls
// return 0.
std::wstring Wide(const std::string& text) {
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(
                          CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        static_cast<int>(wide.size()));
    return wide;
}

// Another writer holds the file open, letting readers share it: a reader that does not let others
// write (FILE_SHARE_READ only) is still refused.
class OpenForWriting : public FileLock {
  public:
    explicit OpenForWriting(const std::string& path)
        : handle_(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenForWriting() override {
        // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null.
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    std::string Message() const override { return SystemText(ERROR_SHARING_VIOLATION); }

  private:
    HANDLE handle_;
};

} // namespace

std::string MissingFileMessage() { return SystemText(ERROR_FILE_NOT_FOUND); }

std::vector<NotAFile> NotRegularFiles(const std::string& folder) {
    const std::string device = "устройство";
    // A device name counts in either case, with an extension, with a space before the extension or
    // with a colon after it, even inside a folder.
    return {{folder, "папка"},
            {"NUL", device},
            {"con", device},
            {"\\\\.\\NUL", device},
            {folder + "\\CON.txt", device},
            {folder + "\\com1 .log", device},
            {"LPT1:", device}};
}

// The file stays locked until the caller destroys the returned object.
std::unique_ptr<FileLock> LockAgainstReading(const std::string& path) {
    return std::make_unique<OpenForWriting>(path);
}
