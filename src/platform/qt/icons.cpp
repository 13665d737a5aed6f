// The program's icon on every window, built in at the sizes the desktop asks for.
#include "platform/qt/start_up.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

#include <initializer_list>

namespace platform::qt {
namespace {

// Each size is read as the PNG it is: a reader left to find the format itself first loads every
// image plugin (and the JPEG library with them) to ask each one.
void AddIconSizes(QIcon& icon, std::initializer_list<int> sizes) {
    for (const int size : sizes) {
        QImageReader reader(QStringLiteral(":/icons/tolvik-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
}

// The window manager draws the title bar's icon from the small sizes, which the first window
// carries; the large ones, nearly all of the 350 KB the icon sends to the X server and the window
// manager reads before it maps the window, follow once a window has been drawn on screen.
class LargeIconsLater : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !pending_) {
            pending_ = true;
            // Queued, so that the window is drawn first.
            QTimer::singleShot(0, this, [this] {
                qApp->removeEventFilter(this);
                QIcon icon = QApplication::windowIcon();
                AddIconSizes(icon, {64, 128, 256});
                QApplication::setWindowIcon(icon);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool pending_ = false;
};

} // namespace

void SetWindowIcon() {
    QIcon icon;
    AddIconSizes(icon, {16, 32, 48});
    QApplication::setWindowIcon(icon);
    qApp->installEventFilter(new LargeIconsLater(qApp));
}

} // namespace platform::qt
