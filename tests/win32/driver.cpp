// Drives the real tolvik.exe from outside, as a user would: finds its main window, reads the layout,
// loads dictionaries through the system's open-file dialog and reads the boxes that follow.
// Usage: driver [--close]   (--close only closes a running Tolvik, for the screenshot step)
//        driver --soak DICTIONARY MINUTES on|off   (all three modes at a 1 ms pause, figures every minute)
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const wchar_t kCaption[] = L"Толвик ver. 1";
int failures = 0;

std::string Utf8(const std::wstring& text) {
    std::string out(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                     nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                        static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

void CheckEqual(const std::wstring& actual, const std::wstring& expected, const std::string& what) {
    Check(actual == expected, what + ": \"" + Utf8(actual) + "\"" +
                                  (actual == expected ? "" : " expected \"" + Utf8(expected) + "\""));
}

// Waits up to 15 seconds for the condition.
bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 1500; ++i) {
        if (condition()) return true;
        Sleep(10);
    }
    return false;
}

// Text of a window of the other process: WM_GETTEXT is copied across processes by the system.
std::wstring TextOf(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                        &result);
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

BOOL CALLBACK AddChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    EnumChildWindows(parent, AddChild, reinterpret_cast<LPARAM>(&out));
    return out;
}

HWND ChildWithText(HWND parent, const std::wstring& prefix) {
    for (HWND child : Children(parent))
        if (TextOf(child).rfind(prefix, 0) == 0) return child;
    return nullptr;
}

struct DialogSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK MatchDialog(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<DialogSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && IsWindowVisible(window) && ClassOf(window) == L"#32770") {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog (open-file dialog or box) of the process.
HWND FindDialog(DWORD processId) {
    DialogSearch search{processId, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool ShowsText(HWND parent, const std::wstring& text) {
    for (HWND child : Children(parent))
        if (IsWindowVisible(child) && TextOf(child) == text) return true;
    return false;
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

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string Cp1251(const std::wstring& text) {
    std::string out(text.size() * 2, '\0');
    out.resize(static_cast<std::size_t>(WideCharToMultiByte(1251, 0, text.data(),
                                                            static_cast<int>(text.size()), out.data(),
                                                            static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

// Types the path into the open-file dialog's name box and presses "Open".
void ChooseInDialog(DWORD processId, const std::wstring& path) {
    HWND dialog = nullptr;
    Check(WaitFor([&] { return (dialog = FindDialog(processId)) != nullptr; }), "the open-file dialog opens");
    if (!dialog) return;
    HWND nameBox = GetDlgItem(dialog, 0x47C); // cmb13: the file-name combo box of the Explorer-style dialog
    if (!nameBox) nameBox = GetDlgItem(dialog, 0x480); // edt1
    Check(nameBox != nullptr, "the dialog has a file-name box");
    SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    Check(WaitFor([&] { return !IsWindow(dialog); }), "the dialog closes on Open");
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

std::wstring ExeFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

HWND FocusOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndFocus : nullptr;
}

void CheckLayout(HWND main) {
    RECT client{};
    GetClientRect(main, &client);
    Check(client.right == 577 && client.bottom == 209,
          "client area is 577 x 209: " + std::to_string(client.right) + " x " +
              std::to_string(client.bottom));

    // The top row and the first page, which is in front.
    for (const wchar_t* caption :
         {L"Выбрать словарь", L"количество слов в словаре 0", L"http://www.tolvik.ru",
          L"обнаружено обновление", L"пауза в показе милисек ", L"Расположение на экране",
          L"с какого слово начать", L"шрифт цвет", L"стоп", L"В центре", L"в верх", L"в лево", L"Вниз",
          L"в право", L"старт", L"1000"})
        Check(ChildWithText(main, caption) != nullptr, "a control shows \"" + Utf8(caption) + "\"");
    HWND notice = ChildWithText(main, L"обнаружено обновление");
    Check(notice && !IsWindowVisible(notice), "the update notice is hidden at start");
    HWND button = ChildWithText(main, L"Выбрать словарь");
    const RECT place = button ? PlaceIn(button, main) : RECT{};
    Check(place.left == 0 && place.top == 0 && place.right == 113 && place.bottom == 25,
          "\"Выбрать словарь\" stands at 0,0 with size 113 x 25");
    HWND tabs = nullptr;
    for (HWND child : Children(main))
        if (ClassOf(child) == WC_TABCONTROLW) tabs = child;
    Check(tabs && SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0) == 3 &&
              SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == 0,
          "the tab control has three pages, the first in front");
    if (!tabs) return;

    // The other pages, brought to the front with the Right key as a user would.
    const std::vector<std::vector<const wchar_t*>> pages = {
        {L"стирать предыдущие слова", L"размер шрифта", L"200", L"25", L"слово номер"},
        {L"читать слова на английском", L"СТАРТ", L"СТОП", L"2000", L"слова по порядку",
         L"Сколько раз повторять слово"}};
    for (int index = 1; index <= 2; ++index) {
        PostMessageW(tabs, WM_KEYDOWN, VK_RIGHT, 0);
        PostMessageW(tabs, WM_KEYUP, VK_RIGHT, 0);
        Check(WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == index; }),
              "the Right key brings page " + std::to_string(index + 1) + " to the front");
        for (const wchar_t* caption : pages[static_cast<std::size_t>(index - 1)]) {
            Check(WaitFor([&] { return ShowsText(main, caption); }),
                  "page " + std::to_string(index + 1) + " shows \"" + Utf8(caption) + "\"");
        }
    }
    HWND firstPage = ChildWithText(main, L"шрифт цвет");
    Check(firstPage && !IsWindowVisible(firstPage), "the first page's controls are hidden behind the third");

    // Ctrl+Tab, typed on the keyboard: from the last page round to the first, focus on its first field.
    INPUT keys[4] = {};
    const WORD sequence[4][2] = {
        {VK_CONTROL, 0}, {VK_TAB, 0}, {VK_TAB, KEYEVENTF_KEYUP}, {VK_CONTROL, KEYEVENTF_KEYUP}};
    for (int i = 0; i < 4; ++i) {
        keys[i].type = INPUT_KEYBOARD;
        keys[i].ki.wVk = sequence[i][0];
        keys[i].ki.dwFlags = sequence[i][1];
    }
    SetForegroundWindow(main);
    SendInput(4, keys, sizeof(INPUT));
    const bool turned = WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == 0; });
    Check(turned && IsWindowVisible(firstPage), "Ctrl+Tab turns from the last page round to the first");
    const bool focused = WaitFor([&] {
        HWND focus = FocusOf(main);
        return ClassOf(focus) == L"Edit" && TextOf(focus) == L"0";
    });
    Check(focused, "and puts the focus on that page's first field");
}

void Key(HWND window, WPARAM key) {
    PostMessageW(window, WM_KEYDOWN, key, 0);
    PostMessageW(window, WM_KEYUP, key, 0);
}

// The pause field of the first page: the keys it takes and refuses, the Up and Down keys and the
// arrows, each step reading what was typed before it.
void CheckSpinField(HWND main) {
    HWND field = ChildWithText(main, L"1000");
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

// The keyboard as the dialog manager runs it: the focus starts on the first page's first field and
// Escape presses nothing.
void CheckKeyboard(HWND main, DWORD processId) {
    const bool focused = WaitFor([&] {
        HWND focus = FocusOf(main);
        return ClassOf(focus) == L"Edit" && TextOf(focus) == L"0";
    });
    Check(focused, "the focus starts in the start-line field, first in tab order");
    Key(main, VK_ESCAPE);
    Sleep(300);
    Check(IsWindowVisible(main) && !FindDialog(processId), "Escape presses nothing");
}

// From the first page's first field, Tab walks the page's nine other tab stops, then reaches the top
// row's button.
void TabToChooseButton(HWND main) {
    for (int i = 0; i < 10; ++i)
        Key(main, VK_TAB);
    const bool reached = WaitFor([&] { return TextOf(FocusOf(main)) == L"Выбрать словарь"; });
    Check(reached, "ten Tab keys lead to \"Выбрать словарь\": \"" + Utf8(TextOf(FocusOf(main))) + "\"");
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

    std::wstring command = L"\"" + ExeFolder() + L"tolvik.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        Check(false, "tolvik.exe starts");
        return 1;
    }
    HWND main = nullptr;
    Check(WaitFor([&] { return (main = FindWindowW(nullptr, kCaption)) && IsWindowVisible(main); }),
          "the main window \"Толвик ver. 1\" appears");
    if (main) {
        CheckKeyboard(main, process.dwProcessId);
        CheckLayout(main);
        CheckSpinField(main);
        HWND button = ChildWithText(main, L"Выбрать словарь");
        HWND count = ChildWithText(main, L"количество слов в словаре");

        // Enter presses the focused button.
        TabToChooseButton(main);
        Check(FocusOf(main) == button, "\"Выбрать словарь\" has the focus");
        Key(main, VK_RETURN);
        ChooseInDialog(process.dwProcessId, good);
        const bool counted = WaitFor([&] { return TextOf(count) == L"кооличество слов в словаре 3"; });
        Check(counted,
              "a Windows-1251 dictionary of three lines is counted: \"" + Utf8(TextOf(count)) + "\"");

        PostMessageW(button, BM_CLICK, 0, 0);
        ChooseInDialog(process.dwProcessId, bad);
        const Box rejected = ReadAndCloseBox(process.dwProcessId);
        CheckEqual(rejected.text, L"в строке 2 нет знака =", "the message box names the line");
        CheckEqual(rejected.caption, L"tolvik", "the message box's caption is the application title");
        Check(!rejected.icon, "the message box has no icon");
        CheckEqual(TextOf(count), L"кооличество слов в словаре 3", "a rejected file leaves the count");

        PostMessageW(button, BM_CLICK, 0, 0);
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

        PostMessageW(main, WM_CLOSE, 0, 0);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 15000) == WAIT_OBJECT_0;
    Check(ended, "closing the main window ends the program");
    DWORD code = 1;
    if (ended) GetExitCodeProcess(process.hProcess, &code);
    Check(ended && code == 0, "the program ends with code 0");
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    DeleteFileW(good.c_str());
    DeleteFileW(bad.c_str());
    DeleteFileW(unicode.c_str());
    RemoveDirectoryW(folder.c_str());
    std::printf("%d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}

HWND VisibleChildWithText(HWND parent, const std::wstring& text) {
    for (HWND child : Children(parent))
        if (IsWindowVisible(child) && TextOf(child) == text) return child;
    return nullptr;
}

// Brings page index of the main window's tab control to the front with the arrow keys.
void ShowPage(HWND main, int index) {
    HWND tabs = nullptr;
    for (HWND child : Children(main))
        if (ClassOf(child) == WC_TABCONTROLW) tabs = child;
    if (!tabs) return;
    for (int turns = 0; turns < 3 && SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != index; ++turns) {
        const auto current = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
        Key(tabs, current < index ? VK_RIGHT : VK_LEFT);
        WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != current; });
    }
    Check(SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == index,
          "page " + std::to_string(index + 1) + " in front");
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
    std::wstring command = L"\"" + ExeFolder() + L"tolvik.exe\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        Check(false, "tolvik.exe starts");
        return 1;
    }
    HWND main = nullptr;
    Check(WaitFor([&] { return (main = FindWindowW(nullptr, kCaption)) && IsWindowVisible(main); }),
          "the main window appears");
    if (!main) return 1;
    HWND count = ChildWithText(main, L"количество слов в словаре 0");
    PostMessageW(ChildWithText(main, L"Выбрать словарь"), BM_CLICK, 0, 0);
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
