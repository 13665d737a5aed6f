// The list box, the save-file dialog, a form's own picture and the keys the desktop hands to the
// program, on the real Win32 windows: items and choices by the system's keyboard and mouse, the label
// a screen reader names the list by, the keys an open list keeps from the window; the dialog's cancel,
// choice and overwrite question with timers ticking under it; what OnPaint draws, there again after
// the window was erased, asked for again and resized; Ctrl+Alt+digit pressed while another window is
// in front, and a key another window holds refused.
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/global_key.h"
#include "platform/timer.h"
#include "platform/win32/win32.h"
#include "pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform;
using pump::RunMessagesFor;
using pump::RunMessagesUntil;

HWND Window(const TControl& control) { return win32::WindowHandle(control); }

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The input ends with a key that nothing here uses, F24; once the thread has taken F24's release
// from its queue, it has taken all of the input before it, whatever the machine's load. The
// thread's messages are watched as it takes them: its key state cannot tell, as the system may
// set it afresh from the desktop's when a window of the thread is activated.
constexpr WORD kLastKey = VK_F24;
int lastKeyReleases = 0;

LRESULT CALLBACK WatchTakenMessages(int code, WPARAM removed, LPARAM message) {
    if (code == HC_ACTION && removed == PM_REMOVE) {
        const MSG& msg = *reinterpret_cast<const MSG*>(message);
        if ((msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) && msg.wParam == kLastKey)
            ++lastKeyReleases;
    }
    return CallNextHookEx(nullptr, code, removed, message);
}

// Sends the input and handles messages until the thread has taken it.
void SendAndWait(std::vector<INPUT> inputs) {
    for (const DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = kLastKey;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    }
    const HHOOK watch = SetWindowsHookExW(WH_GETMESSAGE, WatchTakenMessages, nullptr, GetCurrentThreadId());
    ASSERT_NE(watch, nullptr);
    const int before = lastKeyReleases;
    EXPECT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
    EXPECT_TRUE(RunMessagesUntil([&] { return lastKeyReleases > before; }))
        << "the thread has not taken the input from its queue";
    UnhookWindowsHookEx(watch);
    RunMessagesFor(20); // what the handlers of the input posted
}

// Types the keys through the system's input as a chord (modifiers first), then handles messages
// until the thread has taken them all.
void Type(const std::vector<WORD>& chord, DWORD flags = 0) {
    std::vector<INPUT> keys;
    for (const bool up : {false, true})
        for (std::size_t i = 0; i < chord.size(); ++i) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            const WORD key = chord[up ? chord.size() - 1 - i : i];
            if (flags & KEYEVENTF_UNICODE)
                input.ki.wScan = key;
            else
                input.ki.wVk = key;
            input.ki.dwFlags = flags | (up ? KEYEVENTF_KEYUP : 0);
            keys.push_back(input);
        }
    SendAndWait(keys);
}

// Clicks the left button at a point of the screen through the system's input, and handles messages
// until the thread has taken the click.
void ClickAt(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    std::vector<INPUT> clicks(2);
    for (INPUT& click : clicks)
        click.type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendAndWait(clicks);
}

POINT MiddleOf(HWND window, RECT place) {
    POINT middle{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    ClientToScreen(window, &middle);
    return middle;
}

class Win32Window : public ::testing::Test {
  protected:
    void SetUp() override { Application.Initialize(); }
    void TearDown() override { Application.ReleaseSystem(); }

    static void ShowInFront(TForm& form) {
        form.CreateHandle();
        form.Show();
        ASSERT_TRUE(RunMessagesUntil([&] { return GetForegroundWindow() == Window(form); })) << "in front";
    }
};

// ---- The list box

class Win32ListBox : public Win32Window {
  protected:
    void SetUp() override {
        Win32Window::SetUp();
        form.SetClientSize(300, 200);
        heading.SetBounds(8, 8, 100, 13);
        heading.SetCaption("&спрашивать  ");
        heading.FocusControl = &box;
        box.SetBounds(8, 24, 160, 21);
        box.TabOrder = 0;
        box.SetItems({"слово → перевод", "перевод → слово", "в обе стороны"});
        box.SetItemIndex(0);
        box.OnChange = [this] { chosen.push_back(box.ItemIndex()); };
        button.SetBounds(180, 24, 75, 25);
        button.SetCaption("старт");
        button.TabOrder = 1;
        button.OnClick = [this] { ++clicks; };
        form.OnShortcut = [this](char32_t key, const TControl* focus) {
            offered += key;
            offeredFocus = focus;
            return false;
        };
        ASSERT_NO_FATAL_FAILURE(ShowInFront(form));
        SetFocus(Window(box));
        ASSERT_EQ(GetFocus(), Window(box));
        // The pointer stays where an earlier test, in this process or another, left it: over the
        // place of an item, it would pick that item as the list opens beneath it. It is put in a
        // corner of the screen away from the window.
        const POINT corner{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1};
        RECT place{};
        GetWindowRect(Window(form), &place);
        ASSERT_FALSE(PtInRect(&place, corner)) << "the window reaches the corner";
        SetCursorPos(corner.x, corner.y);
        ASSERT_TRUE(RunMessagesUntil([&] {
            POINT now{};
            return GetCursorPos(&now) && now.x == corner.x && now.y == corner.y;
        })) << "the pointer goes to the corner";
    }
    void TearDown() override {
        form.Hide();
        Win32Window::TearDown();
    }

    LRESULT Ask(UINT message, WPARAM wParam = 0) { return SendMessageW(Window(box), message, wParam, 0); }
    bool ListOpen() { return Ask(CB_GETDROPPEDSTATE) != 0; }

    TForm form{"Lists"};
    TLabel heading{&form, "Label1"};
    TComboBox box{&form, "ComboBox1"};
    TButton button{&form, "Button1"};
    std::vector<int> chosen; // ItemIndex at each OnChange
    std::u32string offered;
    const TControl* offeredFocus = nullptr;
    int clicks = 0;
};

TEST_F(Win32ListBox, ShowsTheItemsAndChoiceThatTheProgramSetsWithoutTakingThemForTheUsers) {
    EXPECT_EQ(ClassOf(Window(box)), L"ComboBox");
    EXPECT_EQ(GetWindowLongPtrW(Window(box), GWL_STYLE) & 3, CBS_DROPDOWNLIST) << "no typing into it";
    ASSERT_EQ(Ask(CB_GETCOUNT), 3);
    EXPECT_EQ(Ask(CB_GETCURSEL), 0);
    RECT closed{};
    GetWindowRect(Window(box), &closed);
    EXPECT_EQ(closed.bottom - closed.top, 21) << "the closed box is as high as the control";

    box.SetItemIndex(2);
    EXPECT_EQ(Ask(CB_GETCURSEL), 2);
    box.SetItems({"по словарю", "по памяти"}); // the chosen item is gone: none is chosen
    EXPECT_EQ(Ask(CB_GETCOUNT), 2);
    EXPECT_EQ(Ask(CB_GETCURSEL), CB_ERR);
    box.SetItemIndex(1);
    EXPECT_EQ(TextOf(Window(box)), L"по памяти");
    EXPECT_TRUE(chosen.empty()) << "the program's own changes are no choice of the user's";
}

TEST_F(Win32ListBox, TheUserChoosesWithTheKeysAndTheMouse) {
    struct Step {
        const char* what;
        std::vector<WORD> keys;
        DWORD flags;
        int index;
    };
    const std::vector<Step> steps = {
        {"Down", {VK_DOWN}, 0, 1},
        {"Down again", {VK_DOWN}, 0, 2},
        {"Up", {VK_UP}, 0, 1},
        {"a letter: the item it begins", {L'с'}, KEYEVENTF_UNICODE, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        chosen.clear();
        Type(step.keys, step.flags);
        EXPECT_EQ(box.ItemIndex(), step.index);
        EXPECT_EQ(chosen, std::vector<int>{step.index});
    }

    // The mouse: a click opens the list, a click on an item chooses it.
    chosen.clear();
    RECT closed{};
    GetClientRect(Window(box), &closed);
    ClickAt(MiddleOf(Window(box), closed));
    ASSERT_TRUE(RunMessagesUntil([this] { return ListOpen(); })) << "a click opens the list";
    COMBOBOXINFO parts{};
    parts.cbSize = sizeof parts;
    ASSERT_TRUE(GetComboBoxInfo(Window(box), &parts));
    RECT item{};
    ASSERT_NE(SendMessageW(parts.hwndList, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item)), LB_ERR);
    ClickAt(MiddleOf(parts.hwndList, item));
    EXPECT_TRUE(RunMessagesUntil([this] { return !ListOpen(); }));
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_EQ(chosen.back(), 2);
}

// Closed, a list is no field: a key that types a character is offered to the window first, with the
// list as the control that has the keyboard. Open, the list takes every key: Enter chooses there and
// presses no button.
TEST_F(Win32ListBox, AnOpenListKeepsItsKeysFromTheWindow) {
    Type({'7'});
    EXPECT_EQ(offered, U"7");
    EXPECT_EQ(offeredFocus, &box);

    offered.clear();
    Type({VK_F4});
    ASSERT_TRUE(RunMessagesUntil([this] { return ListOpen(); })) << "F4 opens the list";
    Type({VK_DOWN});
    Type({'7'});
    Type({VK_RETURN});
    EXPECT_TRUE(RunMessagesUntil([this] { return !ListOpen(); }));
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(offered, U"") << "no key of the open list's was offered";
}

// The system names a list by the label just before it in the window order, which the Tab key's
// order is not bound to.
TEST_F(Win32ListBox, AScreenReaderNamesItByItsHeading) {
    EXPECT_EQ(GetWindow(Window(box), GW_HWNDPREV), Window(heading));
    EXPECT_NE(GetWindowLongPtrW(Window(box), GWL_STYLE) & WS_TABSTOP, 0);
}

// ---- The save-file dialog

// Acts once on the next visible dialog of this thread that `matches`, from inside the loop that
// shows it, then stops looking. A timer of the thread's own, as a dialog's modal loop handles it.
std::function<bool(HWND)> dialogMatches;
std::function<void(HWND)> dialogAct;
UINT_PTR dialogTimer = 0;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && ClassOf(window) == L"#32770" && dialogMatches(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

void CALLBACK LookForDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
    if (!found) return;
    KillTimer(nullptr, dialogTimer);
    dialogTimer = 0;
    // The act may look for the next dialog, which replaces the one looked for now.
    const std::function<void(HWND)> act = std::move(dialogAct);
    act(found);
}

void OnNextDialog(std::function<bool(HWND)> matches, std::function<void(HWND)> act) {
    dialogMatches = std::move(matches);
    dialogAct = std::move(act);
    dialogTimer = SetTimer(nullptr, 0, 50, LookForDialog);
}

// The file dialog has a name box; the question it asks has none.
HWND NameBox(HWND dialog) {
    HWND box = GetDlgItem(dialog, 0x47C);         // cmb13, the Explorer-style dialog's name box
    return box ? box : GetDlgItem(dialog, 0x480); // edt1
}
bool IsFileDialog(HWND dialog) { return NameBox(dialog) != nullptr; }
bool IsQuestion(HWND dialog) { return NameBox(dialog) == nullptr; }

void Press(HWND dialog, int id) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Types a name into the dialog's name box and presses "Save".
void SaveAs(HWND dialog, const std::wstring& name) {
    SendMessageW(NameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
    Press(dialog, IDOK);
}

class Win32SaveDialog : public Win32Window {
  protected:
    void SetUp() override {
        Win32Window::SetUp();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"tolvik-save-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder.c_str(), nullptr);
        dialog.Title = "экспорт истории";
        dialog.InitialDir = win32::Narrow(folder);
        dialog.FileName = "reviews.csv";
    }
    void TearDown() override {
        for (const wchar_t* name : {L"\\reviews.csv", L"\\история.csv"})
            DeleteFileW((folder + name).c_str());
        RemoveDirectoryW(folder.c_str());
        if (dialogTimer) KillTimer(nullptr, dialogTimer);
        Win32Window::TearDown();
    }

    std::string PathOf(const std::wstring& name) const { return win32::Narrow(folder + L"\\" + name); }

    std::wstring folder;
    TSaveDialog dialog;
};

TEST_F(Win32SaveDialog, OpensWithItsTitleAndNameAndCancelChangesNothing) {
    bool seen = false;
    OnNextDialog(IsFileDialog, [&](HWND box) {
        seen = true;
        EXPECT_EQ(TextOf(box), L"экспорт истории");
        EXPECT_EQ(TextOf(NameBox(box)), L"reviews.csv");
        Press(box, IDCANCEL);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(seen);
    EXPECT_EQ(dialog.FileName, "reviews.csv");
}

TEST_F(Win32SaveDialog, ANewNameIsTakenAsAFullPathInTheFolderWhileTimersTick) {
    TTimer timer{"Timer1"};
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(20);
    OnNextDialog(IsFileDialog, [&](HWND box) {
        const int before = ticks;
        EXPECT_TRUE(RunMessagesUntil([&] { return ticks >= before + 3; })) << "ticks under the dialog";
        SaveAs(box, L"история.csv");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, PathOf(L"история.csv"));
}

// A name that is there is asked about: "no" leaves the dialog open for another name, "yes" takes it.
TEST_F(Win32SaveDialog, AFileThatIsThereIsReplacedOnlyOnceTheUserSaysSo) {
    const HANDLE file = CreateFileW((folder + L"\\reviews.csv").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    int questions = 0;
    bool openAfterNo = false;
    HWND fileDialog = nullptr;
    std::function<void()> askTwice = [&] {
        OnNextDialog(IsQuestion, [&](HWND question) {
            ++questions;
            if (questions == 1) {
                Press(question, IDNO);
                OnNextDialog(IsFileDialog, [&](HWND box) {
                    openAfterNo = box == fileDialog;
                    askTwice();
                    SaveAs(box, L"reviews.csv");
                });
            } else {
                Press(question, IDYES);
            }
        });
    };
    OnNextDialog(IsFileDialog, [&](HWND box) {
        fileDialog = box;
        askTwice();
        SaveAs(box, L"reviews.csv");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, PathOf(L"reviews.csv"));
    EXPECT_EQ(questions, 2);
    EXPECT_TRUE(openAfterNo) << "the same dialog still open after \"no\"";
}

// A symbolic link at the name is asked about as a file is, whether it points to another file or
// nowhere: the system's question looks at the name itself.
TEST_F(Win32SaveDialog, ALinkAtTheNameIsAskedAboutAsAFileIs) {
    const std::wstring other = folder + L"\\other.csv";
    const HANDLE file =
        CreateFileW(other.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    const struct {
        const char* kind;
        const wchar_t* name;
        std::wstring target;
    } cases[] = {
        {"a link to another file", L"planted.csv", other},
        {"a link that points nowhere", L"dangling.csv", folder + L"\\gone.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::wstring link = folder + L"\\" + c.name;
        // Found at run time, as the program builds for systems older than links; unprivileged where
        // the system allows it (developer mode). Without them there is nothing to ask about.
        using CreateLink = BOOLEAN(WINAPI*)(const wchar_t*, const wchar_t*, DWORD);
        const auto createLink = reinterpret_cast<CreateLink>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
        // Wine says yes and makes none.
        WIN32_FIND_DATAW found{};
        HANDLE search = INVALID_HANDLE_VALUE;
        if (createLink && createLink(link.c_str(), c.target.c_str(), 0x2 /* ALLOW_UNPRIVILEGED_CREATE */))
            search = FindFirstFileW(link.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) {
            DeleteFileW(other.c_str());
            GTEST_SKIP() << "no symbolic links here";
        }
        FindClose(search);
        dialog.FileName = "reviews.csv";
        int questions = 0;
        OnNextDialog(IsFileDialog, [&](HWND box) {
            OnNextDialog(IsQuestion, [&](HWND question) {
                ++questions;
                Press(question, IDYES);
            });
            SaveAs(box, c.name);
        });
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName, PathOf(c.name));
        EXPECT_EQ(questions, 1);
        if (dialogTimer) KillTimer(nullptr, dialogTimer);
        dialogTimer = 0;
        DeleteFileW(link.c_str());
    }
    DeleteFileW(other.c_str());
}

// ---- A form's own picture

class Win32FormPicture : public Win32Window {
  protected:
    void SetUp() override {
        Win32Window::SetUp();
        form.SetClientSize(200, 120);
        form.Color = clSilver;
        // A bar in the top left corner, one at the right edge.
        form.OnPaint = [this] {
            ++paints;
            TCanvas canvas(form);
            canvas.FillRect(10, 10, 40, 30, barColor);
            canvas.FillRect(form.ClientWidth() - 30, 10, 20, 20, clRed);
        };
        ASSERT_NO_FATAL_FAILURE(ShowInFront(form));
    }
    void TearDown() override {
        form.Hide();
        Win32Window::TearDown();
    }

    COLORREF PixelAt(int x, int y) {
        const HDC dc = GetDC(Window(form));
        const COLORREF pixel = GetPixel(dc, x, y);
        ReleaseDC(Window(form), dc);
        return pixel;
    }
    bool ShowsSoon(int x, int y, COLORREF color) {
        return RunMessagesUntil([&] { return PixelAt(x, y) == color; });
    }

    TForm form{"Picture"};
    int paints = 0;
    TColor barColor = clRed;
};

TEST_F(Win32FormPicture, WhatOnPaintDrawsStaysThroughErasingAskingAndResizing) {
    constexpr COLORREF red = RGB(255, 0, 0), silver = RGB(192, 192, 192), lime = RGB(0, 255, 0);
    ASSERT_TRUE(ShowsSoon(20, 20, red)) << "the first picture";
    EXPECT_TRUE(ShowsSoon(100, 100, silver)) << "the form's colour around it";

    // The system erases the window and asks for it whole, as when it is uncovered.
    const int before = paints;
    RedrawWindow(Window(form), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    EXPECT_TRUE(RunMessagesUntil([&] { return paints > before; })) << "a paint is delivered";
    EXPECT_TRUE(ShowsSoon(20, 20, red)) << "drawn again over the erased background";

    // Asked for again by the program: the new picture replaces the old.
    barColor = clLime;
    form.Invalidate();
    EXPECT_TRUE(ShowsSoon(20, 20, lime));

    // Resized: the bar at the right edge follows it, and the old place shows the form's colour.
    form.SetClientSize(300, 120);
    EXPECT_TRUE(ShowsSoon(285, 15, red)) << "at the new right edge";
    EXPECT_TRUE(ShowsSoon(185, 15, silver)) << "not where the edge was";
}

// ---- The keys the desktop hands to the program

// A window of another kind in front, with the keyboard, as the program the user works in.
class Win32GlobalKey : public Win32Window {
  protected:
    void SetUp() override {
        Win32Window::SetUp();
        other = CreateWindowExW(0, L"EDIT", L"другое окно", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 300, 200,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(other, nullptr);
        SetForegroundWindow(other);
        ASSERT_TRUE(RunMessagesUntil([this] { return GetForegroundWindow() == other; }));
        for (auto* key : {&one, &two})
            key->OnPress = [this, key] { ++presses[key->Key - U'1']; };
    }
    void TearDown() override {
        one.Unregister();
        two.Unregister();
        DestroyWindow(other);
        Win32Window::TearDown();
    }

    HWND other = nullptr;
    TGlobalKey one{U'1'};
    TGlobalKey two{U'2'};
    int presses[2] = {0, 0};
};

TEST_F(Win32GlobalKey, APressReachesTheProgramAndTheFocusStaysWithTheWindowThatHasIt) {
    ASSERT_TRUE(one.Register());
    EXPECT_TRUE(one.Registered());
    Type({VK_CONTROL, VK_MENU, '1'});
    EXPECT_TRUE(RunMessagesUntil([this] { return presses[0] == 1; }));
    Type({VK_CONTROL, VK_MENU, '2'}); // not registered: nothing
    RunMessagesFor(100);
    EXPECT_EQ(presses[0], 1);
    EXPECT_EQ(presses[1], 0);
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(GetFocus(), other);
}

TEST_F(Win32GlobalKey, AKeyLetGoIsNoLongerTakenAndOthersMayHaveIt) {
    ASSERT_TRUE(one.Register());
    ASSERT_TRUE(two.Register());
    one.Unregister();
    EXPECT_FALSE(one.Registered());
    Type({VK_CONTROL, VK_MENU, '1'});
    Type({VK_CONTROL, VK_MENU, '2'});
    ASSERT_TRUE(RunMessagesUntil([this] { return presses[1] == 1; }));
    EXPECT_EQ(presses[0], 0);
    EXPECT_TRUE(RegisterHotKey(other, 1, MOD_CONTROL | MOD_ALT, '1')) << "the program let go of it";
    UnregisterHotKey(other, 1);
}

// Another window holds Ctrl+Alt+3: the program is refused it; once the other lets go, it has it.
TEST_F(Win32GlobalKey, AKeyAnotherWindowHoldsIsRefused) {
    ASSERT_TRUE(RegisterHotKey(other, 3, MOD_CONTROL | MOD_ALT, '3'));
    TGlobalKey three{U'3'};
    EXPECT_FALSE(three.Register());
    EXPECT_FALSE(three.Registered());
    UnregisterHotKey(other, 3);
    EXPECT_TRUE(three.Register());

    TGlobalKey again{U'3'};
    EXPECT_FALSE(again.Register()) << "one key of the program holds it already";
    three.Unregister();
}

} // namespace
