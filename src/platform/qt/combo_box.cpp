// The peer of a list box: a QComboBox that the user chooses from and cannot type into.
#include "platform/native.h"
#include "platform/qt/peer.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace platform::qt {
namespace {

// Only the user's choices reach the portable control: the program's own changes are made with the
// signals blocked. The open list is a window of its own, so that the form's command keys never see
// the keys it takes, nor the Enter that chooses and closes it (keyboard.cpp): that presses no button.
class ComboBoxPeer : public PeerWidget<QComboBox> {
  public:
    explicit ComboBoxPeer(TComboBox& box) : PeerWidget(box, ParentWidget(box)), box_(box) {
        setEditable(false);
        ApplyItems();
        connect(this, &QComboBox::currentIndexChanged, this, [&box](int index) { box.UserSelected(index); });
    }

    // A list has no caption: the label that stands for it names it and is its buddy (label_button.cpp),
    // which the label can do only once the list has its widget. On Linux, Qt gives assistive tools the
    // chosen item as a list's name and the label as what it is labelled by.
    void Start() override {
        Peer::Start();
        for (TControl* sibling : box_.Parent()->Controls())
            if (sibling->Kind == ControlKind::Label && sibling->Handle &&
                static_cast<const TLabel*>(sibling)->FocusControl == &box_)
                sibling->Handle->Changed(Change::Text);
    }

    void Changed(Change what) override {
        switch (what) {
        case Change::Items:
            ApplyItems();
            break;
        case Change::ItemIndex:
            ApplyItemIndex();
            break;
        default:
            Peer::Changed(what);
            break;
        }
    }

  private:
    void ApplyItems() {
        const QSignalBlocker quiet(this);
        clear();
        for (const std::string& item : box_.Items())
            addItem(ToQString(item));
        setCurrentIndex(box_.ItemIndex());
    }

    void ApplyItemIndex() {
        const QSignalBlocker quiet(this);
        setCurrentIndex(box_.ItemIndex());
    }

    TComboBox& box_;
};

} // namespace
} // namespace platform::qt

namespace platform::native {

void CreatePeer(TComboBox& box) { qt::MakePeer<qt::ComboBoxPeer>(box); }

} // namespace platform::native
