// What the peers of all kinds of control share: their state taken at the start and kept in step with
// the portable control, and their end.
#include "platform/qt/peer.h"

#include "platform/native.h"
#include "platform/qt/form_window.h"

#include <QApplication>

namespace platform::qt {

void SetPaletteColor(QWidget& widget, QPalette::ColorRole role, TColor color) {
    QPalette palette = widget.palette();
    palette.setColor(role, IsSystemColor(color) ? QApplication::palette().color(role) : ToQColor(color));
    widget.setPalette(palette);
}

} // namespace platform::qt

namespace platform::native {

// A widget deleted with its parent leaves no dangling handle behind.
Peer::~Peer() { control_.Handle = nullptr; }

void Peer::Start() {
    if (control_.HasOwnFont()) ApplyFont();
    ApplyBounds();
    ApplyText();
    Widget().setHidden(!control_.Visible());
}

void Peer::Changed(Change what) {
    switch (what) {
    case Change::Bounds:
        ApplyBounds();
        break;
    case Change::Text:
        ApplyText();
        break;
    case Change::Visible:
        Widget().setVisible(control_.Visible());
        break;
    case Change::Font:
        ApplyFont();
        break;
    default: // a change that only other kinds of control make
        break;
    }
}

void Peer::ApplyBounds() {
    Widget().setGeometry(control_.Left(), control_.Top(), control_.Width(), control_.Height());
}

void Peer::ApplyFont() {
    QFont font = qt::ToQFont(control_.Font());
    if (InKeyedForm(control_)) font.setStyleStrategy(QFont::NoAntialias);
    Widget().setFont(font);
    qt::SetPaletteColor(Widget(), QPalette::WindowText, control_.Font().Color);
}

// Deleting the widget deletes its children's widgets with it.
void DestroyPeer(TControl& control) { delete control.Handle; }

// A colour-keyed window's shape follows what its controls show.
void Changed(TControl& control, Change what) {
    control.Handle->Changed(what);
    if (InKeyedForm(control) && control.ParentForm()->Handle)
        qt::WindowOf(*control.ParentForm()).UpdateShape();
}

} // namespace platform::native
