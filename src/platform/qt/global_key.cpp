// Keys the whole desktop hands to the program, on X11: a passive grab of the key with Ctrl and Alt on
// the root window, made through the connection Qt already has and seen among its events before Qt
// handles them. The grab takes no focus: the window that has the keyboard keeps it. A desktop without
// an X server (Wayland alone) has no such keys to give.
#include "platform/global_key.h"
#include "platform/native.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace platform::qt {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply> using Owned = std::unique_ptr<Reply, FreeReply>;

constexpr xcb_keysym_t kNumLock = 0xFF7F;
constexpr std::uint16_t kCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// The symbol of the key's first level: a digit, or a letter's small form.
std::optional<xcb_keysym_t> SymbolOf(char32_t key) {
    if (key >= U'0' && key <= U'9') return key;
    if (key >= U'A' && key <= U'Z') return key - U'A' + U'a';
    return std::nullopt;
}

// The key that bears the symbol on the keyboard as the server maps it now, or 0. A symbol on a key's
// first level wins over one on a further level or group: that is the key a user presses for it.
xcb_keycode_t KeycodeOf(xcb_connection_t* connection, xcb_keysym_t symbol) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const Owned<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<std::uint8_t>(count)), nullptr));
    if (!map) return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map.get());
    const int perKey = map->keysyms_per_keycode;
    for (int level = 0; level < perKey; ++level)
        for (int key = 0; key < count; ++key)
            if (symbols[key * perKey + level] == symbol)
                return static_cast<xcb_keycode_t>(setup->min_keycode + key);
    return 0;
}

// The modifier that Num Lock sets on this server (Mod2 on most), or none.
std::uint16_t NumLockMask(xcb_connection_t* connection) {
    const xcb_keycode_t numLock = KeycodeOf(connection, kNumLock);
    if (!numLock) return 0;
    const Owned<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!map) return 0;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int i = 0; i < perModifier; ++i)
            if (keys[modifier * perModifier + i] == numLock)
                return static_cast<std::uint16_t>(1u << modifier);
    return 0;
}

// Ctrl+Alt, and the same with Caps Lock or Num Lock on: a grab matches its modifiers exactly, and a
// lock that is on would otherwise let the key through to the window in front.
std::vector<std::uint16_t> ModifierSets(std::uint16_t numLock) {
    std::vector<std::uint16_t> sets = {kCtrlAlt, kCtrlAlt | XCB_MOD_MASK_LOCK};
    if (numLock) {
        sets.push_back(kCtrlAlt | numLock);
        sets.push_back(kCtrlAlt | numLock | XCB_MOD_MASK_LOCK);
    }
    return sets;
}

class DesktopKeys : public QAbstractNativeEventFilter {
  public:
    // Null on a window system without X.
    static DesktopKeys* Get() {
        static DesktopKeys* keys = nullptr;
        if (keys) return keys;
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection()) return nullptr;
        keys = new DesktopKeys(x11->connection());
        qGuiApp->installNativeEventFilter(keys);
        return keys;
    }

    // False when another client holds the key in any of its modifier sets (the server answers
    // BadAccess), or when this program already has it for another key object.
    bool Grab(TGlobalKey& key) {
        const std::optional<xcb_keysym_t> symbol = SymbolOf(key.Key);
        const xcb_keycode_t code = symbol ? KeycodeOf(connection_, *symbol) : 0;
        if (!code || Find(code)) return false;
        Grabbed grab{&key, code, ModifierSets(NumLockMask(connection_))};
        std::vector<xcb_void_cookie_t> asked;
        for (const std::uint16_t modifiers : grab.modifiers)
            asked.push_back(xcb_grab_key_checked(connection_, 0, root_, modifiers, code, XCB_GRAB_MODE_ASYNC,
                                                 XCB_GRAB_MODE_ASYNC));
        bool refused = false;
        for (const xcb_void_cookie_t cookie : asked)
            if (const Owned<xcb_generic_error_t> error(xcb_request_check(connection_, cookie)); error)
                refused = true;
        if (refused) {
            Ungrab(grab);
            return false;
        }
        grabbed_.push_back(std::move(grab));
        return true;
    }

    void Release(const TGlobalKey& key) {
        const auto it = std::find_if(grabbed_.begin(), grabbed_.end(),
                                     [&key](const Grabbed& grab) { return grab.key == &key; });
        if (it == grabbed_.end()) return;
        Ungrab(*it);
        grabbed_.erase(it);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const std::uint8_t kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
        const auto& event = *static_cast<const xcb_key_press_event_t*>(message);
        Grabbed* grab = event.event == root_ ? Find(event.detail) : nullptr;
        if (!grab) return false;
        if (kind == XCB_KEY_RELEASE) {
            grab->held = false;
            grab->releasedAt = event.time;
        } else {
            // A key held down repeats: as presses while it is held where the server tells repeats
            // apart, else as a release and a press at the same moment. Only the first press counts.
            const bool repeat = grab->held || event.time == grab->releasedAt;
            grab->held = true;
            if (!repeat) Deliver(event.detail);
        }
        return true;
    }

  private:
    struct Grabbed {
        TGlobalKey* key;
        xcb_keycode_t code;
        std::vector<std::uint16_t> modifiers;
        bool held = false;
        xcb_timestamp_t releasedAt = 0;
    };

    explicit DesktopKeys(xcb_connection_t* connection)
        : connection_(connection), root_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {}

    Grabbed* Find(xcb_keycode_t code) {
        const auto it = std::find_if(grabbed_.begin(), grabbed_.end(),
                                     [code](const Grabbed& grab) { return grab.code == code; });
        return it == grabbed_.end() ? nullptr : &*it;
    }

    // Only this client's own grabs go; one that another client holds stays as it is.
    void Ungrab(const Grabbed& grab) {
        for (const std::uint16_t modifiers : grab.modifiers)
            xcb_ungrab_key(connection_, grab.code, root_, modifiers);
        xcb_flush(connection_);
    }

    // After the event has been handled, from the message loop, and only to a key still registered:
    // the handler may open a box, which would nest a loop inside Qt's reading of the X events.
    void Deliver(xcb_keycode_t code) {
        QMetaObject::invokeMethod(
            qGuiApp,
            [this, code] {
                if (Grabbed* grab = Find(code)) grab->key->Press();
            },
            Qt::QueuedConnection);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::vector<Grabbed> grabbed_;
};

} // namespace
} // namespace platform::qt

namespace platform::native {

bool RegisterGlobalKey(TGlobalKey& key) {
    qt::DesktopKeys* keys = qt::DesktopKeys::Get();
    return keys && keys->Grab(key);
}

void UnregisterGlobalKey(TGlobalKey& key) {
    if (qt::DesktopKeys* keys = qt::DesktopKeys::Get()) keys->Release(key);
}

} // namespace platform::native
