#pragma once
// System DLLs that the program loads when it first needs them instead of naming them in its import
// table: every DLL there is loaded and initialised before the program's first line runs, and under
// Wine above all that is start-up time paid before the main window can appear.
#include <windows.h>

#include <string>

namespace platform::win32 {

// The DLL from the system folder, never a file of the same name beside the program or in the
// current folder; it stays loaded for the process's life. Null when it cannot be loaded.
inline HMODULE LoadSystemDll(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

// An exported function of a loaded DLL, as the pointer type of its declaration
// (SystemProc<decltype(&InternetOpenW)>(module, "InternetOpenW")); null when it is not there.
template <class Proc> Proc SystemProc(HMODULE module, const char* name) {
    return module ? reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

} // namespace platform::win32
