// The font dialog on Win32: the system's ChooseFont with its effects group, which holds the colour.
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/win32/system_dll.h"
#include "platform/win32/win32.h"

#include <commdlg.h>

#include <cstdlib>

namespace platform::native {
namespace {

// comdlg32 is loaded when a dialog is first wanted, not at every start, and stays for the process's life.
using ChooseFontProc = BOOL(WINAPI*)(CHOOSEFONTW*);

ChooseFontProc ChooseFontEntry() {
    static const ChooseFontProc entry = [] {
        const HMODULE module = win32::LoadSystemDll(L"comdlg32.dll");
        const auto proc = module ? reinterpret_cast<ChooseFontProc>(
                                       reinterpret_cast<void*>(GetProcAddress(module, "ChooseFontW")))
                                 : nullptr;
        if (!proc) throw rtl::EOutOfResources("Cannot load comdlg32.dll");
        return proc;
    }();
    return entry;
}

COLORREF ColorRef(TColor color) {
    return (color & 0x80000000u) ? GetSysColor(static_cast<int>(color & 0xFF)) : static_cast<COLORREF>(color);
}

LOGFONTW LogFontOf(const TFont& font) {
    LOGFONTW logFont{};
    logFont.lfHeight = -std::abs(font.Height); // the character height, as the dialog shows it in points
    logFont.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = font.Italic;
    logFont.lfUnderline = font.Underline;
    logFont.lfStrikeOut = font.StrikeOut;
    logFont.lfCharSet = static_cast<BYTE>(font.Charset);
    win32::Widen(font.Name).copy(logFont.lfFaceName, LF_FACESIZE - 1);
    return logFont;
}

// What the dialog shows when it opens, which for a face that is not installed is its substitute.
UINT_PTR CALLBACK NoteShownFont(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* shown = reinterpret_cast<LOGFONTW*>(reinterpret_cast<CHOOSEFONTW*>(lParam)->lCustData);
        SendMessageW(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(shown));
    }
    return 0; // the dialog's own handling goes on
}

bool SameFace(const LOGFONTW& a, const LOGFONTW& b) { return lstrcmpiW(a.lfFaceName, b.lfFaceName) == 0; }

} // namespace

bool ExecuteFontDialog(TFontDialog& dialog) {
    const ChooseFontProc chooseFont = ChooseFontEntry();
    LOGFONTW logFont = LogFontOf(dialog.Font);
    CHOOSEFONTW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = GetActiveWindow();
    request.lpLogFont = &logFont;
    request.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    request.rgbColors = ColorRef(dialog.Font.Color);
    LOGFONTW shown = logFont;
    request.lpfnHook = NoteShownFont;
    request.lCustData = reinterpret_cast<LPARAM>(&shown);
    // Modal: the dialog's own loop goes on handling the program's messages, timer ticks included.
    if (!chooseFont(&request)) return false;

    // Only what the user changed is taken, so that OK alone keeps a face that is not installed.
    TFont& font = dialog.Font;
    if (!SameFace(logFont, shown)) font.Name = win32::Narrow(logFont.lfFaceName);
    if (logFont.lfHeight != shown.lfHeight) font.Height = std::abs(logFont.lfHeight);
    if (logFont.lfCharSet != shown.lfCharSet) font.Charset = logFont.lfCharSet;
    if (logFont.lfWeight != shown.lfWeight) font.Bold = logFont.lfWeight > FW_NORMAL;
    if (logFont.lfItalic != shown.lfItalic) font.Italic = logFont.lfItalic != 0;
    if (logFont.lfUnderline != shown.lfUnderline) font.Underline = logFont.lfUnderline != 0;
    if (logFont.lfStrikeOut != shown.lfStrikeOut) font.StrikeOut = logFont.lfStrikeOut != 0;
    font.Color = request.rgbColors;
    return true;
}

} // namespace platform::native
