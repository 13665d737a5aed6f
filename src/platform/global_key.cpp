/*
 * Holds a desktop-wide key through the native front end, with registered_ deciding which calls and
 * presses get through.
 */
#include "platform/global_key.h"

#include "platform/application.h"
#include "platform/native.h"

namespace platform {

// The headless front end keeps the key's address, so it must be given back here.
TGlobalKey::~TGlobalKey() { Unregister(); }

bool TGlobalKey::Register() {
    if (!registered_) registered_ = native::RegisterGlobalKey(*this);
    return registered_;
}

void TGlobalKey::Unregister() {
    if (registered_) native::UnregisterGlobalKey(*this);
    registered_ = false;
}

void TGlobalKey::Press() {
    if (registered_ && OnPress) Application.Dispatch(OnPress);
}

} // namespace platform
