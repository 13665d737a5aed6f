// The keys the desktop hands to the program, on X11, in-process on a virtual display with a window
// manager (scripts/xsession.sh): a key pressed with xdotool while another client's window has the
// keyboard reaches the program, with Caps Lock or Num Lock on too, once however long it is held, and
// the focus stays where it was; a key another client holds is refused, and one let go is no longer
// taken. Without an X server (Qt's offscreen platform, as a Wayland desktop without X) no key is had.
#include "platform/application.h"
#include "platform/global_key.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace platform;

constexpr int kWait = 15000;
constexpr std::uint16_t kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

template <class Reply> std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply) {
    return {reply, &std::free};
}

// Another X client, with a window of its own that has the keyboard, as the program the user works in.
class OtherClient {
  public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_KEY_PRESS};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 300, 300, 200, 100, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Gives its window the keyboard once the window manager has shown it.
    bool TakeFocus() {
        return QTest::qWaitFor(
            [this] {
                const auto attributes = Owned(xcb_get_window_attributes_reply(
                    connection_, xcb_get_window_attributes(connection_, window_), nullptr));
                if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return false;
                xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, window_, XCB_CURRENT_TIME);
                return Focus() == window_;
            },
            kWait);
    }
    xcb_window_t Window() const { return window_; }
    xcb_window_t Focus() {
        const auto focus =
            Owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return focus ? focus->focus : XCB_NONE;
    }
    // The modifiers that are on now, the locks among them.
    std::uint16_t Modifiers() {
        const auto pointer =
            Owned(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
        return pointer ? pointer->mask & 0xFF : 0;
    }
    // The key that types the character on its first level.
    xcb_keycode_t KeycodeOf(char character) {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const auto map = Owned(xcb_get_keyboard_mapping_reply(
            connection_,
            xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<std::uint8_t>(count)),
            nullptr));
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int key = 0; key < count; ++key)
            if (symbols[key * map->keysyms_per_keycode] == static_cast<xcb_keysym_t>(character))
                return static_cast<xcb_keycode_t>(setup->min_keycode + key);
        return 0;
    }
    // A grab of the key on the root window, as another program takes a key of the desktop's.
    bool Grab(char character, std::uint16_t modifiers) {
        const auto error = Owned(xcb_request_check(
            connection_, xcb_grab_key_checked(connection_, 0, root_, modifiers, KeycodeOf(character),
                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
        return !error;
    }
    void Ungrab(char character) {
        xcb_ungrab_key(connection_, KeycodeOf(character), root_, XCB_MOD_MASK_ANY);
        xcb_flush(connection_);
    }
    // The presses of the key that reached its window since the last time asked.
    int PressesOf(char character) {
        const xcb_keycode_t code = KeycodeOf(character);
        int presses = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7F) == XCB_KEY_PRESS &&
                reinterpret_cast<xcb_key_press_event_t*>(event)->detail == code)
                ++presses;
            std::free(event);
        }
        return presses;
    }

  private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
};

// What xdotool types goes to the X server as the keyboard's own keys do.
void Xdotool(const QStringList& arguments) {
    ASSERT_EQ(QProcess::execute("xdotool", arguments), 0) << "xdotool";
}

class QtGlobalKey : public ::testing::Test {
  protected:
    void SetUp() override {
        Application.Initialize();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(other.TakeFocus()) << "the other client's window has the keyboard";
        for (auto* key : {&one, &two})
            key->OnPress = [this, key] { ++presses[key->Key - U'1']; };
    }

    bool PressedSoon(int index, int count) {
        return QTest::qWaitFor([&] { return presses[index] >= count; }, kWait);
    }

    OtherClient other;
    TGlobalKey one{U'1'};
    TGlobalKey two{U'2'};
    int presses[2] = {0, 0};
};

TEST_F(QtGlobalKey, APressReachesTheProgramAndTheFocusStaysWithTheWindowThatHasIt) {
    ASSERT_TRUE(one.Register());
    EXPECT_TRUE(one.Registered());
    struct Case {
        const char* what;
        QStringList locks; // turned on before the press and off after it
    };
    const std::vector<Case> cases = {
        {"no lock on", {}},
        {"Caps Lock on", {"Caps_Lock"}},
        {"Num Lock on", {"Num_Lock"}},
        {"both on", {"Caps_Lock", "Num_Lock"}},
    };
    int expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& lock : c.locks)
            Xdotool({"key", lock});
        if (!c.locks.empty()) {
            EXPECT_NE(other.Modifiers(), 0) << "a lock is on";
        }
        Xdotool({"key", "ctrl+alt+1"});
        EXPECT_TRUE(PressedSoon(0, ++expected));
        for (const QString& lock : c.locks)
            Xdotool({"key", lock});
        EXPECT_EQ(other.Focus(), other.Window());
    }
    EXPECT_EQ(presses[0], expected);
    EXPECT_EQ(other.PressesOf('1'), 0) << "the key went to the program alone";
}

// The server repeats a key held down; the program is told of the first press only. Key two, pressed
// after it, marks when every event of key one has been handled.
TEST_F(QtGlobalKey, AKeyHeldDownPressesOnce) {
    ASSERT_TRUE(one.Register());
    ASSERT_TRUE(two.Register());
    Xdotool({"keydown", "ctrl+alt+1"});
    QTest::qWait(1500); // past the server's repeat delay, into its repeats
    Xdotool({"keyup", "1"});
    Xdotool({"keyup", "ctrl+alt"});
    Xdotool({"key", "ctrl+alt+2"});
    ASSERT_TRUE(PressedSoon(1, 1));
    EXPECT_EQ(presses[0], 1);
}

TEST_F(QtGlobalKey, AKeyLetGoIsNoLongerTakenAndOthersMayHaveIt) {
    ASSERT_TRUE(one.Register());
    ASSERT_TRUE(two.Register());
    one.Unregister();
    EXPECT_FALSE(one.Registered());
    Xdotool({"key", "ctrl+alt+1"});
    Xdotool({"key", "ctrl+alt+2"});
    ASSERT_TRUE(PressedSoon(1, 1));
    EXPECT_EQ(presses[0], 0);
    EXPECT_TRUE(other.Grab('1', kCtrlAlt)) << "the program let go of it";
    EXPECT_TRUE(other.Grab('1', kCtrlAlt | XCB_MOD_MASK_LOCK));
    other.Ungrab('1');
}

// Another client holds Ctrl+Alt+3 (without the locks): the program is refused it and keeps none of
// the forms it did get; once the other lets go, the program has it.
TEST_F(QtGlobalKey, AKeyAnotherClientHoldsIsRefused) {
    ASSERT_TRUE(other.Grab('3', kCtrlAlt));
    TGlobalKey three{U'3'};
    EXPECT_FALSE(three.Register());
    EXPECT_FALSE(three.Registered());
    EXPECT_TRUE(other.Grab('3', kCtrlAlt | XCB_MOD_MASK_LOCK)) << "the program let go of what it had got";
    other.Ungrab('3');
    EXPECT_TRUE(three.Register());

    TGlobalKey again{U'3'};
    EXPECT_FALSE(again.Register()) << "one key of the program holds it already";
}

// Run with QT_QPA_PLATFORM=offscreen and no display.
TEST(QtGlobalKeyWithoutX, NoKeyIsHad) {
    Application.Initialize();
    TGlobalKey key{U'1'};
    EXPECT_FALSE(key.Register());
    EXPECT_FALSE(key.Registered());
}

} // namespace
