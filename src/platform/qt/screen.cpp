// The screen: its size, its pixels per inch, and where the whole desktop begins.
#include "platform/display_scale.h"
#include "platform/native.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform::native {

TSize ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? TSize{screen->size().width(), screen->size().height()} : TSize{};
}

int PixelsPerInch() { return 96; }

// Qt's sizes are device-independent pixels, which are layout pixels; the scale is how many of the
// screen's own each one covers.
int ScreenDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->devicePixelRatio() * kLayoutDpi) : kLayoutDpi;
}

// The whole desktop's origin: the top-left corner of all screens together.
int DesktopLeft() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().left() : 0;
}
int DesktopTop() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry().top() : 0;
}

} // namespace platform::native
