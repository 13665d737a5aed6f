#include "platform/application.h"

#include "platform/dialogs.h"
#include "platform/native.h"
#include "rtl/errors.h"

namespace platform {

TApplication Application;

void TApplication::Initialize() { native::Initialize(); }
void TApplication::ReleaseSystem() { native::ReleaseSystem(); }

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    TForm* created = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_) mainForm_ = created;
    terminated_ = false;
    created->DoCreate();
    created->CreateHandle();
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    if (!terminated_) native::RunLoop();
}

void TApplication::ProcessMessages() { native::ProcessMessages(); }

void TApplication::Terminate() {
    if (terminated_) return;
    terminated_ = true;
    native::Terminate();
}

void TApplication::DestroyForms() {
    while (!forms_.empty())
        forms_.pop_back();
    mainForm_ = nullptr;
    terminated_ = false;
}

std::string TApplication::ExeName() const { return native::ExeName(); }

std::string TApplication::Title() const { return rtl::ApplicationTitle(ExeName()); }

void TApplication::Dispatch(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(rtl::Exception("Unknown error"));
    }
}

void TApplication::ShowException(const std::exception& error) noexcept {
    // A failure raised while the error box is open (a timer ticking under it) is dropped: each box
    // nests the message loop deeper, and a stream of them would pile up until the stack gives out.
    static bool boxOpen = false;
    if (boxOpen) return;
    boxOpen = true;
    try {
        ShowErrorBox(error.what());
    } catch (...) {
        // Nothing is left to tell the user with when the box itself fails.
    }
    boxOpen = false;
}

} // namespace platform
