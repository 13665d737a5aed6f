#pragma once
// A key that the whole desktop hands to the program, whichever window has the keyboard: the program
// never takes the focus to get it.
#include "platform/controls.h"

#include <cstdint>

namespace platform {

class TGlobalKey {
  public:
    // A key with Ctrl and Alt held: `key` is a digit or a capital Latin letter.
    explicit TGlobalKey(char32_t key) : Key(key) {}
    TGlobalKey(const TGlobalKey&) = delete;
    TGlobalKey& operator=(const TGlobalKey&) = delete;
    ~TGlobalKey();

    const char32_t Key;
    // Asks the window system for the key; false when another program holds it or the window system
    // lets no program have such keys (a Wayland desktop without X). Asking again changes nothing.
    bool Register();
    void Unregister();
    bool Registered() const { return registered_; }
    TNotifyEvent OnPress;

    void Press();             // front end event
    std::intptr_t Handle = 0; // the front end's own

  private:
    bool registered_ = false;
};

} // namespace platform
