// Durable appends on Windows: a write at the end under a LockFileEx lock, then FlushFileBuffers.
#include "platform/files.h"
#include "platform/native.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"
#include "rtl/errors.h"

namespace platform {

namespace {

using win32::UniqueHandle;

// A reader of the file that shares it for reading only (as the file reading does) keeps writers out
// for as long as it reads; a grade waits for it rather than being lost.
constexpr DWORD kSharedWait = 10'000;
constexpr DWORD kSharedRetry = 10;
constexpr DWORD kLockRetry = 1;

[[noreturn]] void Fail(const std::string& path, DWORD error) {
    throw rtl::Exception(path + ": " + rtl::TrimSystemMessage(win32::SystemMessage(error)));
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

void MakeFolders(const std::wstring& folder) {
    if (folder.empty() || CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() != ERROR_PATH_NOT_FOUND)
        return;
    MakeFolders(FolderOf(folder));
    CreateDirectoryW(folder.c_str(), nullptr);
}

UniqueHandle Open(const std::string& path) {
    const std::wstring wide = win32::Widen(path);
    const auto open = [&] {
        return UniqueHandle(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    };
    UniqueHandle file = open();
    for (DWORD waited = 0; !file.valid() && GetLastError() == ERROR_SHARING_VIOLATION && waited < kSharedWait;
         waited += kSharedRetry) {
        Sleep(kSharedRetry);
        file = open();
    }
    if (!file.valid() && GetLastError() == ERROR_PATH_NOT_FOUND) {
        MakeFolders(FolderOf(wide));
        file = open();
    }
    if (!file.valid()) Fail(path, GetLastError());
    return file;
}

// The lock is on one byte far past any data: Windows' locks keep others from reading what they
// cover, and readers of the log must not wait for it.
OVERLAPPED LockByte() {
    OVERLAPPED at{};
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

class Lock {
  public:
    Lock(const UniqueHandle& file, const std::string& path) : file_(file) {
        // Asked without waiting and asked again: a waiting request of one thread was seen never to
        // wake under Wine when another thread of the program let go of the lock.
        for (DWORD waited = 0;; waited += kLockRetry) {
            OVERLAPPED at = LockByte();
            if (LockFileEx(file_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
                return;
            const DWORD error = GetLastError();
            if (error != ERROR_LOCK_VIOLATION || waited >= kSharedWait) Fail(path, error);
            Sleep(kLockRetry);
        }
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() {
        OVERLAPPED at = LockByte();
        UnlockFileEx(file_.get(), 0, 1, 0, &at);
    }

  private:
    const UniqueHandle& file_;
};

bool Seek(const UniqueHandle& file, LONGLONG offset, DWORD from) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return SetFilePointerEx(file.get(), to, nullptr, from);
}

bool EndsWithLineEnd(const UniqueHandle& file, LONGLONG size, const std::string& path) {
    char last = '\n';
    DWORD got = 0;
    if (!Seek(file, size - 1, FILE_BEGIN) || !ReadFile(file.get(), &last, 1, &got, nullptr))
        Fail(path, GetLastError());
    return got == 0 || last == '\n';
}

// ERROR_SUCCESS once all is written and on the disk, else the error.
DWORD WriteAndFlush(const UniqueHandle& file, std::string_view bytes) {
    if (!Seek(file, 0, FILE_END)) return GetLastError();
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr))
            return GetLastError();
        bytes.remove_prefix(put);
    }
    return FlushFileBuffers(file.get()) ? ERROR_SUCCESS : GetLastError();
}

} // namespace

void AppendLine(const std::string& path, std::string_view header, std::string_view line) {
    if (!line.ends_with('\n')) throw rtl::Exception(path + ": a line to append must end with its line end");
    const UniqueHandle file = Open(path);
    const Lock lock(file, path);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) Fail(path, GetLastError());
    std::string bytes;
    if (size.QuadPart == 0)
        bytes = header;
    else if (!EndsWithLineEnd(file, size.QuadPart, path))
        bytes = "\n";
    bytes += line;
    if (const DWORD error = WriteAndFlush(file, bytes); error != ERROR_SUCCESS) {
        // Nothing of a line that did not make it stays behind; the lines before it are the same.
        if (Seek(file, size.QuadPart, FILE_BEGIN) && SetEndOfFile(file.get())) FlushFileBuffers(file.get());
        Fail(path, error);
    }
}

std::string ReviewLogPath() {
    const std::string settings = native::SettingsPath();
    const std::size_t slash = settings.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : settings.substr(0, slash + 1) + "reviews.tsv";
}

} // namespace platform
