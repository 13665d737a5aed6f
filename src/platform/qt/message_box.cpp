// The message box and the error box: Qt's message box, wrapped and centred as on Windows.
#include "platform/native.h"
#include "platform/qt/convert.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <climits>

namespace platform::qt {
namespace {

// Qt's box wraps its text at 500 pixels at most; the program's notices wrap at half the screen's
// width, as they do on Windows. Qt sizes the box again whenever it lays it out, so the width is
// set after Qt's own pass each time.
class NoticeBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) FitText();
        // Once the window manager has framed the box, its frame is known: centre it again. It has
        // surely framed it by the time the box takes the keyboard.
        if (event->type() == QEvent::Show) QTimer::singleShot(0, this, [this] { Centre(); });
        if (event->type() == QEvent::WindowActivate) QTimer::singleShot(0, this, [this] { Centre(); });
        return handled;
    }

  private:
    void FitText() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || !layout()) return;
        const int limit = native::ScreenSize().cx / 2;
        const QRect wrapped = label->fontMetrics().boundingRect(QRect(0, 0, limit, INT_MAX / 2),
                                                                Qt::TextWordWrap, label->text());
        label->setWordWrap(true);
        label->setFixedWidth(wrapped.width());
        layout()->activate();
        const int width = layout()->totalMinimumSize().width();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                         : layout()->totalMinimumSize().height();
        if (size() != QSize(width, height)) setFixedSize(width, height);
        // In the middle of the screen at its final size, wherever an earlier size had put it.
        Centre();
        // The changes above asked for another layout pass, which would only undo and redo this.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    void Centre() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        // While the window manager is still building its frame, Qt may read that frame at a size
        // that does not even hold the box (1 x 1); centred by it, the box landed off the middle
        // by half its size. Until the frame holds the box, the box itself is centred.
        const QRect frame = frameGeometry(), own = geometry();
        const bool framed = frame.contains(own);
        QRect centred = framed ? frame : own;
        centred.moveCenter(screen->geometry().center());
        if (framed && centred.topLeft() != frame.topLeft())
            move(centred.topLeft());
        else if (!framed && centred.topLeft() != own.topLeft())
            move(centred.topLeft() - (own.topLeft() - pos()));
    }
};

} // namespace
} // namespace platform::qt

namespace platform::native {

void MessageBox(std::string_view caption, std::string_view text, TBoxIcon icon) {
    // No parent: the box stands in the middle of the screen. One OK button, which is both the
    // default (Enter) and the escape button.
    qt::NoticeBox box(icon == TBoxIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
                      qt::ToQString(caption), qt::ToQString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

} // namespace platform::native
