// Spin fields: an EDIT that takes its own keys, with an up-down control beside it whose arrows only
// say which way; the field has no bounds, and the portable control does the stepping.
#include "platform/application.h"
#include "platform/native.h"
#include "platform/win32/peer.h"
#include "platform/win32/window_classes.h"

#include <algorithm>

namespace platform::win32 {
namespace {

constexpr int kArrowsWidth = 16; // the up-down arrows at the right end of a spin field (the control
                                 // keeps its default width of 16 whatever it is given)

class FieldPeer : public Peer {
  public:
    explicit FieldPeer(TSpinEdit& field) : Peer(field), field_(field) {}
    ~FieldPeer() override { Forget(arrows_); }

    HWND Companion() const override { return arrows_; }
    bool TakesOwnKeys() const override { return true; }

    void Command(WORD code) override {
        if (code != EN_CHANGE || settingText_) return;
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
        text.resize(
            static_cast<std::size_t>(GetWindowTextW(window_, text.data(), static_cast<int>(text.size()))));
        field_.UserEdited(Narrow(text));
    }

    LRESULT Notify(const NMHDR& header) override {
        if (header.code != UDN_DELTAPOS) return 0;
        Step(reinterpret_cast<const NMUPDOWN&>(header).iDelta > 0 ? 1 : -1);
        return 1; // the arrows keep their own position
    }

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_GETDLGCODE: {
            // Enter belongs to the field, which refuses it, rather than to the dialog manager.
            LRESULT code = DefSubclassProc(window_, message, wParam, lParam);
            const auto* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
            return code;
        }
        case WM_CHAR:
            if (!TSpinEdit::AcceptsChar(static_cast<char32_t>(wParam), native::DecimalSeparator())) {
                native::Beep();
                return 0;
            }
            break;
        case WM_KEYDOWN:
            if (wParam == VK_UP || wParam == VK_DOWN) {
                Step(wParam == VK_UP ? 1 : -1);
                return 0;
            }
            break;
        }
        return DefSubclassProc(window_, message, wParam, lParam);
    }

  protected:
    HWND Create() override {
        return CreateChild({L"EDIT", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE}, Widen(field_.Caption()), At(),
                           FieldSize(), field_.Visible());
    }

    void Made() override {
        Subclass(window_);
        const DWORD style = WS_CHILD | (field_.Visible() ? WS_VISIBLE : 0);
        arrows_ =
            MakeWindow({UPDOWN_CLASSW, style, 0}, L"", ArrowsAt(), ArrowsSize(), GetParent(window_), nullptr);
        Register(arrows_, *this);
        // The field has no bounds; the arrows only say which way, and the position never moves.
        SendMessageW(arrows_, UDM_SETRANGE32, static_cast<WPARAM>(-10), 10);
        SendMessageW(arrows_, UDM_SETPOS32, 0, 0);
    }

    void Place() override {
        const POINT at = At(), arrowsAt = ArrowsAt();
        const SIZE size = FieldSize(), arrowsSize = ArrowsSize();
        MoveWindow(window_, at.x, at.y, size.cx, size.cy, TRUE);
        MoveWindow(arrows_, arrowsAt.x, arrowsAt.y, arrowsSize.cx, arrowsSize.cy, TRUE);
    }

    // The program writes the text: no user edit to report; the caret goes to its end.
    void ShowText() override {
        const std::wstring text = Widen(field_.Caption());
        settingText_ = true;
        SetWindowTextW(window_, text.c_str());
        settingText_ = false;
        SendMessageW(window_, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
    }

    void ShowWindows(int command) override {
        ShowWindow(arrows_, command);
        ShowWindow(window_, command);
    }

  private:
    // The text part and the arrows right of it, at the window's DPI.
    SIZE FieldSize() const {
        return {Scaled(std::max(0, field_.Width() - kArrowsWidth)), Scaled(field_.Height())};
    }
    POINT ArrowsAt() const { return {At().x + FieldSize().cx, At().y}; }
    SIZE ArrowsSize() const { return {Scaled(kArrowsWidth), Scaled(field_.Height())}; }
    void Step(int delta) {
        Application.Dispatch([&] { field_.Step(delta); });
    }

    TSpinEdit& field_;
    HWND arrows_ = nullptr;
    bool settingText_ = false;
};

} // namespace
} // namespace platform::win32

namespace platform::native {

void CreatePeer(TSpinEdit& field) { Attach(field, std::make_unique<win32::FieldPeer>(field)); }

} // namespace platform::native
