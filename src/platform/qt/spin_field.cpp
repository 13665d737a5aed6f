// The peer of a spin field: a free-text integer field with arrows.
#include "platform/application.h"
#include "platform/native.h"
#include "platform/qt/peer.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace platform::qt {
namespace {

// The text stays exactly as typed; the arrows and the Up and Down keys go to the portable Step, which
// writes the new text back.
class SpinField : public PeerWidget<QAbstractSpinBox> {
  public:
    explicit SpinField(TSpinEdit& edit) : PeerWidget(edit, ParentWidget(edit)), edit_(edit) {
        setAccelerated(false);
        setKeyboardTracking(true);
        connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
            edit_.UserEdited(text.toStdString());
            UpdateValue();
        });
        UpdateValue();
        // A field has no caption: assistive tools call it by the label that stands for it.
        setAccessibleName(ToQString(AccessibleName(edit)));
    }

    void stepBy(int steps) override {
        // One step per arrow press, key press or wheel notch, whatever Qt's step size.
        const int delta = steps > 0 ? 1 : -1;
        Application.Dispatch([this, delta] { edit_.Step(delta); });
    }

  protected:
    void ApplyText() override {
        const QString text = ToQString(edit_.Caption());
        if (lineEdit()->text() != text) lineEdit()->setText(text);
        UpdateValue();
    }

    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            native::Beep();
            event->accept();
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // Only the arrows and the Up and Down keys step the field.
            event->accept();
            return;
        default:
            break;
        }
        const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!shortcut && !Accepts(event->text())) {
            native::Beep();
            event->accept();
            return;
        }
        QAbstractSpinBox::keyPressEvent(event);
    }

    // Text composed by an input method comes as its own event rather than as key presses.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::InputMethod &&
            !Accepts(static_cast<QInputMethodEvent*>(event)->commitString())) {
            native::Beep();
            event->accept();
            return true;
        }
        return QAbstractSpinBox::event(event);
    }

  private:
    bool Accepts(const QString& typed) const {
        const char32_t separator = native::DecimalSeparator();
        for (const char32_t ch : typed.toUcs4())
            if (!TSpinEdit::AcceptsChar(ch, separator)) return false;
        return true;
    }

    // Qt's accessible spin box reports the widget's "value" property; here it is the number the field
    // reads from its text, so that a screen reader says what the program will use.
    void UpdateValue() {
        const int value = edit_.Value();
        const QVariant old = property("value");
        if (old.isValid() && old.toInt() == value) return;
        setProperty("value", value);
        if (old.isValid()) {
            QAccessibleValueChangeEvent changed(this, value);
            QAccessible::updateAccessibility(&changed);
        }
    }

    TSpinEdit& edit_;
};

} // namespace
} // namespace platform::qt

namespace platform::native {

void CreatePeer(TSpinEdit& field) { qt::MakePeer<qt::SpinField>(field); }

} // namespace platform::native
