// File reading and the 8-bit code page on Windows.
#include "platform/native.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"
#include "rtl/errors.h"

#include <algorithm>

namespace platform::native {

using win32::UniqueHandle;

rtl::Bytes ReadWholeFile(const std::string& path, const rtl::BytesArrived& arrived) {
    // Shared for reading only: a file that another program holds open for writing is refused.
    UniqueHandle file(CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        throw rtl::EFOpenError(rtl::OpenErrorText(path, win32::SystemMessage(error)));
    }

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

std::string AnsiToUtf8(std::string_view bytes) { return win32::Narrow(win32::Widen(bytes, CP_ACP)); }

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(win32::Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ExpandFileName(const std::string& path) {
    const std::wstring wide = win32::Widen(path);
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
    const std::wstring folder = target.substr(0, target.find_last_of(L"\\/") + 1);
    wchar_t temporary[MAX_PATH + 1] = {};
    if (!GetTempFileNameW(folder.empty() ? L"." : folder.c_str(), L"tlv", 0, temporary)) fail(GetLastError());
    {
        UniqueHandle file(
            CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        const bool ok =
            file.valid() &&
            WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file.get());
        if (!ok) {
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
    CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    std::uint32_t hash = 2166136261u; // FNV-1a: the same name in every process
    for (const wchar_t c : name)
        hash = (hash ^ static_cast<std::uint32_t>(c)) * 16777619u;
    const std::wstring mutexName = L"Local\\Tolvik-file-" + std::to_wstring(hash);
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (!mutex) return;
    WaitForSingleObject(mutex, INFINITE);
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
}

FileLock::~FileLock() {
    if (handle_ == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

} // namespace platform::native
