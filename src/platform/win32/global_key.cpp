// Keys the whole desktop hands to the program, on Windows: RegisterHotKey for a message-only window of
// the program's own, whose WM_HOTKEY presses the key. That window is never shown and takes no focus.
#include "platform/global_key.h"
#include "platform/native.h"
#include "platform/win32/win32.h"
#include "platform/win32/window_classes.h"

#include <map>

namespace platform::win32 {
namespace {

constexpr wchar_t kKeysClass[] = L"TolvikDesktopKeys";
// MOD_NOREPEAT: a key held down presses once. Windows 7 brought it; older systems refuse it.
constexpr UINT kNoRepeat = 0x4000;

// The registered keys by their hot-key ids, which are their characters (within the ids a program may
// use, below 0xC000).
class KeyWindow {
  public:
    KeyWindow(const KeyWindow&) = delete;
    KeyWindow& operator=(const KeyWindow&) = delete;
    static KeyWindow& Get() {
        static KeyWindow instance;
        return instance;
    }
    HWND window() const { return window_.handle(); }
    std::map<int, TGlobalKey*> registered;

  private:
    KeyWindow() = default;

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_HOTKEY) return DefWindowProcW(window, message, wParam, lParam);
        return Guarded([&]() -> LRESULT {
            // A press queued before its key was unregistered finds nothing and is dropped.
            const auto& keys = Get().registered;
            if (const auto it = keys.find(static_cast<int>(wParam)); it != keys.end()) it->second->Press();
            return 0;
        });
    }

    MessageWindow window_{kKeysClass, Proc};
};

bool DigitOrCapital(char32_t key) { return (key >= U'0' && key <= U'9') || (key >= U'A' && key <= U'Z'); }

} // namespace
} // namespace platform::win32

namespace platform::native {

using namespace win32;

// A digit's and a capital letter's virtual-key codes are their characters. The system refuses a key
// that any window holds already, this program's own included.
bool RegisterGlobalKey(TGlobalKey& key) {
    if (!DigitOrCapital(key.Key)) return false;
    KeyWindow& keys = KeyWindow::Get();
    const int id = static_cast<int>(key.Key);
    const auto code = static_cast<UINT>(key.Key);
    if (!keys.window() || keys.registered.contains(id)) return false;
    if (!RegisterHotKey(keys.window(), id, MOD_CONTROL | MOD_ALT | kNoRepeat, code) &&
        !RegisterHotKey(keys.window(), id, MOD_CONTROL | MOD_ALT, code))
        return false;
    keys.registered[id] = &key;
    key.Handle = id;
    return true;
}

void UnregisterGlobalKey(TGlobalKey& key) {
    KeyWindow& keys = KeyWindow::Get();
    const auto it = keys.registered.find(static_cast<int>(key.Handle));
    if (it == keys.registered.end() || it->second != &key) return;
    UnregisterHotKey(keys.window(), it->first);
    keys.registered.erase(it);
    key.Handle = 0;
}

} // namespace platform::native
