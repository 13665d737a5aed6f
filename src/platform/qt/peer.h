#pragma once
// The peers of the portable controls on Qt. Each peer is the control's widget itself: a Qt widget
// class that also derives from Peer. The widget tree owns the peers as it owns any widget (a
// parent's deletion deletes its children), so that nothing is deleted twice, and a peer that goes
// with its parent's widget tells its control so. Each family of controls keeps its peers in a file of
// its own (form_window, page_control, label_button, check_box, spin_field); what they share is here.
#include "platform/controls.h"
#include "platform/qt/convert.h"

#include <QPalette>
#include <QWidget>

#include <utility>

namespace platform::native {

class Peer {
  public:
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    virtual ~Peer();

    virtual QWidget& Widget() = 0;
    const TControl& Control() const { return control_; }
    // The widget takes the control's whole state; called once, right after it is made.
    virtual void Start();
    // The widget follows one change of the control. Each kind of peer takes the changes that only its
    // kind of control makes and leaves the others to this.
    virtual void Changed(Change what);

  protected:
    explicit Peer(TControl& control) : control_(control) {}
    virtual void ApplyText() {}
    virtual void ApplyBounds();
    void ApplyFont();
    TControl& control_;
};

} // namespace platform::native

namespace platform::qt {

// A peer that is a widget of the Qt class `QtWidget`, made with that class's constructor arguments.
template <class QtWidget> class PeerWidget : public QtWidget, public native::Peer {
  public:
    template <class... Args>
    explicit PeerWidget(TControl& control, Args&&... args)
        : QtWidget(std::forward<Args>(args)...), Peer(control) {}
    QWidget& Widget() override { return *this; }
};

// The widget that stands for a control; null while the control has none.
inline QWidget* WidgetOf(const TControl& control) {
    return control.Handle ? &control.Handle->Widget() : nullptr;
}

// The widget of the control's container, which is made before the control's own.
inline QWidget* ParentWidget(const TControl& control) {
    return control.Parent() ? WidgetOf(*control.Parent()) : nullptr;
}

// One colour of the widget's palette; a colour of the system's scheme keeps the application's own.
void SetPaletteColor(QWidget& widget, QPalette::ColorRole role, TColor color);

// Makes a control's peer, of the type `P` made from the control and `args`, and hands it the
// control's state.
template <class P, class Control, class... Args> void MakePeer(Control& control, Args&&... args) {
    auto* peer = new P(control, std::forward<Args>(args)...);
    control.Handle = peer;
    peer->Widget().setObjectName(ToQString(control.Name));
    peer->Start();
}

} // namespace platform::qt
