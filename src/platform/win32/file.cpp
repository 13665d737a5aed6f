// File reading and the 8-bit code page on Windows.
#include "platform/native.h"
#include "platform/win32/file_kind.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"
#include "rtl/errors.h"

#include <algorithm>
#include <optional>

namespace platform::win32 {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "\\.\…" (or with forward slashes): the system's device namespace, no file of the learner's.
bool InDeviceNamespace(const std::wstring& path) {
    return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && path[2] == L'.' &&
           IsSeparator(path[3]);
}

// "\\?\…": the name is taken as it is written, device names and all, so that only the opened
// handle tells what it is.
bool Literal(const std::wstring& path) {
    return path.size() >= 4 && path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' && path[3] == L'\\';
}

// The names that Windows gives a device in every folder, with any extension and trailing blanks:
// "CON", "nul.txt", "C:\dir\COM1 .log", "LPT1:".
bool IsDeviceName(const std::wstring& path) {
    std::size_t from = path.size();
    while (from > 0 && !IsSeparator(path[from - 1]))
        --from;
    std::wstring name = path.substr(from);
    if (from == 0 && name.size() >= 2 && name[1] == L':') name.erase(0, 2); // "C:NUL"
    name = name.substr(0, name.find_first_of(L".:"));
    while (!name.empty() && name.back() == L' ')
        name.pop_back();
    for (wchar_t& c : name)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$", L"CLOCK$"})
        if (name == device) return true;
    // COM0 to COM9 and LPT0 to LPT9, with the superscript digits Windows also takes.
    if (name.size() != 4 || (name.compare(0, 3, L"COM") != 0 && name.compare(0, 3, L"LPT") != 0))
        return false;
    const wchar_t digit = name[3];
    return (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

} // namespace

// What the path names when its name or attributes already tell that it is no regular file; the
// device is then not even opened (an open of a port or a console has effects of its own).
std::optional<rtl::NotAFile> NotAFileByName(const std::wstring& path) {
    if (!Literal(path) && (InDeviceNamespace(path) || IsDeviceName(path))) return rtl::NotAFile::Device;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return rtl::NotAFile::Folder;
    return std::nullopt;
}

// What an opened handle is when it is not a file on a disk.
std::optional<rtl::NotAFile> NotAFileByHandle(HANDLE file) {
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK:
        return std::nullopt;
    case FILE_TYPE_PIPE:
        return rtl::NotAFile::Pipe;
    case FILE_TYPE_CHAR:
        return rtl::NotAFile::Device;
    default:
        return rtl::NotAFile::Other;
    }
}

} // namespace platform::win32

namespace platform::native {

using win32::NotAFileByHandle;
using win32::NotAFileByName;
using win32::UniqueHandle;

rtl::Bytes ReadWholeFile(const std::string& path, const rtl::BytesArrived& arrived) {
    // Only a file on a disk is read: a console or a pipe waits for input before any read returns.
    const std::wstring wide = win32::Widen(path);
    if (const auto what = NotAFileByName(wide)) throw rtl::EFOpenError(rtl::NotRegularFileText(path, *what));
    // Shared for reading only: a file that another program holds open for writing is refused.
    UniqueHandle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        throw rtl::EFOpenError(rtl::OpenErrorText(path, win32::SystemMessage(error)));
    }
    if (const auto what = NotAFileByHandle(file.get()))
        throw rtl::EFOpenError(rtl::NotRegularFileText(path, *what));

    LARGE_INTEGER size{};
    rtl::Bytes bytes;
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
        if (static_cast<unsigned long long>(size.QuadPart) > MAXDWORD) throw std::bad_alloc();
        bytes.Resize(static_cast<std::size_t>(size.QuadPart));
        // In pieces that fit the cache when someone works on them as they arrive.
        const std::size_t piece = arrived ? kArrivingPiece : bytes.size();
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            DWORD read = 0;
            const auto wanted = static_cast<DWORD>(std::min(piece, bytes.size() - filled));
            if (!ReadFile(file.get(), bytes.data() + filled, wanted, &read, nullptr)) {
                const DWORD error = GetLastError();
                throw rtl::Exception("Read error: " + rtl::TrimSystemMessage(win32::SystemMessage(error)));
            }
            if (read == 0) break; // shorter than it was
            filled += read;
            if (arrived) arrived(bytes.data(), filled);
        }
        bytes.Resize(filled);
        bytes.ShrinkToFit();
    }
    return bytes;
}

// Goes by way of UTF-16, as Windows has no direct conversion between two 8-bit code pages.
std::string AnsiToUtf8(std::string_view bytes) { return win32::Narrow(win32::Widen(bytes, CP_ACP)); }

// A file on a disk only, as ReadWholeFile reads: a device name or a pipe is no file to load.
bool FileExists(const std::string& path) {
    const std::wstring wide = win32::Widen(path);
    if (NotAFileByName(wide) || GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    // Opened for no access at all, which reads nothing and waits for nobody, only to ask its type.
    const UniqueHandle file(CreateFileW(wide.c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // A file another program holds with no sharing at all is there all the same; its load says why
    // it cannot be read.
    if (!file.valid()) return GetLastError() == ERROR_SHARING_VIOLATION;
    return !NotAFileByHandle(file.get());
}

std::string ExpandFileName(const std::string& path) {
    const std::wstring wide = win32::Widen(path);
    // Asked without a buffer, the system counts the closing null; the second call leaves it out.
    // For C:\a.txt that is 9, then 8.
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return path;
    full.resize(written);
    return win32::Narrow(full);
}

FileStart ReadFileStart(const std::string& path, std::size_t limit) {
    UniqueHandle file(CreateFileW(win32::Widen(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    const auto failed = [](DWORD error) {
        return FileStart{{}, false, rtl::TrimSystemMessage(win32::SystemMessage(error))};
    };
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {}; // nothing there yet
        return failed(error);
    }
    // A device such as CON or a pipe is no file to read at once.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return {{}, false, "не обычный файл"};
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return failed(GetLastError());

    // Room for the size it has now and a piece more, where the end shows without the string growing
    // (to twice the file); one that grows meanwhile is read on up to the limit.
    constexpr std::size_t kPiece = 65536;
    FileStart start;
    const auto known = static_cast<unsigned long long>(std::max<LONGLONG>(size.QuadPart, 0));
    start.bytes.resize(static_cast<std::size_t>(std::min<unsigned long long>(known + kPiece, limit)));
    std::size_t filled = 0;
    const auto readFailed = [&start] {
        start.whole = false;
        start.error = rtl::TrimSystemMessage(win32::SystemMessage(GetLastError()));
    };
    for (;;) {
        if (filled == start.bytes.size()) {
            if (filled == limit) {
                char more = 0;
                DWORD got = 0;
                if (!ReadFile(file.get(), &more, 1, &got, nullptr))
                    readFailed();
                else
                    start.whole = got == 0;
                break;
            }
            start.bytes.resize(std::min(limit, filled + kPiece));
        }
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(start.bytes.size() - filled, 1 << 20));
        if (!ReadFile(file.get(), start.bytes.data() + filled, wanted, &got, nullptr)) {
            readFailed();
            break;
        }
        if (got == 0) break;
        filled += got;
    }
    start.bytes.resize(filled);
    return start;
}

void RenameOver(const std::string& from, const std::string& to) {
    // MOVEFILE_WRITE_THROUGH holds the return back until the move has reached the disk.
    if (!MoveFileExW(win32::Widen(from).c_str(), win32::Widen(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        throw rtl::Exception(to + ": " + rtl::TrimSystemMessage(win32::SystemMessage(error)));
    }
}

// The settings file is written at its own name, as before: MoveFileEx replaces a link there.
std::string FollowLinks(std::string path) { return path; }

// MoveFileEx replaces the name itself, a symbolic link or another reparse point there included,
// never the file it points to.
void ReplaceFileContents(const std::string& path, std::string_view bytes) {
    const auto fail = [&](DWORD error) {
        throw rtl::Exception(path + ": " + rtl::TrimSystemMessage(win32::SystemMessage(error)));
    };
    // A name of its own in the same folder, so that two programs saving at once never write into
    // one file, and the rename stays on one volume.
    const std::wstring target = win32::Widen(path);
    // With no separator, npos + 1 wraps to 0 and folder is empty, which the next call turns into
    // the current folder.
    const std::wstring folder = target.substr(0, target.find_last_of(L"\\/") + 1);
    wchar_t temporary[MAX_PATH + 1] = {};
    // Given 0, the system picks a free name and creates the file, so each failure after this has a
    // file to delete.
    if (!GetTempFileNameW(folder.empty() ? L"." : folder.c_str(), L"tlv", 0, temporary)) fail(GetLastError());
    {
        // The block closes the handle before the rename: a file open without sharing can't be
        // moved.
        UniqueHandle file(
            CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        const bool ok =
            file.valid() &&
            WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file.get());
        if (!ok) {
            // Read before the closing and deleting, which may set an error of their own.
            const DWORD error = GetLastError();
            file = UniqueHandle(INVALID_HANDLE_VALUE);
            DeleteFileW(temporary);
            fail(error);
        }
    }
    try {
        RenameOver(win32::Narrow(temporary), path);
    } catch (...) {
        DeleteFileW(temporary);
        throw;
    }
}

FileLock::FileLock(const std::string& path) {
    // A mutex named after the file, which the system hands to the next waiter even when a holder
    // ends without letting go.
    std::wstring name = win32::Widen(path);
    // Windows file names ignore case, so spellings that differ only in case must reach the same
    // mutex.
    CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    std::uint32_t hash = 2166136261u; // FNV-1a: the same name in every process
    for (const wchar_t c : name)
        hash = (hash ^ static_cast<std::uint32_t>(c)) * 16777619u;
    // The path is hashed because a mutex name may hold no backslash after its prefix and is
    // limited in length. Two paths with the same hash merely wait for each other.
    const std::wstring mutexName = L"Local\\Tolvik-file-" + std::to_wstring(hash);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (!mutex) return;
    WaitForSingleObject(mutex, INFINITE);
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

FileLock::~FileLock() {
    if (handle_ == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
    // Only the thread that took the mutex can release it, so the lock must be destroyed on the
    // thread that made it.
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

} // namespace platform::native
