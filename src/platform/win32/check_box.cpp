// Check boxes: a BUTTON that ticks itself when clicked and tells the form.
#include "platform/native.h"
#include "platform/win32/peer.h"

namespace platform::win32 {
namespace {

// Keeps the BUTTON's tick and the TCheckBox's state in step, both ways.
class CheckBoxPeer : public Peer {
  public:
    explicit CheckBoxPeer(TCheckBox& box) : Peer(box), box_(box) {}

    void Changed(Change what) override {
        if (what == Change::Checked)
            ShowChecked();
        else
            Peer::Changed(what);
    }

    void Command(WORD code) override {
        // BS_AUTOCHECKBOX flips its tick before it sends BN_CLICKED, so the state read here is
        // already the new one.
        if (code == BN_CLICKED) box_.UserToggled(SendMessageW(window_, BM_GETCHECK, 0, 0) == BST_CHECKED);
    }

  protected:
    HWND Create() override { return CreateChild({L"BUTTON", BS_AUTOCHECKBOX, 0}); }
    // A new BUTTON starts unticked, so a state the box already holds has to be shown now.
    void Made() override { ShowChecked(); }

  private:
    void ShowChecked() {
        // BM_SETCHECK sends no BN_CLICKED, so a state set by the program does not return as
        // UserToggled.
        SendMessageW(window_, BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    }

    TCheckBox& box_;
};

} // namespace
} // namespace platform::win32

namespace platform::native {

void CreatePeer(TCheckBox& box) { Attach(box, std::make_unique<win32::CheckBoxPeer>(box)); }

} // namespace platform::native
