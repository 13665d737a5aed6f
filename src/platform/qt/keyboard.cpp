// The keyboard: the focus order of a container's controls, and the keys that a window takes as
// commands before its controls see them.
#include "platform/native.h"
#include "platform/qt/form_window.h"
#include "platform/qt/peer.h"
#include "platform/qt/start_up.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace platform::native {

void ApplyTabOrder(TWinControl& container) {
    std::vector<TControl*> stops;
    for (TControl* child : container.Controls())
        if (child->TabOrder >= 0 && child->Handle) stops.push_back(child);
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder < b->TabOrder; });
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(qt::WidgetOf(*stops[i - 1]), qt::WidgetOf(*stops[i]));
}

} // namespace platform::native

namespace platform::qt {
namespace {

// The character a key types, as a command key: printable, or Enter's '\r'. None for a key with Ctrl,
// Alt or the logo key held, which types no character but calls a shortcut of its own.
std::optional<char32_t> CommandCharacter(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return U'\r';
    const QList<uint> typed = key.text().toUcs4();
    if (typed.size() != 1 || typed.front() < 0x20 || typed.front() == 0x7F) return std::nullopt;
    return static_cast<char32_t>(typed.front());
}

// The form whose window holds the widget that a key goes to first, where it may take it as a command:
// none in a spin field, which takes its own keys, nor in Qt's own dialogs and boxes.
FormWindow* CommandWindow(QObject* receiver) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget) return nullptr;
    auto* window = dynamic_cast<FormWindow*>(widget->window());
    if (!window) return nullptr;
    // A key that no widget takes goes on to its parents; only the first, the focus, offers it.
    QWidget* focus = window->focusWidget();
    if (widget != (focus ? focus : window)) return nullptr;
    for (QWidget* w = widget; w != window; w = w->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(w)) return nullptr;
    return window;
}

// The control whose widget has the keyboard: the focus itself, or the control it is a part of (the
// strip of a page control).
const TControl* FocusedControl(QObject* focus, QWidget* window) {
    for (auto* widget = qobject_cast<QWidget*>(focus); widget && widget != window;
         widget = widget->parentWidget())
        if (const auto* peer = dynamic_cast<const native::Peer*>(widget)) return &peer->Control();
    return nullptr;
}

// Sees every key press in the program before its widget does.
class CommandKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) NoteListKey(*static_cast<QKeyEvent*>(event));
        // A press passes here on its window first, then on the widget it is for.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        const bool listsKey = std::exchange(listKey_, std::nullopt) == Stamp(key);
        const std::optional<char32_t> ch = CommandCharacter(key);
        if (!ch || listsKey) return false;
        FormWindow* window = CommandWindow(watched);
        if (!window || !window->Form().Shortcut(*ch, FocusedControl(watched, window))) return false;
        event->accept();
        return true;
    }

  private:
    using KeyStamp = std::pair<int, quint64>;
    static KeyStamp Stamp(const QKeyEvent& key) { return {key.key(), key.timestamp()}; }

    // An open list takes Enter in the shortcut event that comes before the press, and closes: the
    // press that follows, to the widget under it, was still the list's.
    void NoteListKey(const QKeyEvent& key) {
        if (QApplication::activePopupWidget()) listKey_ = Stamp(key);
    }

    std::optional<KeyStamp> listKey_;
};

} // namespace

void OfferCommandKeys() { qApp->installEventFilter(new CommandKeys(qApp)); }

} // namespace platform::qt
