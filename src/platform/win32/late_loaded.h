#pragma once
// The system DLLs that the program loads when it first needs them instead of naming them in its
// import table: every DLL there is loaded and initialised before the program's first line runs, and
// under Wine above all that is start-up time paid before the main window can appear. Each DLL's
// functions are listed here once; a caller asks for the DLL (Loaded<WinInet>(), Required<ComDlg32>())
// and calls each function under its own name, through a pointer of its declaration's type.
#include "platform/win32/wide.h"
#include "rtl/errors.h"

#include <commdlg.h>
#include <oleauto.h>
#include <wininet.h>

#include <optional>
#include <string>

// Declared by the system's headers only for the Windows versions that have them, newer than the
// oldest the program runs on: named here for their types alone, and called through loaded pointers.
extern "C" {
WINUSERAPI UINT WINAPI GetDpiForWindow(HWND window);
WINUSERAPI BOOL WINAPI AdjustWindowRectExForDpi(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);
}

// The open-file, save-file and font dialogs.
#define TOLVIK_COMDLG32_FUNCTIONS(F)                                                                         \
    F(GetOpenFileNameW)                                                                                      \
    F(GetSaveFileNameW)                                                                                      \
    F(CommDlgExtendedError)                                                                                  \
    F(ChooseFontW)
// The update probe.
#define TOLVIK_WININET_FUNCTIONS(F)                                                                          \
    F(InternetOpenW)                                                                                         \
    F(InternetOpenUrlW)                                                                                      \
    F(InternetCloseHandle)                                                                                   \
    F(InternetSetOptionW)                                                                                    \
    F(InternetCombineUrlW)                                                                                   \
    F(HttpQueryInfoW)
// A window's own scale under per-monitor awareness (Windows 10 1607 and later).
#define TOLVIK_USER32_DPI_FUNCTIONS(F)                                                                       \
    F(GetDpiForWindow)                                                                                       \
    F(AdjustWindowRectExForDpi)
// The automation strings of the voice's calls.
#define TOLVIK_OLEAUT32_FUNCTIONS(F)                                                                         \
    F(SysAllocStringLen)                                                                                     \
    F(SysFreeString)                                                                                         \
    F(SysStringLen)

namespace platform::win32 {

// The DLL from the system folder, never a file of the same name beside the program or in the
// current folder; it stays loaded for the process's life. Null when it cannot be loaded.
inline HMODULE LoadSystemDll(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

// An exported function of a loaded DLL as the pointer type of its declaration; null when it is not there.
template <class Proc> Proc ProcOf(HMODULE module, const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

#define TOLVIK_LATE_POINTER(name) decltype(&::name) name = nullptr;
#define TOLVIK_LATE_LOAD(name) &&(name = ProcOf<decltype(&::name)>(module, #name)) != nullptr

struct ComDlg32 {
    static constexpr wchar_t kFile[] = L"comdlg32.dll";
    TOLVIK_COMDLG32_FUNCTIONS(TOLVIK_LATE_POINTER)
    bool Load(HMODULE module) { return module TOLVIK_COMDLG32_FUNCTIONS(TOLVIK_LATE_LOAD); }
};

struct WinInet {
    static constexpr wchar_t kFile[] = L"wininet.dll";
    TOLVIK_WININET_FUNCTIONS(TOLVIK_LATE_POINTER)
    bool Load(HMODULE module) { return module TOLVIK_WININET_FUNCTIONS(TOLVIK_LATE_LOAD); }
};

struct User32Dpi {
    static constexpr wchar_t kFile[] = L"user32.dll";
    TOLVIK_USER32_DPI_FUNCTIONS(TOLVIK_LATE_POINTER)
    bool Load(HMODULE module) { return module TOLVIK_USER32_DPI_FUNCTIONS(TOLVIK_LATE_LOAD); }
};

struct OleAut32 {
    static constexpr wchar_t kFile[] = L"oleaut32.dll";
    TOLVIK_OLEAUT32_FUNCTIONS(TOLVIK_LATE_POINTER)
    bool Load(HMODULE module) { return module TOLVIK_OLEAUT32_FUNCTIONS(TOLVIK_LATE_LOAD); }
};

#undef TOLVIK_LATE_POINTER
#undef TOLVIK_LATE_LOAD

// The DLL's functions, loaded at the first call (on the GUI thread, before any worker uses them) and
// kept for the process's life; null when the DLL or any of them is not there.
template <class Dll> const Dll* Loaded() {
    static const std::optional<Dll> dll = []() -> std::optional<Dll> {
        Dll functions;
        if (!functions.Load(LoadSystemDll(Dll::kFile))) return std::nullopt;
        return functions;
    }();
    return dll ? &*dll : nullptr;
}

// The same for a caller that cannot go on without them: raises "Cannot load <DLL>" where they are missing.
template <class Dll> const Dll& Required() {
    if (const Dll* dll = Loaded<Dll>()) return *dll;
    throw rtl::EOutOfResources("Cannot load " + Narrow(Dll::kFile));
}

} // namespace platform::win32
