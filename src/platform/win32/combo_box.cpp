// List boxes: a COMBOBOX whose list drops down and which takes no typing (CBS_DROPDOWNLIST). The closed
// box is as high as the control; the list below it shows up to kShownItems items, then scrolls.
#include "platform/native.h"
#include "platform/win32/peer.h"

#include <algorithm>

namespace platform::win32 {
namespace {

constexpr int kShownItems = 10;

class ComboBoxPeer : public Peer {
  public:
    explicit ComboBoxPeer(TComboBox& box) : Peer(box), box_(box) {}

    void Changed(Change what) override {
        switch (what) {
        case Change::Items:
            ShowItems();
            Place();
            return;
        case Change::ItemIndex:
            ShowItemIndex();
            return;
        default:
            Peer::Changed(what);
        }
    }

    // A choice with the mouse or the keys, in the closed box or in the list.
    void Command(WORD code) override {
        if (code == CBN_SELCHANGE)
            box_.UserSelected(static_cast<int>(SendMessageW(window_, CB_GETCURSEL, 0, 0)));
    }

    // While its list is down, every key is the list's: Enter chooses and presses no button.
    bool TakesOwnKeys() const override { return SendMessageW(window_, CB_GETDROPPEDSTATE, 0, 0) != 0; }

    // Another font changes the height of the box's field and of the list's items.
    void ApplyFont() override {
        Peer::ApplyFont();
        if (!window_) return;
        FitHeight();
        Place();
    }

  protected:
    HWND Create() override {
        return CreateChild({L"COMBOBOX", CBS_DROPDOWNLIST | WS_VSCROLL, 0}, L"", At(), Size(),
                           box_.Visible());
    }

    void Made() override {
        // Common controls 6 size the list by this count rather than by the window's height.
        SendMessageW(window_, CB_SETMINVISIBLE, kShownItems, 0);
        ShowItems();
        FitHeight();
        Place();
    }

    // The height a combo box is given is the closed box's and its open list's together.
    void Place() override {
        MoveWindow(window_, box_.Left(), box_.Top(), box_.Width(), box_.Height() + ListHeight(), TRUE);
    }

    // A list box shows its chosen item, never a caption.
    void ShowText() override {}

  private:
    void ShowItems() {
        SendMessageW(window_, CB_RESETCONTENT, 0, 0);
        for (const std::string& item : box_.Items())
            SendMessageW(window_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
        ShowItemIndex();
    }

    void ShowItemIndex() { SendMessageW(window_, CB_SETCURSEL, static_cast<WPARAM>(box_.ItemIndex()), 0); }

    int ListHeight() const {
        const auto item = static_cast<int>(SendMessageW(window_, CB_GETITEMHEIGHT, 0, 0));
        const int shown = std::clamp(static_cast<int>(box_.Items().size()), 1, kShownItems);
        return shown * std::max(item, 1) + 2; // and the list's border
    }

    // The system makes the closed box as high as its font needs: its field grows or shrinks by what
    // the control's height asks for.
    void FitHeight() {
        RECT closed{};
        GetWindowRect(window_, &closed);
        const int lacking = box_.Height() - (closed.bottom - closed.top);
        const auto field =
            static_cast<int>(SendMessageW(window_, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
        if (lacking != 0 && field + lacking > 0)
            SendMessageW(window_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + lacking);
    }

    TComboBox& box_;
};

} // namespace
} // namespace platform::win32

namespace platform::native {

void CreatePeer(TComboBox& box) { Attach(box, std::make_unique<win32::ComboBoxPeer>(box)); }

} // namespace platform::native
