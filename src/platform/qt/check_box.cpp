// The peer of a check box.
#include "platform/native.h"
#include "platform/qt/peer.h"

#include <QCheckBox>

namespace platform::qt {
namespace {

// Keeps a QCheckBox and its TCheckBox in step: toggles go to UserToggled, and Changed and
// ApplyText copy state and caption back.
class CheckBoxPeer : public PeerWidget<QCheckBox> {
  public:
    explicit CheckBoxPeer(TCheckBox& box) : PeerWidget(box, ParentWidget(box)), box_(box) {
        // Set before the connection below, so that the initial state is not reported as a toggle.
        setChecked(box.Checked());
        connect(this, &QCheckBox::toggled, this, [&box](bool on) { box.UserToggled(on); });
    }

    void Changed(Change what) override {
        // Qt emits toggled only when the state differs, so echoing a user's toggle back ends here.
        if (what == Change::Checked)
            setChecked(box_.Checked());
        else
            Peer::Changed(what);
    }

  protected:
    void ApplyText() override { setText(ToQString(box_.Caption())); }

  private:
    TCheckBox& box_;
};

} // namespace
} // namespace platform::qt

namespace platform::native {

void CreatePeer(TCheckBox& box) { qt::MakePeer<qt::CheckBoxPeer>(box); }

} // namespace platform::native
