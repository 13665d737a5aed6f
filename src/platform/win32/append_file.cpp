// Durable appends on Windows: a write at the end under a LockFileEx lock, then FlushFileBuffers.
#include "platform/files.h"
#include "platform/native.h"
#include "platform/win32/file_kind.h"
#include "platform/win32/wide.h"
#include "rtl/errors.h"

namespace platform {

namespace native {

namespace {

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

[[noreturn]] void FailNotAFile(const std::string& path, rtl::NotAFile what) {
    throw rtl::Exception(path + ": " + rtl::NotRegularFileReason(what));
}

// A file on a disk only: a device name or a pipe would take the lines to nowhere, or hold the
// writer. A failed open holds nothing, so the tries need no owner; the file that opens is the caller's.
HANDLE Open(const std::string& path) {
    const std::wstring wide = win32::Widen(path);
    if (const auto what = win32::NotAFileByName(wide)) FailNotAFile(path, *what);
    const auto open = [&] {
        return CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE file = open();
    for (DWORD waited = 0;
         file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION && waited < kSharedWait;
         waited += kSharedRetry) {
        ::Sleep(kSharedRetry); // the system's: native::Sleep is the front end's, a clock of its own in tests
        file = open();
    }
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND) {
        MakeFolders(FolderOf(wide));
        file = open();
    }
    if (file == INVALID_HANDLE_VALUE) Fail(path, GetLastError());
    if (const auto what = win32::NotAFileByHandle(file)) {
        CloseHandle(file);
        FailNotAFile(path, *what);
    }
    return file;
}

// The lock is on one byte far past any data: Windows' locks keep others from reading what they
// cover, and readers of the log must not wait for it.
OVERLAPPED LockByte() {
    OVERLAPPED at{};
    at.OffsetHigh = 0x7FFFFFFF;
    return at;
}

void Lock(HANDLE file, const std::string& path) {
    // Asked without waiting and asked again: a waiting request of one thread was seen never to
    // wake under Wine when another thread of the program let go of the lock.
    for (DWORD waited = 0;; waited += kLockRetry) {
        OVERLAPPED at = LockByte();
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return;
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION || waited >= kSharedWait) Fail(path, error);
        ::Sleep(kLockRetry);
    }
}

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool Seek(HANDLE file, LONGLONG offset, DWORD from) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    return SetFilePointerEx(file, to, nullptr, from);
}

} // namespace

AppendFile::AppendFile(const std::string& path) : path_(path) {
    const HANDLE file = Open(path);
    try {
        Lock(file, path);
    } catch (...) {
        CloseHandle(file);
        throw;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

AppendFile::~AppendFile() {
    OVERLAPPED at = LockByte();
    UnlockFileEx(Handle(handle_), 0, 1, 0, &at);
    CloseHandle(Handle(handle_));
}

std::uint64_t AppendFile::Size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(Handle(handle_), &size)) Fail(GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

char AppendFile::LastByte(std::uint64_t size) const {
    char last = '\n';
    DWORD got = 0;
    if (!Seek(Handle(handle_), static_cast<LONGLONG>(size) - 1, FILE_BEGIN) ||
        !ReadFile(Handle(handle_), &last, 1, &got, nullptr))
        Fail(GetLastError());
    return got == 0 ? '\n' : last;
}

std::uint32_t AppendFile::Append(std::string_view bytes) {
    const HANDLE file = Handle(handle_);
    if (!Seek(file, 0, FILE_END)) return GetLastError();
    while (!bytes.empty()) {
        DWORD put = 0;
        if (!WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr))
            return GetLastError();
        bytes.remove_prefix(put);
    }
    return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

void AppendFile::CutBackTo(std::uint64_t size) {
    const HANDLE file = Handle(handle_);
    if (Seek(file, static_cast<LONGLONG>(size), FILE_BEGIN) && SetEndOfFile(file)) FlushFileBuffers(file);
}

// NTFS keeps a new file's name with its metadata, which FlushFileBuffers has put on the disk.
void AppendFile::KeepName() {}

void AppendFile::Fail(std::uint32_t error) const { native::Fail(path_, error); }

} // namespace native

std::string ReviewLogPath() {
    const std::string settings = native::SettingsPath();
    const std::size_t slash = settings.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : settings.substr(0, slash + 1) + "reviews.tsv";
}

} // namespace platform
