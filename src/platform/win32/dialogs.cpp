// The system's dialogs and boxes: the open-file and save-file dialogs, the font dialog with its effects
// group (which holds the colour), and the message box. The dialogs' DLL, comdlg32, brings the shell's DLLs
// with it: it is loaded when a dialog is first wanted rather than at every start.
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/win32/dpi.h"
#include "platform/win32/gdi_cache.h"
#include "platform/win32/late_loaded.h"
#include "platform/win32/win32.h"

#include <cderr.h>

#include <algorithm>
#include <cstdlib>

namespace platform::win32 {
namespace {

// A box belongs to the program's active window (a form, or a box or dialog open over one). When
// the program has none, as after an open-file dialog that ended while another program was in front,
// it belongs to the main window: else it could fall behind that window, which would go on taking
// input while the box is open.
HWND BoxOwner() {
    if (const HWND active = GetActiveWindow()) return active;
    const TForm* main = Application.MainForm();
    return main ? WindowHandle(*main) : nullptr;
}

// What the font dialog shows when it opens, which for a face that is not installed is its substitute.
UINT_PTR CALLBACK NoteShownFont(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* shown = reinterpret_cast<LOGFONTW*>(reinterpret_cast<CHOOSEFONTW*>(lParam)->lCustData);
        SendMessageW(dialog, WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(shown));
    }
    return 0; // the dialog's own handling goes on
}

// The open-file or the save-file dialog (GetOpenFileNameW or GetSaveFileNameW), every file listed,
// started in `folder` with `fileName` in its name box: true with fileName set to the full path chosen.
// Modal: the dialog's own loop goes on handling the program's messages, timer ticks included.
using FileDialogCall = decltype(&::GetOpenFileNameW) ComDlg32::*;

bool RunFileDialog(FileDialogCall call, const std::string& title, const std::string& folder,
                   std::string& fileName, DWORD flags) {
    const ComDlg32& dialogs = Required<ComDlg32>();
    const std::wstring initialDir = Widen(folder);
    const std::wstring caption = Widen(title);
    std::wstring name = Widen(fileName);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::wstring buffer = name;
        buffer.resize(std::max<std::size_t>(buffer.size() + 1, 32768), L'\0');
        OPENFILENAMEW request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = GetActiveWindow();
        request.lpstrFile = buffer.data();
        request.nMaxFile = static_cast<DWORD>(buffer.size());
        request.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
        request.lpstrTitle = caption.empty() ? nullptr : caption.c_str();
        request.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | flags;
        if ((dialogs.*call)(&request)) {
            fileName = Narrow(buffer.c_str());
            return true;
        }
        // A remembered name that the dialog refuses to start with: open it empty instead.
        if (dialogs.CommDlgExtendedError() != FNERR_INVALIDFILENAME || name.empty()) return false;
        name.clear();
    }
    return false;
}

// Whether anything stands at the name itself: the folder's own entry, so that a symbolic link or
// another reparse point counts wherever it points, or whether it points anywhere.
bool NameTaken(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// Whether the save dialog's own question saw a file at the name: it looks through a link, and one
// that it cannot follow looks like a free name.
bool AskedBySystem(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SameFace(const LOGFONTW& a, const LOGFONTW& b) { return lstrcmpiW(a.lfFaceName, b.lfFaceName) == 0; }

// Only what the user changed is taken, so that OK alone keeps a face that is not installed.
void TakeChanges(TFont& font, const LOGFONTW& chosen, const LOGFONTW& shown) {
    if (!SameFace(chosen, shown)) font.Name = Narrow(chosen.lfFaceName);
    if (chosen.lfHeight != shown.lfHeight) font.Height = FromDpi(std::abs(chosen.lfHeight), SystemDpi());
    if (chosen.lfCharSet != shown.lfCharSet) font.Charset = chosen.lfCharSet;
    if (chosen.lfWeight != shown.lfWeight) font.Bold = chosen.lfWeight > FW_NORMAL;
    if (chosen.lfItalic != shown.lfItalic) font.Italic = chosen.lfItalic != 0;
    if (chosen.lfUnderline != shown.lfUnderline) font.Underline = chosen.lfUnderline != 0;
    if (chosen.lfStrikeOut != shown.lfStrikeOut) font.StrikeOut = chosen.lfStrikeOut != 0;
}

} // namespace
} // namespace platform::win32

namespace platform::native {

using namespace win32;

bool ExecuteOpenDialog(TOpenDialog& dialog) {
    return RunFileDialog(&ComDlg32::GetOpenFileNameW, "", dialog.InitialDir, dialog.FileName, 0);
}

// A name already there is replaced only once the user has said so in the system's question. A link
// there that the system did not see is asked about here, in the same words, once the dialog is
// closed; "no" opens it again at that name.
bool ExecuteSaveDialog(TSaveDialog& dialog) {
    const std::string before = dialog.FileName;
    for (;;) {
        if (!RunFileDialog(&ComDlg32::GetSaveFileNameW, dialog.Title, dialog.InitialDir, dialog.FileName,
                           OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST)) {
            dialog.FileName = before;
            return false;
        }
        const std::wstring chosen = Widen(dialog.FileName);
        if (AskedBySystem(chosen) || !NameTaken(chosen)) return true;
        const std::wstring name = chosen.substr(chosen.find_last_of(L"\\/") + 1);
        const std::wstring question = name + L" уже существует.\nЗаменить его?";
        const std::wstring caption = Widen(dialog.Title);
        if (MessageBoxW(BoxOwner(), question.c_str(), caption.c_str(),
                        MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES)
            return true;
    }
}

bool ExecuteFontDialog(TFontDialog& dialog) {
    const ComDlg32& dialogs = Required<ComDlg32>();
    // The dialog shows points on the screen's DC, at the system's DPI.
    LOGFONTW logFont = LogFontOf(dialog.Font, SystemDpi());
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
    if (!dialogs.ChooseFontW(&request)) return false;
    TakeChanges(dialog.Font, logFont, shown);
    dialog.Font.Color = request.rgbColors;
    return true;
}

void MessageBox(std::string_view caption, std::string_view text, TBoxIcon icon) {
    const HWND owner = BoxOwner();
    UINT flags = MB_OK | (icon == TBoxIcon::Stop ? MB_ICONSTOP : 0);
    if (!owner) flags |= MB_TASKMODAL;
    MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
}

} // namespace platform::native
