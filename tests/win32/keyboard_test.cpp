// The keyboard on the real Win32 windows, typed through the system's input: a key that stands for a
// command (a digit, a letter, Space, Enter) is offered to the form first from anywhere in it but a
// field; one the form takes does nothing else, one it leaves does what it always did.
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/win32/win32.h"
#include "pump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace platform;
using pump::RunMessagesUntil;

// The key-ups this thread has taken from its queue: a key typed is handled once its key-up is.
int keyUps = 0;
LRESULT CALLBACK CountKeyUps(int code, WPARAM removed, LPARAM message) {
    if (code == HC_ACTION && removed == PM_REMOVE &&
        reinterpret_cast<const MSG*>(message)->message == WM_KEYUP)
        ++keyUps;
    return CallNextHookEx(nullptr, code, removed, message);
}

std::string Shown(const std::u32string& keys) {
    std::string out;
    for (const char32_t key : keys)
        out += key == U' '    ? "Space "
               : key == U'\r' ? "Enter "
                              : std::string(1, static_cast<char>(key)) + " ";
    return out;
}

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        Application.Initialize();
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, CountKeyUps, nullptr, GetCurrentThreadId());
        ASSERT_NE(hook_, nullptr);
        form.SetClientSize(400, 220);
        Place(button, 8, 8, 75, 25, "старт", 0);
        Place(box, 8, 40, 120, 17, "читать", 1);
        Place(field, 8, 64, 60, 21, "7", 2);
        Place(pages, 150, 8, 240, 200, "", 3);
        Place(inner, 8, 8, 75, 25, "СТАРТ", 0);
        sheet.SetCaption("Режим");
        pages.Pages = {&sheet};
        pages.SetActivePage(&sheet);
        button.OnClick = [this] { ++clicks; };
        inner.OnClick = [this] { ++clicks; };
        form.OnShortcut = [this](char32_t key, const TControl* focus) {
            offered += key;
            focusSeen = focus;
            return takes.find(key) != std::u32string::npos;
        };
        form.CreateHandle();
        form.Show();
        ASSERT_TRUE(RunMessagesUntil([this] { return GetForegroundWindow() == Window(form); }));
    }
    void TearDown() override {
        UnhookWindowsHookEx(hook_);
        form.Hide();
        Application.ReleaseSystem();
    }

    static HWND Window(const TControl& control) { return win32::WindowHandle(control); }
    static void Place(TControl& control, int left, int top, int width, int height, std::string caption,
                      int tab) {
        control.SetBounds(left, top, width, height);
        control.SetCaption(std::move(caption));
        control.TabOrder = tab;
    }

    // Focuses the window, types the keys as a chord (modifiers first), and handles messages until
    // the last key is up.
    void Type(HWND focus, const std::vector<WORD>& chord) {
        SetFocus(focus);
        ASSERT_EQ(GetFocus(), focus);
        std::vector<INPUT> keys;
        for (const bool up : {false, true})
            for (std::size_t i = 0; i < chord.size(); ++i) {
                INPUT input{};
                input.type = INPUT_KEYBOARD;
                input.ki.wVk = chord[up ? chord.size() - 1 - i : i];
                input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
                keys.push_back(input);
            }
        const int expected = keyUps + static_cast<int>(chord.size());
        ASSERT_EQ(SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT)), keys.size());
        ASSERT_TRUE(RunMessagesUntil([&] { return keyUps >= expected; })) << "the keys reach the window";
    }

    TForm form{"Keys"};
    TButton button{&form, "Button1"};
    TCheckBox box{&form, "CheckBox1"};
    TSpinEdit field{&form, "SpinEdit1"};
    TPageControl pages{&form, "PageControl1"};
    TTabSheet sheet{&pages, "TabSheet1"};
    TButton inner{&sheet, "Button2"};
    std::u32string takes; // the keys the form takes
    std::u32string offered;
    const TControl* focusSeen = nullptr; // where the form was told the keyboard is
    int clicks = 0;
    HHOOK hook_ = nullptr;
};

// Where the focus is and which keys are typed; what the form is offered and takes, and whether a
// button was pressed after all.
TEST_F(Keyboard, KeysThatStandForCommandsGoToTheFormFirst) {
    struct Case {
        const char* what;
        TControl* focus;
        std::vector<WORD> chord;
        std::u32string takes, offered;
        int clicks;
    };
    const Case cases[] = {
        {"a digit on a button, taken", &button, {'1'}, U"1234", U"1", 0},
        {"a letter on the check box", &box, {'A'}, U"a", U"a", 0},
        {"Space on a button, taken: the button is not pressed", &button, {VK_SPACE}, U" ", U" ", 0},
        {"Space on a button, not taken: pressed as ever", &button, {VK_SPACE}, U"", U" ", 1},
        {"Enter on a button, taken: the button is not pressed", &button, {VK_RETURN}, U"\r", U"\r", 0},
        {"Enter on a button, not taken: pressed as ever", &button, {VK_RETURN}, U"", U"\r", 1},
        {"a digit on the tab strip", &pages, {'4'}, U"4", U"4", 0},
        {"Space on a button inside a page, taken", &inner, {VK_SPACE}, U" ", U" ", 0},
        {"Enter on a button inside a page, not taken", &inner, {VK_RETURN}, U"1", U"\r", 1},
        {"Shift+1 types no digit", &button, {VK_SHIFT, '1'}, U"1!", U"", 0},
        {"Tab moves the focus and is no command", &button, {VK_TAB}, U"\t", U"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        takes = c.takes;
        offered.clear();
        focusSeen = nullptr;
        clicks = 0;
        Type(Window(*c.focus), c.chord);
        EXPECT_EQ(Shown(offered), Shown(c.offered));
        EXPECT_EQ(clicks, c.clicks);
        if (!offered.empty()) {
            EXPECT_EQ(focusSeen, c.focus) << "the form is told where the keyboard is";
        }
    }
}

TEST_F(Keyboard, AFieldTakesItsOwnKeys) {
    takes = U"1 \r";
    SendMessageW(Window(field), EM_SETSEL, 1, 1); // the caret after the "7"
    for (const WORD key : {WORD('1'), WORD(VK_SPACE), WORD(VK_RETURN)})
        Type(Window(field), {key});
    EXPECT_EQ(Shown(offered), "");
    EXPECT_EQ(field.Caption(), "71") << "the digit typed into the field, Space refused";
}

TEST_F(Keyboard, ACheckBoxTicksOnSpaceTheFormLeaves) {
    Type(Window(box), {VK_SPACE});
    EXPECT_EQ(Shown(offered), "Space ");
    EXPECT_TRUE(box.Checked());
    takes = U" ";
    Type(Window(box), {VK_SPACE});
    EXPECT_TRUE(box.Checked()) << "a Space the form took leaves the box";
}

TEST_F(Keyboard, TabStillWalksTheCycle) {
    takes = U"\t";
    Type(Window(button), {VK_TAB});
    EXPECT_EQ(GetFocus(), Window(box));
    Type(Window(box), {VK_SHIFT, VK_TAB});
    EXPECT_EQ(GetFocus(), Window(button));
}

} // namespace
