// Drives the real tolvik.exe from outside, as a user would: finds its main window, reads the layout,
// loads dictionaries through the system's open-file dialog and reads the boxes that follow.
// Usage: driver [--close]   (--close only closes a running Tolvik, for the screenshot step)
//        driver --ends       (a close while each mode runs and while a box is open, the session's end)
//        driver --extremes   (lines of up to a million characters in each mode, mode two's extreme sizes)
//        driver --soak DICTIONARY MINUTES on|off   (all three modes at a 1 ms pause, figures every minute)
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include "drive.h"
#include "layout_table.h"
#include "recording_voice.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace drive;

void CheckEqual(const std::wstring& actual, const std::wstring& expected, const std::string& what) {
    Check(actual == expected, what + ": \"" + Utf8(actual) + "\"" +
                                  (actual == expected ? "" : " expected \"" + Utf8(expected) + "\""));
}

RECT PlaceIn(HWND control, HWND window) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"tolvik-driver\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Presses the open-file dialog's "Cancel".
void CancelDialog(DWORD processId) {
    HWND dialog = nullptr;
    Check(WaitFor([&] { return (dialog = FindDialog(processId)) != nullptr; }), "the open-file dialog opens");
    if (!dialog) return;
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    Check(WaitFor([&] { return !IsWindow(dialog); }), "the dialog closes on Cancel");
}

// What Notepad writes when a text is saved as "Unicode": a byte-order mark, then UTF-16 LE.
std::string NotepadUnicode(const std::wstring& text) {
    std::string out = "\xFF\xFE";
    for (const wchar_t c : text) {
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>((c >> 8) & 0xFF);
    }
    return out;
}

bool BoxHasIcon(HWND box) {
    for (int id : {0x14, 0x440}) // the icon of a message box: Windows' id, then Wine's
        if (HWND icon = GetDlgItem(box, id);
            icon && IsWindowVisible(icon) && SendMessageW(icon, STM_GETICON, 0, 0))
            return true;
    return false;
}

struct Box {
    std::wstring caption, text;
    bool icon = false;
};

// Reads the box that the program shows and presses its "OK".
Box ReadAndCloseBox(DWORD processId) {
    HWND box = nullptr;
    Box seen;
    Check(WaitFor([&] { return (box = FindDialog(processId)) != nullptr; }), "a box opens");
    if (!box) return seen;
    seen.caption = TextOf(box);
    seen.text = TextOf(GetDlgItem(box, 0xFFFF));
    seen.icon = BoxHasIcon(box);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    Check(WaitFor([&] { return !IsWindow(box); }), "OK closes the box");
    return seen;
}

std::wstring FocusName(HWND main);

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

// The window of a control of the layout by class and text, as a user sees it; the pages repeat
// some texts, so a control on a page is looked for among the visible ones. Where several share a
// text (empty labels), the one at the row's place is taken, visible first; else the first visible.
HWND FindControl(HWND main, const layout::Row& row) {
    const std::string kind = row.kind;
    const wchar_t* className = kind == "label"   ? L"Static"
                               : kind == "spin"  ? L"Edit"
                               : kind == "tabs"  ? WC_TABCONTROLW
                               : kind == "combo" ? WC_COMBOBOXW
                                                 : L"Button";
    // A list box shows its chosen item, which the layout does not give: it is known by its place.
    const bool byPlace = kind == "combo";
    const bool onPage = std::string(row.parent) != "Form1";
    HWND firstVisible = nullptr, hiddenInPlace = nullptr;
    for (HWND child : Children(main)) {
        if (ClassOf(child) != className) continue;
        const std::wstring text = TextOf(child);
        if (!byPlace && !(row.caption ? Utf8(text) == row.caption : text.rfind(L"http://", 0) == 0)) continue;
        const RECT place = PlaceIn(child, GetParent(child));
        const bool inPlace = place.left == row.left && place.top == row.top;
        if (byPlace && !inPlace) continue;
        const bool visible = !onPage || IsWindowVisible(child);
        if (visible && inPlace) return child;
        if (visible && !firstVisible) firstVisible = child;
        if (!visible && inPlace && !hiddenInPlace) hiddenInPlace = child;
    }
    return hiddenInPlace ? hiddenInPlace : firstVisible;
}

// The size of a text in a label of the window font (or of Label11's own, larger one), measured here
// with the same font as the program's labels (the review page's question and answer have larger
// ones).
SIZE TextSize(const layout::Row& row, const std::wstring& text) {
    LOGFONTW logFont{};
    const std::string name = row.name;
    logFont.lfHeight = name == "Label21" ? -24 : name == "Label11" || name == "Label22" ? -17 : -11;
    logFont.lfWeight = FW_NORMAL;
    wcscpy(logFont.lfFaceName, L"Tahoma");
    return ScreenTextSize(logFont, text);
}

std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " size " +
           std::to_string(r.right - r.left) + " x " + std::to_string(r.bottom - r.top);
}

// Every control of the page in front (or of the top row) where the layout puts it, in its
// container's client area; a spin field's box and arrows together. A label is as large as its text
// in its font, which under Wine is not quite the size that the layout gives for Windows' own Tahoma.
void CheckPlaces(HWND main, const std::string& container) {
    for (const layout::Row& row : layout::kMainWindow) {
        if (row.parent != container || std::string(row.kind) == "page") continue;
        HWND control = FindControl(main, row);
        Check(control != nullptr, std::string(row.name) + " is there");
        if (!control) continue;
        const HWND parent = GetParent(control);
        RECT place = PlaceIn(control, parent);
        std::string parts;
        if (std::string(row.kind) == "spin")
            for (HWND sibling : Children(parent)) {
                const RECT arrows = PlaceIn(sibling, parent);
                if (ClassOf(sibling) != UPDOWN_CLASSW || arrows.top != place.top ||
                    arrows.left < place.left || arrows.left > place.right + 1)
                    continue;
                parts = " (field " + Describe(place) + ", arrows " + Describe(arrows) + ")";
                place.right = arrows.right;
            }
        RECT expected{row.left, row.top, row.left + row.width, row.top + row.height};
        if (std::string(row.kind) == "label") {
            const SIZE text = TextSize(row, TextOf(control));
            expected.right = row.left + text.cx;
            expected.bottom = row.top + text.cy;
        }
        const bool same = EqualRect(&place, &expected);
        Check(same, std::string(row.name) + " at " + Describe(place) + parts +
                        (same ? "" : " expected " + Describe(expected)));
    }
}

void CheckLayout(HWND main) {
    RECT client{};
    CheckSoon(
        [&] {
            GetClientRect(main, &client);
            return client.right == 577 && client.bottom == 209;
        },
        "client area is 577 x 209",
        [&] { return std::to_string(client.right) + " x " + std::to_string(client.bottom); });

    // The top row and the first page, which is in front.
    for (const wchar_t* caption :
         {L"Выбрать словарь", L"количество слов в словаре 0", TOLVIK_SITE_URL_W, L"обнаружено обновление",
          L"пауза в показе милисек ", L"Расположение на экране", L"с какого слово начать", L"шрифт цвет",
          L"стоп", L"В центре", L"в верх", L"в лево", L"Вниз", L"в право", L"старт", L"1000"})
        Check(ChildStartingWith(main, caption) != nullptr, "a control shows \"" + Utf8(caption) + "\"");
    HWND notice = ChildStartingWith(main, L"обнаружено обновление");
    Check(notice && !IsWindowVisible(notice), "the update notice is hidden at start");
    CheckPlaces(main, "Form1");
    CheckPlaces(main, "TabSheet1");
    HWND tabs = nullptr;
    for (HWND child : Children(main))
        if (ClassOf(child) == WC_TABCONTROLW) tabs = child;
    Check(tabs && SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0) == 4 &&
              SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == 0,
          "the tab control has four pages, the first in front");
    if (!tabs) return;

    // The other pages, brought to the front with the Right key typed on the strip, which has the
    // focus, as a user would; Left turns back.
    const std::vector<std::vector<const wchar_t*>> pages = {
        {L"стирать предыдущие слова", L"размер шрифта", L"200", L"25", L"слово номер"},
        {L"читать слова на английском", L"СТАРТ", L"СТОП", L"2000", L"слова по порядку",
         L"Сколько раз повторять слово"},
        {L"выберите словарь", L"показать перевод", L"снова", L"трудно", L"хорошо", L"легко", L"новых в день",
         L"помнить, %", L"20", L"90", L"читать перевод вслух"}};
    CheckSoon([&] { return FocusOf(main) == tabs; }, "the strip has the focus",
              [&] { return Utf8(FocusName(main)); });
    for (int index = 1; index <= 3; ++index) {
        Type(main, {VK_RIGHT});
        Check(WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == index; }),
              "the Right key brings page " + std::to_string(index + 1) + " to the front");
        for (const wchar_t* caption : pages[static_cast<std::size_t>(index - 1)]) {
            Check(WaitFor([&] { return VisibleChildWithText(main, caption) != nullptr; }),
                  "page " + std::to_string(index + 1) + " shows \"" + Utf8(caption) + "\"");
        }
        CheckPlaces(main, "TabSheet" + std::to_string(index + 1));
    }
    Type(main, {VK_LEFT});
    Check(WaitFor([&] {
              return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == 2 &&
                     VisibleChildWithText(main, L"слова по порядку") != nullptr;
          }),
          "the Left key turns back to page 3");
    Type(main, {VK_RIGHT});
    Check(WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == 3; }), "and Right to page 4 again");
    HWND firstPage = ChildStartingWith(main, L"шрифт цвет");
    // The page turns when the program has handled the tab control's notice, after the strip moved.
    auto pageSeen = [&] {
        return "page " + std::to_string(SendMessageW(tabs, TCM_GETCURSEL, 0, 0) + 1) +
               " selected, the first " + (firstPage && IsWindowVisible(firstPage) ? "shown" : "hidden");
    };
    CheckSoon([&] { return firstPage && !IsWindowVisible(firstPage); },
              "the first page's controls are hidden behind the fourth", pageSeen);

    // Ctrl+Tab, typed on the keyboard: from the last page round to the first, focus on its first field.
    Type(main, {VK_CONTROL, VK_TAB});
    CheckSoon([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == 0 && IsWindowVisible(firstPage); },
              "Ctrl+Tab turns from the last page round to the first", pageSeen);
    CheckSoon(
        [&] {
            HWND focus = FocusOf(main);
            return ClassOf(focus) == L"Edit" && TextOf(focus) == L"0";
        },
        "and puts the focus on that page's first field", [&] { return Utf8(FocusName(main)); });
}

// ---- Names of the fields for assistive tools

// A field has no text of its own to be named by; the system names it by the label that stands
// directly before it in the window order. Per page: each field's text with the label just before
// it, and the tab stops in the order the Tab key walks them, which the labels must not disturb.
struct PageOrder {
    std::vector<std::pair<std::wstring, std::wstring>> fields;
    std::vector<std::wstring> tabStops;
};

PageOrder ReadPageOrder(HWND page) {
    PageOrder order;
    for (HWND w = GetWindow(page, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindowLongPtrW(w, GWL_STYLE) & WS_TABSTOP) order.tabStops.push_back(TextOf(w));
        if (ClassOf(w) != L"Edit") continue;
        HWND before = GetWindow(w, GW_HWNDPREV);
        order.fields.emplace_back(TextOf(w),
                                  before && ClassOf(before) == L"Static" ? TextOf(before) : L"(none)");
    }
    return order;
}

std::string Describe(const PageOrder& order) {
    std::string out;
    for (const auto& [field, label] : order.fields)
        out += " [" + Utf8(label) + "] " + Utf8(field) + ";";
    out += " tab:";
    for (const auto& stop : order.tabStops)
        out += " " + Utf8(stop) + ",";
    return out;
}

void CheckFieldNames(HWND main) {
    const PageOrder expected[] = {
        {{{L"0", L"с какого слово начать"}, {L"1000", L"пауза в показе милисек "}},
         {L"0", L"шрифт цвет", L"стоп", L"В центре", L"в верх", L"в лево", L"Вниз", L"в право", L"старт",
          L"1000"}},
        {{{L"200", L"пауза в показе милисек "}, {L"25", L"размер шрифта"}},
         {L"стирать предыдущие слова", L"старт", L"200", L"25"}},
        {{{L"2000", L"пауза в показе милисек "},
          {L"1", L"Сколько раз повторять слово"},
          {L"0", L"с какого слово начать"}},
         {L"читать слова на английском", L"СТАРТ", L"СТОП", L"2000", L"1", L"0"}},
        {{{L"20", L"новых в день"}, {L"90", L"помнить, %"}},
         {L"показать перевод", L"снова", L"трудно", L"хорошо", L"легко", L"20", L"90",
          L"читать перевод вслух", L"по словарю", L"слово → перевод", L"статистика", L"экспорт истории"}},
    };
    std::vector<PageOrder> seen;
    for (HWND child : Children(main))
        if (ClassOf(child) == L"TolvikPage") seen.push_back(ReadPageOrder(child));
    Check(seen.size() == 4, "four pages have their windows: " + std::to_string(seen.size()));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const PageOrder& want = expected[i];
        // The page whose tab stops begin as this one's do.
        const auto page = std::find_if(seen.begin(), seen.end(), [&](const PageOrder& p) {
            return p.tabStops.size() > 1 && p.tabStops[1] == want.tabStops[1];
        });
        const std::string name = "page " + std::to_string(i + 1);
        if (page == seen.end()) {
            Check(false, name + " is found");
            continue;
        }
        Check(page->fields == want.fields,
              name + ": each field comes right after its heading:" + Describe(*page));
        Check(page->tabStops == want.tabStops, name + ": the tab stops keep their order");
    }
}

// ---- The icon

const LPCWSTR kIconType = MAKEINTRESOURCEW(3),
              kIconGroupType = MAKEINTRESOURCEW(14); // RT_ICON, RT_GROUP_ICON

BOOL CALLBACK AddIconGroup(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) {
    reinterpret_cast<std::vector<LPWSTR>*>(list)->push_back(name);
    return FALSE; // the first group is the one the shell shows
}

// tolvik.exe carries its icon at the sizes the shell shows (its windows' icon is tested in-process:
// another process's window class is out of the driver's reach).
void CheckIcon(const std::wstring& exePath) {
    const HMODULE exe =
        LoadLibraryExW(exePath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    std::vector<LPWSTR> groups;
    if (exe) EnumResourceNamesW(exe, kIconGroupType, AddIconGroup, reinterpret_cast<LONG_PTR>(&groups));
    Check(!groups.empty() && groups[0] == MAKEINTRESOURCEW(1),
          "tolvik.exe's first icon is its own, resource 1");
    if (!groups.empty()) {
        const HRSRC found = FindResourceW(exe, groups[0], kIconGroupType);
        auto* directory = static_cast<BYTE*>(LockResource(LoadResource(exe, found)));
        for (const int size : {16, 32, 48, 256}) {
            const int id = LookupIconIdFromDirectoryEx(directory, TRUE, size, size, LR_DEFAULTCOLOR);
            const HRSRC image = id ? FindResourceW(exe, MAKEINTRESOURCEW(id), kIconType) : nullptr;
            const HICON icon =
                image ? CreateIconFromResourceEx(static_cast<BYTE*>(LockResource(LoadResource(exe, image))),
                                                 SizeofResource(exe, image), TRUE, 0x00030000, size, size,
                                                 LR_DEFAULTCOLOR)
                      : nullptr;
            ICONINFO info{};
            BITMAP bitmap{};
            if (icon && GetIconInfo(icon, &info)) {
                GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
                DeleteObject(info.hbmColor);
                DeleteObject(info.hbmMask);
            }
            if (icon) DestroyIcon(icon);
            Check(bitmap.bmWidth == size, "the icon has an image of " + std::to_string(size) +
                                              " pixels: " + std::to_string(bitmap.bmWidth));
        }
    }
    if (exe) FreeLibrary(exe);
}

// The pause field of the first page: the keys it takes and refuses, the Up and Down keys and the
// arrows, each step reading what was typed before it.
void CheckSpinField(HWND main) {
    HWND field = ChildStartingWith(main, L"1000");
    Check(field && ClassOf(field) == L"Edit", "the pause field is an edit field");
    if (!field) return;
    auto expect = [&](const std::wstring& text, const std::string& what) {
        const bool seen = WaitFor([&] { return TextOf(field) == text; });
        Check(seen, what + ": \"" + Utf8(TextOf(field)) + "\"");
    };
    Key(field, VK_UP);
    expect(L"1001", "Up adds one");
    Key(field, VK_DOWN);
    Key(field, VK_DOWN);
    expect(L"999", "Down takes one away");
    for (wchar_t ch : {L'x', L'\r', L'.', L'5', L',', L'\b'})
        PostMessageW(field, WM_CHAR, ch, 0);
    expect(L"9995", "digits and the decimal separator are taken, letters, Enter and '.' refused");
    HWND arrows = GetWindow(field, GW_HWNDNEXT);
    Check(arrows && ClassOf(arrows) == UPDOWN_CLASSW, "the arrows stand next to the field");
    PostMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 3));
    PostMessageW(arrows, WM_LBUTTONUP, 0, MAKELPARAM(5, 3));
    expect(L"9996", "the upper arrow adds one to the typed value");
    SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"));
    Key(field, VK_DOWN);
    expect(L"-1", "a lone sign reads as 0");
}

// What has the focus, as the tests name it: the strip, or the text of the control.
std::wstring FocusName(HWND main) {
    HWND focus = FocusOf(main);
    if (!focus) return L"(nothing)";
    return ClassOf(focus) == WC_TABCONTROLW ? L"(strip)" : TextOf(focus);
}

// The keyboard: the focus starts on the tab strip, first in tab order, and Tab goes round the strip,
// the page in front in its order and the top row's button; Shift+Tab goes back; Escape presses
// nothing.
void CheckKeyboard(HWND main, DWORD processId) {
    const bool onStrip = WaitFor([&] { return FocusName(main) == L"(strip)"; });
    Check(onStrip, "the focus starts on the tab strip: \"" + Utf8(FocusName(main)) + "\"");
    const std::vector<std::wstring> cycle = {
        L"0",    L"шрифт цвет", L"стоп",  L"В центре", L"в верх",          L"в лево",
        L"Вниз", L"в право",    L"старт", L"1000",     L"Выбрать словарь", L"(strip)"};
    for (const std::wstring& next : cycle) {
        Key(main, VK_TAB);
        const bool reached = WaitFor([&] { return FocusName(main) == next; });
        Check(reached, "Tab goes on to \"" + Utf8(next) + "\": \"" + Utf8(FocusName(main)) + "\"");
    }
    Type(main, {VK_SHIFT, VK_TAB});
    Check(WaitFor([&] { return FocusName(main) == L"Выбрать словарь"; }),
          "Shift+Tab from the strip goes back to \"Выбрать словарь\": \"" + Utf8(FocusName(main)) + "\"");
    Type(main, {VK_SHIFT, VK_TAB});
    Check(WaitFor([&] { return FocusName(main) == L"1000"; }),
          "and on back into the page: \"" + Utf8(FocusName(main)) + "\"");
    Type(main, {VK_TAB});
    Type(main, {VK_TAB});
    Check(WaitFor([&] { return FocusName(main) == L"(strip)"; }), "Tab leads round to the strip again");
    Key(main, VK_ESCAPE);
    Key(main, VK_RETURN);
    Sleep(300);
    Check(IsWindowVisible(main) && !FindDialog(processId), "Escape, and Enter on the strip, press nothing");
}

// From the top row's button, twelve Tab keys go round the whole cycle and back to it.
void TabRoundToChooseButton(HWND main) {
    for (int i = 0; i < 12; ++i)
        Key(main, VK_TAB);
    const bool reached = WaitFor([&] { return TextOf(FocusOf(main)) == L"Выбрать словарь"; });
    Check(reached,
          "twelve Tab keys lead round to \"Выбрать словарь\": \"" + Utf8(TextOf(FocusOf(main))) + "\"");
}

// ---- Mode two: the scatter board

struct ProcessWindow {
    DWORD processId;
    HWND skip;
    HWND found;
};

BOOL CALLBACK MatchBoard(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<ProcessWindow*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && window != search.skip && IsWindowVisible(window) &&
        ClassOf(window) == L"TolvikForm") {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// The program's visible window other than the main window.
HWND FindBoard(DWORD processId, HWND main) {
    ProcessWindow search{processId, main, nullptr};
    EnumWindows(MatchBoard, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The different colours on a grid of points over the window's client area.
std::size_t ColoursOn(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const HDC dc = GetDC(window);
    std::vector<COLORREF> seen;
    for (int y = 0; y < client.bottom; y += 2)
        for (int x = 0; x < client.right; x += 2) {
            const COLORREF pixel = GetPixel(dc, x, y);
            if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) seen.push_back(pixel);
        }
    ReleaseDC(window, dc);
    return seen.size();
}

// Handles the driver's own messages, for a window of its own.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The user turns to another program while the open-file dialog is open, so that the program has no
// active window when the dialog ends. The box about the rejected file still belongs to the main
// window, which takes no input while the box is open: the box cannot fall behind it.
void CheckBoxAfterTurningAway(HWND main, DWORD processId, HWND chooseButton, const std::wstring& rejected) {
    PostMessageW(chooseButton, BM_CLICK, 0, 0);
    HWND dialog = nullptr;
    Check(WaitFor([&] { return (dialog = FindDialog(processId)) != nullptr; }), "the open-file dialog opens");
    const HWND other = CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40,
                                       40, 300, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    Check(WaitFor([&] {
              Pump();
              return GetForegroundWindow() == other;
          }),
          "another program's window comes to the front over the dialog");
    ChooseInDialog(processId, rejected);

    HWND box = nullptr;
    if (WaitFor([&] { return (box = FindDialog(processId)) != nullptr; })) {
        const HWND owner = GetWindow(box, GW_OWNER);
        Check(owner == main, "the box is owned by the main window: owner " +
                                 (owner ? "\"" + Utf8(TextOf(owner)) + "\"" : std::string("none")));
        Check(WaitFor([&] { return !IsWindowEnabled(main); }),
              "the main window takes no input while the box is open");
    }
    CheckEqual(ReadAndCloseBox(processId).text, L"в строке 2 нет знака =", "the box names the line");
    Check(WaitFor([&] { return IsWindowEnabled(main) != FALSE; }),
          "the main window takes input again once the box is closed");
    DestroyWindow(other);
    Pump();
}

// "старт" on page two: the main window goes down, the board comes up maximised and lines appear on
// it; closing the board brings the main window back and stops the lines.
void CheckModeTwo(HWND main, DWORD processId, const std::wstring& dictionary) {
    PostMessageW(ChildStartingWith(main, L"Выбрать словарь"), BM_CLICK, 0, 0);
    ChooseInDialog(processId, dictionary);
    HWND count = ChildStartingWith(main, L"кооличество слов в словаре");
    Check(WaitFor([&] { return TextOf(count) == L"кооличество слов в словаре 3"; }),
          "the dictionary is loaded again");
    HWND tabs = nullptr;
    for (HWND child : Children(main))
        if (ClassOf(child) == WC_TABCONTROLW) tabs = child;
    if (!tabs) return;
    for (int i = 0; i < 3 && SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != 1; ++i) {
        Key(tabs, VK_RIGHT);
        WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != 0; });
    }
    Check(WaitFor([&] { return VisibleChildWithText(main, L"стирать предыдущие слова") != nullptr; }),
          "page two is in front");
    HWND start = nullptr;
    for (HWND child : Children(main))
        if (IsWindowVisible(child) && TextOf(child) == L"старт") start = child;
    HWND number = LineNumberLabel(main);
    Check(start && number, "page two has its start button and line number");
    if (!start || !number) return;

    PostMessageW(start, BM_CLICK, 0, 0);
    HWND board = nullptr;
    Check(WaitFor([&] { return (board = FindBoard(processId, main)) != nullptr; }), "the board comes up");
    if (!board) return;
    auto windowsSeen = [&] {
        const HWND front = GetForegroundWindow();
        std::string inFront = "none";
        if (front == board)
            inFront = "the board";
        else if (front == main)
            inFront = "the main window";
        else if (front)
            inFront = Utf8(ClassOf(front)) + " \"" + Utf8(TextOf(front)) + "\"";
        return std::string("main window ") + (IsIconic(main) ? "iconic" : "not iconic") + ", board " +
               (IsZoomed(board) ? "maximised" : "not maximised") + ", in front: " + inFront;
    };
    CheckSoon([&] { return IsIconic(main) != FALSE; }, "the main window is minimised", windowsSeen);
    // The main window goes down first; the board comes up after it. Wine hands the foreground over
    // on its own time.
    CheckSoon([&] { return IsZoomed(board) && GetForegroundWindow() == board; },
              "the board is maximised and in front", windowsSeen);
    Check(IsIconic(main) != FALSE, "and the main window is still minimised");
    Check(GetWindow(board, GW_OWNER) == nullptr, "the board is a window of its own");
    CheckEqual(TextOf(board), L"", "the board has no title");

    CheckSoon([&] { return TextOf(number) == L"2"; }, "the ticks number the lines painted",
              [&] { return "line " + Utf8(TextOf(number)); });
    Sleep(1500); // some more lines at the 200 ms pause
    // Reading the board takes a while; on a busy machine its paint may come later still.
    std::size_t colours = 0;
    for (const ULONGLONG end = GetTickCount64() + 15000;
         (colours = ColoursOn(board)) < 4 && GetTickCount64() < end;)
        Sleep(200);
    Check(colours >= 4, "lines in several colours on the board: " + std::to_string(colours) + " colours");
    CreateDirectoryW((ExeFolder() + L"screenshots").c_str(), nullptr);
    SaveScreen(ExeFolder() + L"screenshots\\board.bmp", WholeScreen());

    PostMessageW(board, WM_CLOSE, 0, 0);
    CheckSoon([&] { return !IsWindowVisible(board); }, "closing the board hides it", windowsSeen);
    CheckSoon([&] { return !IsIconic(main); }, "and brings back the main window", windowsSeen);
    const std::wstring last = TextOf(number);
    Sleep(1000);
    CheckEqual(TextOf(number), last, "no line is painted after the board closed");
}

// ---- Mode three: the lines in turn on page three, read by a voice of our own

// Registers the recording voice server beside the driver for "SAPI.SpVoice" while it lives, and
// puts back what the prefix had.
class VoiceServer {
  public:
    VoiceServer() {
        DeleteFileW(LogPath().c_str());
        const std::wstring dll = ExeFolder() + L"recording_voice_server.dll";
        recording::SetRegistryText(HKEY_CLASSES_ROOT, ServerKey(), nullptr, dll);
        recording::SetRegistryText(HKEY_CLASSES_ROOT, ServerKey(), L"ThreadingModel", L"Apartment");
    }
    VoiceServer(const VoiceServer&) = delete;
    VoiceServer& operator=(const VoiceServer&) = delete;
    ~VoiceServer() {
        RegDeleteKeyW(HKEY_CLASSES_ROOT, ServerKey().c_str());
        RegDeleteKeyW(HKEY_CLASSES_ROOT, ClassKey().c_str());
    }
    // The calls the server received, one a line, "released" after each object's last reference.
    std::string Log() const {
        HANDLE file = CreateFileW(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {};
        std::string text(1 << 16, '\0');
        DWORD read = 0;
        ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
        CloseHandle(file);
        text.resize(read);
        return text;
    }

  private:
    static std::wstring LogPath() { return ExeFolder() + L"recording_voice_server.dll.log"; }
    static std::wstring ClassKey() { return L"CLSID\\" + recording::ClassText(recording::kRecorderClass); }
    static std::wstring ServerKey() { return ClassKey() + L"\\InprocServer32"; }
    recording::VoiceProgId progId_{recording::kRecorderClass};
};

// The lines that the page's line label shows over that time, each change once.
// With `until`, only until that many are seen.
std::vector<std::wstring> WatchLines(HWND label, DWORD ms, std::vector<std::wstring> seen = {},
                                     std::size_t until = SIZE_MAX) {
    // Reading the label waits while the program blocks in a reading, so the clock decides the end.
    for (const ULONGLONG end = GetTickCount64() + ms; GetTickCount64() < end && seen.size() < until;) {
        const std::wstring text = TextOf(label);
        if (text != L"слова по порядку" && (seen.empty() || seen.back() != text)) seen.push_back(text);
        Sleep(50);
    }
    return seen;
}

std::string Joined(const std::vector<std::wstring>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += (out.empty() ? "" : ", ") + Utf8(line);
    return out;
}

// Page three after a load of "кот = cat", "пёс = dog", "ёж = hedgehog": without a working speech
// engine the start is refused in the error box; with ours the lines come in turn and are read.
void CheckReadAloud(HWND main, DWORD processId, std::unique_ptr<VoiceServer>& server) {
    HWND tabs = nullptr;
    for (HWND child : Children(main))
        if (ClassOf(child) == WC_TABCONTROLW) tabs = child;
    if (!tabs) return;
    for (int i = 0; i < 3 && SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != 2; ++i) {
        const LRESULT before = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
        Key(tabs, VK_RIGHT);
        WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != before; });
    }
    HWND start = ChildStartingWith(main, L"СТАРТ"), stop = ChildStartingWith(main, L"СТОП");
    HWND label = ChildStartingWith(main, L"слова по порядку");
    HWND pause = ChildStartingWith(main, L"2000");
    HWND readAloud = ChildStartingWith(main, L"читать слова на английском");
    Check(start && stop && label && pause && readAloud, "page three has its controls");
    if (!(start && stop && label && pause && readAloud)) return;
    CheckSoon(
        [&] { return IsWindowVisible(start) != FALSE; }, "page three is in front",
        [&] { return "page " + std::to_string(SendMessageW(tabs, TCM_GETCURSEL, 0, 0) + 1) + " selected"; });

    // This prefix's own "SAPI.SpVoice" speaks nothing (or is not there): the start fails and stays idle.
    PostMessageW(start, BM_CLICK, 0, 0);
    const Box refused = ReadAndCloseBox(processId);
    Check(refused.icon && !refused.text.empty(),
          "without a working speech engine СТАРТ shows the error box: \"" + Utf8(refused.text) + "\"");
    Check(WatchLines(label, 1500).empty(), "and no line follows");

    server = std::make_unique<VoiceServer>();
    SendMessageW(pause, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"300"));
    PostMessageW(readAloud, BM_CLICK, 0, 0);
    Check(WaitFor([&] { return SendMessageW(readAloud, BM_GETCHECK, 0, 0) == BST_CHECKED; }),
          "\"читать слова на английском\" is ticked");
    PostMessageW(start, BM_CLICK, 0, 0);
    // The first tick after a second, then one every 300 ms plus the second's pause after each reading.
    const std::vector<std::wstring> lines = {L"кот = cat", L"пёс = dog", L"ёж = hedgehog"};
    const auto seen = WatchLines(label, 15000, {}, 3);
    bool inTurn = seen.size() >= 3 && seen[0] == lines[0];
    for (std::size_t i = 0; inTurn && i < seen.size(); ++i)
        inTurn = seen[i] == lines[i % lines.size()];
    Check(inTurn, "after СТАРТ the main window shows the lines in turn: " + Joined(seen));

    // Sent, not posted: once the click is handled no tick is under way, however long the last
    // reading and its pause took.
    DWORD_PTR clicked = 0;
    Check(SendMessageTimeoutW(stop, BM_CLICK, 0, 0, SMTO_NORMAL, 15000, &clicked) != 0,
          "СТОП is pressed within 15 s");
    const std::wstring last = TextOf(label);
    Check(WatchLines(label, 2500, {last}).size() == 1, "after СТОП no further line comes");
    Check(!FindDialog(processId), "no box is open");
}

// What the voice heard, read once the program has ended.
void CheckVoiceLog(const std::string& log) {
    std::printf("the voice's log:\n%s", log.c_str());
    auto has = [&](const std::string& line) { return log.find(line + "\n") != std::string::npos; };
    Check(has("Invoke 1 flags 4 locale 0 named -3 | I4 -3"), "the rate is put as VT_I4 -3");
    Check(has("Invoke 2 flags 1 locale 0 named | I4 0 | BYREF|BSTR cat") &&
              has("Invoke 2 flags 1 locale 0 named | I4 0 | BYREF|BSTR dog"),
          "\"Speak\" is called with the part after \"= \" by reference and the flags 0");
    Check(log.size() >= 9 && log.compare(log.size() - 9, 9, "released\n") == 0 &&
              log.find("released\n") == log.size() - 9,
          "the one voice object is released, its references back to zero, when the program ends");
}

int Drive() {
    Check(GetACP() == 1251, "the system's 8-bit code page is Windows-1251: " + std::to_string(GetACP()));
    const std::wstring folder = TempFolder();
    const std::wstring good = folder + L"словарь.txt", bad = folder + L"bad.txt",
                       missing = folder + L"missing.txt", unicode = folder + L"юникод.txt";
    WriteFileBytes(good, Cp1251(L"кот = cat\r\nпёс = dog\r\nёж = hedgehog\r\n"));
    WriteFileBytes(unicode, NotepadUnicode(L"кот = cat\r\nпёс = dog\r\n"));
    WriteFileBytes(bad, "a=1\r\nb=2\r\nc\r\n");
    DeleteFileW(missing.c_str());

    ForgetSavedState();
    Run run = StartTolvik();
    if (!run.process.hProcess) return 1;
    const PROCESS_INFORMATION& process = run.process;
    const HWND main = run.main;
    std::unique_ptr<VoiceServer> voiceServer;
    if (main) {
        CheckKeyboard(main, process.dwProcessId);
        CheckLayout(main);
        CheckFieldNames(main);
        CheckIcon(ExeFolder() + L"tolvik.exe");
        CheckSpinField(main);
        HWND button = ChildStartingWith(main, L"Выбрать словарь");
        HWND count = ChildStartingWith(main, L"количество слов в словаре");

        // A click with the mouse. The dialog starts in the program's folder, where the sample
        // dictionary stands: its bare name is enough.
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        ChooseInDialog(process.dwProcessId, L"slovar.txt");
        const bool sample = WaitFor([&] { return TextOf(count) == L"кооличество слов в словаре 322"; });
        Check(sample, "the sample dictionary beside the program loads: \"" + Utf8(TextOf(count)) + "\"");

        // Enter on the button that the click focused.
        // Wine does not always give the activation back to the window when a dialog or box ends;
        // a user would click the window, which brings it back with its focus.
        SetForegroundWindow(main);
        Check(WaitFor([&] { return FocusOf(main) == button; }), "the clicked button keeps the focus");
        Key(main, VK_RETURN);
        ChooseInDialog(process.dwProcessId, good);
        const bool counted = WaitFor([&] { return TextOf(count) == L"кооличество слов в словаре 3"; });
        Check(counted,
              "a Windows-1251 dictionary of three lines is counted: \"" + Utf8(TextOf(count)) + "\"");
        SetForegroundWindow(main);
        Check(WaitFor([&] { return FocusOf(main) == button; }), "the button has the focus again");
        Key(main, VK_RETURN);
        ChooseInDialog(process.dwProcessId, bad);
        const Box rejected = ReadAndCloseBox(process.dwProcessId);
        CheckEqual(rejected.text, L"в строке 2 нет знака =", "the message box names the line");
        CheckEqual(rejected.caption, L"tolvik", "the message box's caption is the application title");
        Check(!rejected.icon, "the message box has no icon");
        CheckEqual(TextOf(count), L"кооличество слов в словаре 3", "a rejected file leaves the count");

        // Enter on the button reached by Tab.
        SetForegroundWindow(main);
        Check(WaitFor([&] { return FocusOf(main) == button; }),
              "the button has the focus again after the box");
        TabRoundToChooseButton(main);
        Key(main, VK_RETURN);
        ChooseInDialog(process.dwProcessId, missing);
        const Box error = ReadAndCloseBox(process.dwProcessId);
        const std::wstring start = L"Cannot open file \"" + missing + L"\". ";
        Check(error.text.rfind(start, 0) == 0 && error.text.size() > start.size() + 1 &&
                  error.text.back() == L'.',
              "the error box tells the open error: \"" + Utf8(error.text) + "\"");
        CheckEqual(error.caption, L"tolvik", "the error box's caption is the application title");
        Check(error.icon, "the error box shows the stop icon");

        // Neither the rejected file nor the failed open took the dictionary: a cancel counts it again.
        PostMessageW(button, BM_CLICK, 0, 0);
        CancelDialog(process.dwProcessId);
        CheckEqual(TextOf(count), L"кооличество слов в словаре 3",
                   "a cancel after a failed open shows the count 3");

        PostMessageW(button, BM_CLICK, 0, 0);
        ChooseInDialog(process.dwProcessId, unicode);
        const bool unicodeCounted = WaitFor([&] { return TextOf(count) == L"кооличество слов в словаре 2"; });
        Check(unicodeCounted,
              "a dictionary saved as Notepad's \"Unicode\" is counted: \"" + Utf8(TextOf(count)) + "\"");

        CheckBoxAfterTurningAway(main, process.dwProcessId, button, bad);
        CheckModeTwo(main, process.dwProcessId, good);
        CheckReadAloud(main, process.dwProcessId, voiceServer);

        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 15000) == WAIT_OBJECT_0;
    Check(ended, "closing the main window ends the program");
    DWORD code = 1;
    if (ended) GetExitCodeProcess(process.hProcess, &code);
    Check(ended && code == 0, "the program ends with code 0");
    if (!ended) TerminateProcess(process.hProcess, 1);
    if (voiceServer) CheckVoiceLog(voiceServer->Log());
    voiceServer.reset();
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    DeleteFileW(good.c_str());
    DeleteFileW(bad.c_str());
    DeleteFileW(unicode.c_str());
    RemoveDirectoryW(folder.c_str());
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

void SetField(HWND main, const std::wstring& shown, const std::wstring& text) {
    HWND field = nullptr;
    Check(WaitFor([&] { return (field = VisibleChildWithText(main, shown)) != nullptr; }),
          "the field showing \"" + Utf8(shown) + "\"");
    if (field) SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void Press(HWND main, const std::wstring& caption) {
    HWND button = nullptr;
    Check(WaitFor([&] { return (button = VisibleChildWithText(main, caption)) != nullptr; }),
          "the button \"" + Utf8(caption) + "\"");
    if (button) PostMessageW(button, BM_CLICK, 0, 0);
}

// Loads the dictionary, sets every pause to 1 ms, starts modes three, one and two (whose full-screen
// board covers the main window) and prints the program's object counts and memory every minute.
int Soak(const std::wstring& dictionary, int minutes, bool speech) {
    ForgetSavedState();
    const Run run = StartTolvik();
    const PROCESS_INFORMATION& process = run.process;
    const HWND main = run.main;
    if (!main) return 1;
    HWND count = ChildStartingWith(main, L"количество слов в словаре 0");
    PostMessageW(ChildStartingWith(main, L"Выбрать словарь"), BM_CLICK, 0, 0);
    ChooseInDialog(process.dwProcessId, dictionary);
    Check(WaitFor([&] { return TextOf(count) == L"кооличество слов в словаре 5000"; }),
          "the dictionary is counted");

    ShowPage(main, 0);
    SetField(main, L"1000", L"1");
    ShowPage(main, 1);
    SetField(main, L"200", L"1");
    ShowPage(main, 2);
    SetField(main, L"2000", L"1");
    HWND reading = VisibleChildWithText(main, L"читать слова на английском");
    if (reading && (SendMessageW(reading, BM_GETCHECK, 0, 0) == BST_CHECKED) != speech)
        SendMessageW(reading, BM_CLICK, 0, 0);
    Press(main, L"СТАРТ");
    ShowPage(main, 0);
    Press(main, L"старт");
    ShowPage(main, 1);
    Press(main, L"старт");

    struct Row {
        DWORD gdi, user, handles;
        SIZE_T privateKiB, workingKiB;
    };
    std::vector<Row> rows;
    const DWORD start = GetTickCount();
    for (int minute = 0; minute <= minutes; ++minute) {
        while (GetTickCount() - start < static_cast<DWORD>(minute) * 60000u) {
            if (WaitForSingleObject(process.hProcess, 1000) == WAIT_OBJECT_0) {
                Check(false, "tolvik.exe runs through the soak");
                return 1;
            }
        }
        Row row{GetGuiResources(process.hProcess, GR_GDIOBJECTS),
                GetGuiResources(process.hProcess, GR_USEROBJECTS), 0, 0, 0};
        GetProcessHandleCount(process.hProcess, &row.handles);
        PROCESS_MEMORY_COUNTERS_EX memory{};
        memory.cb = sizeof memory;
        if (GetProcessMemoryInfo(process.hProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                                 sizeof memory)) {
            row.privateKiB = memory.PrivateUsage / 1024;
            row.workingKiB = memory.WorkingSetSize / 1024;
        }
        rows.push_back(row);
        std::printf("minute %3d: GDI %lu  USER %lu  handles %lu  private KiB %llu  working set KiB %llu\n",
                    minute, static_cast<unsigned long>(row.gdi), static_cast<unsigned long>(row.user),
                    static_cast<unsigned long>(row.handles), static_cast<unsigned long long>(row.privateKiB),
                    static_cast<unsigned long long>(row.workingKiB));
        std::fflush(stdout);
    }
    auto line = [&](const char* name, auto field) {
        unsigned long long largest = 0;
        for (const Row& r : rows)
            largest = std::max<unsigned long long>(largest, r.*field);
        std::printf("%-16s %9llu %9llu %9llu\n", name, static_cast<unsigned long long>(rows.front().*field),
                    static_cast<unsigned long long>(rows.back().*field), largest);
    };
    std::printf("figure               start       end   largest\n");
    line("GDI objects", &Row::gdi);
    line("USER objects", &Row::user);
    line("handles", &Row::handles);
    line("private KiB", &Row::privateKiB);
    line("working set KiB", &Row::workingKiB);
    TerminateProcess(process.hProcess, 0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return failures == 0 ? 0 : 1;
}

// ---- Extreme lines and sizes, and every way the program is ended

// Every start here is a first start: the run before it saved its state on the way out.
bool StartProgram(Run& run) {
    ForgetSavedState();
    run = StartTolvik(L"");
    return run.main != nullptr;
}

void LoadDictionary(Run& run, const std::wstring& path, int lines) {
    HWND count = ChildStartingWith(run.main, L"количество слов в словаре 0");
    PostMessageW(ChildStartingWith(run.main, L"Выбрать словарь"), BM_CLICK, 0, 0);
    ChooseInDialog(run.process.dwProcessId, path);
    const std::wstring counted = L"кооличество слов в словаре " + std::to_wstring(lines);
    Check(WaitFor([&] { return TextOf(count) == counted; }),
          "the dictionary is counted: \"" + Utf8(TextOf(count)) + "\"");
}

void StartMode(Run& run, int mode) {
    ShowPage(run.main, mode - 1);
    Press(run.main, mode == 3 ? L"СТАРТ" : L"старт");
    if (mode == 2)
        Check(WaitFor([&] { return FindBoard(run.process.dwProcessId, run.main) != nullptr; }),
              "the board comes up");
}

void StopMode(Run& run, int mode) {
    if (mode == 2) {
        const HWND board = FindBoard(run.process.dwProcessId, run.main);
        if (board) PostMessageW(board, WM_CLOSE, 0, 0);
        Check(board && WaitFor([&] { return !IsWindowVisible(board); }), "closing the board hides it");
        Check(WaitFor([&] { return !IsIconic(run.main); }), "the main window comes back");
        return;
    }
    Press(run.main, mode == 3 ? L"СТОП" : L"стоп");
}

// The number beside "слово номер" on the page in front changes twice more within half a minute.
void CounterGoesOn(Run& run, const std::string& what) {
    HWND number = nullptr;
    WaitFor([&] { return (number = LineNumberLabel(run.main)) != nullptr; });
    std::vector<std::wstring> seen{TextOf(number)};
    for (int i = 0; i < 3000 && seen.size() < 3; ++i) {
        if (const std::wstring now = TextOf(number); now != seen.back()) seen.push_back(now);
        Sleep(10);
    }
    std::string shown;
    for (const auto& value : seen)
        shown += (shown.empty() ? "" : " -> ") + Utf8(value);
    Check(seen.size() >= 3, what + ": the counter goes on (" + shown + ")");
    DWORD code = 0;
    Check(GetExitCodeProcess(run.process.hProcess, &code) && code == STILL_ACTIVE,
          what + ": the program runs on");
}

void PrintPeakMemory(const Run& run, const std::string& what) {
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(run.process.hProcess, &memory, sizeof memory))
        std::printf("figure: %s: largest working set %.1f MB\n", what.c_str(),
                    memory.PeakWorkingSetSize / 1048576.0);
    std::fflush(stdout);
}

// The process ends, with code 0, within `ms` of what was done to it.
void EndsWithZero(Run& run, DWORD ms, const std::string& what) {
    const bool ended = WaitForSingleObject(run.process.hProcess, ms) == WAIT_OBJECT_0;
    DWORD code = 1;
    if (ended) GetExitCodeProcess(run.process.hProcess, &code);
    Check(ended && code == 0,
          what + ": the program ends with code 0 within " + std::to_string(ms / 1000) + " s (" +
              (ended ? "code " + std::to_string(code) : std::string("still running")) + ")");
    if (!ended) TerminateProcess(run.process.hProcess, 1);
    WaitForSingleObject(run.process.hProcess, 5000);
    CloseHandle(run.process.hThread);
    CloseHandle(run.process.hProcess);
}

constexpr DWORD kEndMs = 5000;

int Ends() {
    ForgetSavedState();      // each start below is a first start, and none leaves state behind
    const VoiceServer voice; // mode three's voice
    const std::wstring folder = TempFolder();
    const std::wstring words = folder + L"ends.txt", bad = folder + L"ends-bad.txt";
    WriteFileBytes(words, Cp1251(L"кот = cat\r\nдом = house\r\nвода = water\r\n"));
    WriteFileBytes(bad, "a=1\r\nb\r\n");
    const char* modes[] = {"", "one", "two", "three"};
    for (int mode = 1; mode <= 3; ++mode) {
        Run run;
        if (!StartProgram(run)) return 1;
        LoadDictionary(run, words, 3);
        StartMode(run, mode);
        HWND number = nullptr;
        Check(WaitFor([&] { return (number = LineNumberLabel(run.main)) && TextOf(number) != L"0"; }),
              std::string("mode ") + modes[mode] + " shows a line");
        PostMessageW(run.main, WM_CLOSE, 0, 0);
        EndsWithZero(run, kEndMs, std::string("the main window closed while mode ") + modes[mode] + " runs");
    }

    // The desktop session ends while mode one runs: the program agrees and ends on the way out.
    {
        Run run;
        if (!StartProgram(run)) return 1;
        LoadDictionary(run, words, 3);
        StartMode(run, 1);
        DWORD_PTR answer = 0;
        const bool asked = SendMessageTimeoutW(run.main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF,
                                               SMTO_ABORTIFHUNG, kEndMs, &answer) != 0;
        Check(asked && answer == TRUE, "the program lets the session end");
        SendMessageTimeoutW(run.main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, kEndMs,
                            &answer);
        EndsWithZero(run, kEndMs, "the session ended while mode one runs");
    }

    // A close while a line is read aloud: taken once the reading and its pause are over.
    {
        Run run;
        if (!StartProgram(run)) return 1;
        LoadDictionary(run, words, 3);
        ShowPage(run.main, 2);
        HWND reading = nullptr;
        Check(WaitFor(
                  [&] { return (reading = VisibleChildWithText(run.main, L"читать слова на английском")); }),
              "the reading check box");
        if (reading) SendMessageW(reading, BM_CLICK, 0, 0);
        StartMode(run, 3);
        Check(WaitFor([&] { return VisibleChildWithText(run.main, L"кот = cat") != nullptr; }),
              "mode three shows the first line, which it reads");
        PostMessageW(run.main, WM_CLOSE, 0, 0);
        EndsWithZero(run, kEndMs + 5000, "the main window closed while a line is read aloud");
    }

    // A close while a box is open.
    {
        Run run;
        if (!StartProgram(run)) return 1;
        PostMessageW(ChildStartingWith(run.main, L"Выбрать словарь"), BM_CLICK, 0, 0);
        ChooseInDialog(run.process.dwProcessId, bad);
        Check(WaitFor([&] { return FindDialog(run.process.dwProcessId) != nullptr; }),
              "the box about the line opens");
        PostMessageW(run.main, WM_CLOSE, 0, 0);
        EndsWithZero(run, kEndMs, "the main window closed while a box is open");
    }
    DeleteFileW(words.c_str());
    DeleteFileW(bad.c_str());
    ForgetSavedState();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

// A dictionary line of exactly `length` characters.
std::wstring LineOf(std::size_t length) {
    return length == 1 ? L"=" : L"к=" + std::wstring(length - 2, L'a');
}

int Extremes() {
    ForgetSavedState();
    const VoiceServer voice; // mode three's voice
    const std::wstring folder = TempFolder();
    const char* modes[] = {"", "one", "two", "three"};
    for (const std::size_t length : {1u, 20000u, 200000u, 1000000u}) {
        const std::wstring path = folder + L"line-" + std::to_wstring(length) + L".txt";
        WriteFileBytes(path, Cp1251(LineOf(length) + L"\r\nдом = house\r\n"));
        const std::string line = "a line of " + std::to_string(length) + " characters";
        Run run;
        if (!StartProgram(run)) return 1;
        LoadDictionary(run, path, 2);
        ShowPage(run.main, 0);
        SetField(run.main, L"1000", L"300");
        for (int mode = 1; mode <= 3; ++mode) {
            StartMode(run, mode);
            CounterGoesOn(run, line + " in mode " + modes[mode]);
            if (mode == 1 && length == 200000) {
                CreateDirectoryW((ExeFolder() + L"screenshots").c_str(), nullptr);
                SaveScreen(ExeFolder() + L"screenshots\\clipped-word.bmp", WholeScreen());
            }
            StopMode(run, mode);
        }
        PrintPeakMemory(run, line);
        PostMessageW(run.main, WM_CLOSE, 0, 0);
        EndsWithZero(run, kEndMs, "the main window closed after " + line);
        DeleteFileW(path.c_str());
    }

    const std::wstring words = folder + L"sizes.txt";
    WriteFileBytes(words, Cp1251(L"кот = cat\r\nдом = house\r\nвода = water\r\n"));
    Run run;
    if (!StartProgram(run)) return 1;
    LoadDictionary(run, words, 3);
    std::wstring shown = L"25";
    for (const wchar_t* size : {L"-2147483648", L"-1", L"0", L"100000", L"2147483647"}) {
        ShowPage(run.main, 1);
        SetField(run.main, shown, size);
        shown = size;
        const std::string what = "mode two at font size " + Utf8(size);
        StartMode(run, 2);
        CounterGoesOn(run, what);
        StopMode(run, 2);
        PrintPeakMemory(run, "up to " + what); // the largest so far, so a size that costs shows
    }
    PostMessageW(run.main, WM_CLOSE, 0, 0);
    EndsWithZero(run, kEndMs, "the main window closed after the font sizes");
    DeleteFileW(words.c_str());
    ForgetSavedState();
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

// ---- State between runs

std::string FileText(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    std::string text(65536, '\0');
    DWORD read = 0;
    if (file != INVALID_HANDLE_VALUE)
        ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    text.resize(read);
    return text;
}

// The count label shows that many lines; a failure says what it showed.
void CheckCount(HWND main, int count, const std::string& what) {
    const std::wstring wanted = L"кооличество слов в словаре " + std::to_wstring(count);
    std::wstring shown;
    CheckSoon(
        [&] {
            HWND label = main ? ChildStartingWith(main, L"кооличество слов в словаре") : nullptr;
            if (!label) label = main ? ChildStartingWith(main, L"количество слов в словаре") : nullptr;
            shown = label ? TextOf(label) : L"(no count label)";
            return shown == wanted;
        },
        what,
        [&] {
            return main ? "the count label shows \"" + Utf8(shown) + "\"" : std::string("no main window");
        });
}

// A field or label of the page in front shows the text.
void CheckShown(HWND main, const std::wstring& text, const std::string& what) {
    CheckSoon([&] { return main && VisibleChildWithText(main, text) != nullptr; }, what,
              [&] {
                  std::string shown;
                  if (main)
                      for (HWND child : Children(main))
                          if (IsWindowVisible(child) && ClassOf(child) == L"Edit")
                              shown += (shown.empty() ? "" : ", ") + Utf8(TextOf(child));
                  return "the fields in front show " + (shown.empty() ? std::string("nothing") : shown);
              });
}

// The settings that the first run leaves, as it writes them: the run after it starts from these
// whatever the first run managed, so that one failure there is told once and not again by every
// check after it.
std::string FirstRunsState(const std::wstring& dictionary) {
    return "[Dictionary]\r\nPath=" + Utf8(dictionary) +
           "\r\n\r\n[MainWindow]\r\nPage=1\r\n\r\n[ModeOne]\r\nPause=300\r\n\r\n[ModeTwo]\r\nFontSize=40\r\n";
}

// Each of the three runs starts from a state the driver knows: the first from none, the second from
// what the first saved (or, had that failed, what it should have saved), the third from a file of
// the driver's beside the program and another in the application data.
int SavedState() {
    ForgetSavedState();
    const std::wstring folder = TempFolder();
    const std::wstring dictionary = folder + L"мой словарь.txt", other = folder + L"другой.txt";
    WriteFileBytes(dictionary, Cp1251(L"кот = cat\r\nпёс = dog\r\nёж = hedgehog\r\n"));
    WriteFileBytes(other, Cp1251(L"дом = house\r\n"));

    // A file named on the command line, as a drop on the program's icon gives it.
    Run first = StartTolvik(L"\"" + dictionary + L"\"");
    CheckCount(first.main, 3, "tolvik.exe FILE opens the file, a non-ASCII path included");
    if (first.main) {
        SetField(first.main, L"1000", L"300");
        ShowPage(first.main, 1);
        SetField(first.main, L"25", L"40");
    }
    CloseTolvik(first);
    const std::string saved = FileText(SavedStatePath());
    std::printf("%s:\n%s\n", Utf8(SavedStatePath()).c_str(), saved.c_str());
    const bool savedWhole = saved.find("Pause=300\r\n") != std::string::npos &&
                            saved.find("FontSize=40\r\n") != std::string::npos &&
                            saved.find("Path=" + Utf8(dictionary) + "\r\n") != std::string::npos;
    Check(savedWhole, "the state is saved in the application data: the dictionary, the pause, the font size");
    if (!savedWhole) {
        std::printf("the next run starts from the settings the first run should have saved\n");
        ForgetSavedState();
        WriteFileBytes(SavedStatePath(), FirstRunsState(dictionary));
    }

    Run second = StartTolvik(L"");
    CheckCount(second.main, 3, "the saved dictionary opens at the next start");
    CheckShown(second.main, L"40", "page two is in front with the font size kept");
    if (second.main) ShowPage(second.main, 0);
    CheckShown(second.main, L"300", "the pause is kept");
    CloseTolvik(second);

    // A tolvik.ini beside the program is used instead, for a copy that travels on a stick.
    ForgetSavedState();
    const std::string appData = FirstRunsState(dictionary);
    WriteFileBytes(SavedStatePath(), appData);
    const std::wstring portable = ExeFolder() + L"tolvik.ini";
    WriteFileBytes(portable, "");
    Run third = StartTolvik(L"\"" + other + L"\"");
    CheckCount(third.main, 1, "the named file opens");
    CheckShown(third.main, L"1000", "the empty portable file gives the starting values");
    if (third.main) SetField(third.main, L"1000", L"700");
    CloseTolvik(third);
    const std::string kept = FileText(portable);
    const bool keptPause = kept.find("Pause=700\r\n") != std::string::npos;
    Check(keptPause, "the state is saved beside the program" + (keptPause ? "" : ": \"" + kept + "\""));
    Check(FileText(SavedStatePath()) == appData, "the application data's file is left alone");

    ForgetSavedState();
    DeleteFileW(dictionary.c_str());
    DeleteFileW(other.c_str());
    RemoveDirectoryW(folder.c_str());
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

// Closes a running Tolvik and waits until its window is gone.
int Close() {
    HWND main = FindWindowW(nullptr, kCaption);
    if (!main) return 1;
    PostMessageW(main, WM_CLOSE, 0, 0);
    return WaitFor([&] { return !IsWindow(main); }) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--close") return Close();
    if (argc > 1 && std::string(argv[1]) == "--saved-state") return SavedState();
    if (argc > 1 && std::string(argv[1]) == "--ends") return Ends();
    if (argc > 1 && std::string(argv[1]) == "--extremes") return Extremes();
    if (argc == 5 && std::string(argv[1]) == "--soak") {
        const std::string path = argv[2];
        std::wstring wide(
            static_cast<std::size_t>(MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0)), L'\0');
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
        wide.resize(wide.size() - 1);
        return Soak(wide, std::atoi(argv[3]), std::string(argv[4]) == "on");
    }
    return Drive();
}
