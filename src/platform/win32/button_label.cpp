// Push buttons and labels: the controls that are clicked. A label is a STATIC control, subclassed for
// the pointer's comings and goings; "&" is drawn as an underline by STATIC itself.
#include "platform/native.h"
#include "platform/win32/peer.h"
#include "platform/win32/window_classes.h"

namespace platform::win32 {
namespace {

class ButtonPeer : public Peer {
  public:
    explicit ButtonPeer(TButton& button) : Peer(button), button_(button) {}

    void Command(WORD code) override {
        if (code == BN_CLICKED) button_.Click();
    }

    // Pressed as a click of the user's: the notice goes to the parent as the button sends it.
    bool Press() override {
        SendMessageW(GetParent(window_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), BN_CLICKED),
                     reinterpret_cast<LPARAM>(window_));
        return true;
    }

  protected:
    HWND Create() override { return CreateChild({L"BUTTON", BS_PUSHBUTTON, 0}); }

  private:
    TButton& button_;
};

class LabelPeer : public Peer {
  public:
    explicit LabelPeer(TLabel& label) : Peer(label), label_(label) {}

    void Command(WORD code) override {
        if (code == STN_CLICKED) label_.Click();
    }

    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEMOVE) {
            // Asks for the WM_MOUSELEAVE that ends this visit of the pointer.
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, window_, 0};
            TrackMouseEvent(&track);
            label_.MouseMove();
        } else if (message == WM_MOUSELEAVE) {
            label_.MouseLeave();
        }
        return DefSubclassProc(window_, message, wParam, lParam);
    }

  protected:
    // SS_NOTIFY: the labels that are links take clicks.
    HWND Create() override { return CreateChild({L"STATIC", SS_LEFTNOWORDWRAP | SS_NOTIFY, 0}); }
    void Made() override { Subclass(window_); }

  private:
    TLabel& label_;
};

} // namespace
} // namespace platform::win32

namespace platform::native {

void CreatePeer(TButton& button) { Attach(button, std::make_unique<win32::ButtonPeer>(button)); }
void CreatePeer(TLabel& label) { Attach(label, std::make_unique<win32::LabelPeer>(label)); }

} // namespace platform::native
