// The peer of a form: a top-level window, its state, place and size, its shape when colour-keyed,
// and the files dropped on it.
#include "platform/qt/form_window.h"

#include "platform/native.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMoveEvent>
#include <QPainter>
#include <QRectF>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace platform::qt {
namespace {

// The window system's limits hold for its own pixels; at a scale above 1 a window's logical size
// and place are held within them divided by the scale.
int DeviceLimit(const QWidget& window) {
    return static_cast<int>(std::floor(kLargestWindowSide / std::max(1.0, window.devicePixelRatioF())));
}

QSize RealWindowSize(const TForm& form, const QWidget& window) {
    const int limit = DeviceLimit(window);
    return {std::min(WindowSystemSide(form.ClientWidth()), limit),
            std::min(WindowSystemSide(form.ClientHeight()), limit)};
}

QPoint RealWindowPlace(const TForm& form, const QWidget& window) {
    const int limit = DeviceLimit(window);
    return {std::clamp(WindowSystemPlace(form.Left()), -limit - 1, limit),
            std::clamp(WindowSystemPlace(form.Top()), -limit - 1, limit)};
}

Qt::WindowFlags FlagsFor(const TForm& form, Qt::WindowFlags flags) {
    if (form.BorderStyle == TBorderStyle::bsNone) flags |= Qt::FramelessWindowHint;
    if (form.StayOnTop) flags |= Qt::WindowStaysOnTopHint;
    // A window without a parent is a top-level window of its own with its own task-bar entry, which
    // is what ParentIsDesktop asks for.
    if (form.NoActivate) flags |= Qt::WindowDoesNotAcceptFocus;
    return flags;
}

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

// The window's picture in the window system's pixels, as its backing store holds it: at a
// fractional scale a logical pixel covers no whole number of them. What nothing paints (a last row
// or column that the scaled background does not reach) stays fully transparent.
QImage DevicePicture(QWidget& window, const QRect& part, qreal ratio) {
    if (part.isEmpty()) return {};
    QImage picture((QSizeF(part.size()) * ratio).toSize(), QImage::Format_ARGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    window.render(&picture, QPoint(), QRegion(part));
    return picture;
}

// The runs of each row that show something: neither the key colour nor left unpainted, in rows
// from the top and left to right, offset by `origin`.
std::vector<QRect> ShownRuns(const QImage& pixels, QRgb key, QPoint origin) {
    const auto shown = [key](QRgb pixel) {
        return qAlpha(pixel) != 0 && (pixel & RGB_MASK) != (key & RGB_MASK);
    };
    std::vector<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width();) {
            if (!shown(row[x])) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pixels.width() && shown(row[x]))
                ++x;
            runs.emplace_back(origin.x() + start, origin.y() + y, x - start, 1);
        }
    }
    return runs;
}

// Gives the X server the shape in its own pixels through its SHAPE extension: Qt's mask is in
// logical pixels, which at a scale such as 1.5 cannot name single device pixels, so that letters
// would be cut and key colour left around them. False where there is no X server with the extension.
bool ShapeOnX(QWidget& window, const std::vector<QRect>& runs) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return false;
    const xcb_query_extension_reply_t* shape = xcb_get_extension_data(connection, &xcb_shape_id);
    if (!shape || !shape->present) return false;
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(runs.size());
    for (const QRect& run : runs)
        rectangles.push_back({static_cast<std::int16_t>(run.x()), static_cast<std::int16_t>(run.y()),
                              static_cast<std::uint16_t>(run.width()), 1});
    const auto windowId = static_cast<xcb_window_t>(window.winId());
    // A request may be no longer than the server takes: the runs go in pieces, the first setting
    // the shape (to nothing, when there are none) and the others adding to it.
    const std::size_t piece =
        std::max<std::size_t>(1, xcb_get_maximum_request_length(connection) * 4 / 8 - 4);
    std::size_t sent = 0;
    do {
        const std::size_t count = std::min(piece, rectangles.size() - sent);
        xcb_shape_rectangles(connection, sent == 0 ? XCB_SHAPE_SO_SET : XCB_SHAPE_SO_UNION,
                             XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_YX_BANDED, windowId, 0, 0,
                             static_cast<std::uint32_t>(count), rectangles.data() + sent);
        sent += count;
    } while (sent < rectangles.size());
    xcb_flush(connection);
    return true;
}

} // namespace

FormWindow::FormWindow(TForm& form) : PeerWidget(form, nullptr, Qt::Window), form_(form) {
    setAcceptDrops(static_cast<bool>(form.OnDropFiles));
    setWindowFlags(FlagsFor(form, windowFlags()));
    if (form.NoActivate) setAttribute(Qt::WA_ShowWithoutActivating);
    resize(RealWindowSize(form, *this));
}

// Shown by ShowInFront, not with the control's state.
void FormWindow::Start() {
    ApplyColor();
    ApplyFont();
    ApplyBounds();
    ApplyText();
}

void FormWindow::Changed(Change what) {
    switch (what) {
    case Change::Color:
        ApplyColor();
        break;
    case Change::WindowState:
        ApplyWindowState();
        break;
    case Change::ClientSize:
        ApplyClientSize();
        break;
    default:
        Peer::Changed(what);
        break;
    }
}

void FormWindow::ShowInFront() {
    ApplyWindowState();
    ApplyBounds();
    UpdateShape();
    show();
    // On a screen of another scale the same letters cover other device pixels.
    if (QWindow* window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &FormWindow::UpdateShape, Qt::UniqueConnection);
    raise();
    if (!form_.NoActivate) activateWindow();
}

void FormWindow::ApplyText() { setWindowTitle(ToQString(form_.Caption())); }

void FormWindow::ApplyBounds() {
    if (form_.Placed()) move(RealWindowPlace(form_, *this));
}

void FormWindow::ApplyColor() {
    setAutoFillBackground(true);
    SetPaletteColor(*this, QPalette::Window, form_.Color);
}

void FormWindow::ApplyWindowState() {
    switch (form_.WindowState()) {
    case TWindowState::wsNormal: {
        const bool restoring = isMinimized() && isVisible();
        setWindowState(Qt::WindowNoState);
        // Some window managers (mutter's) keep a minimised window mapped, so that mapping it again,
        // Qt's way out of minimised, leaves it minimised; being activated restores it everywhere.
        if (restoring) activateWindow();
        break;
    }
    case TWindowState::wsMinimized:
        setWindowState(Qt::WindowMinimized);
        break;
    case TWindowState::wsMaximized:
        setWindowState(Qt::WindowMaximized);
        break;
    }
}

void FormWindow::ApplyClientSize() {
    resize(RealWindowSize(form_, *this));
    // Some window managers move a window that grows past the screen; the program placed it.
    ApplyBounds();
}

// The part of the window that lies on the desktop. A window larger than the screens is shaped
// there only, so that the picture and the shape cost what the screens hold, whatever its size.
QRect FormWindow::PartOnDesktop() const {
    const QScreen* shown = screen();
    if (!shown) return rect();
    return QRect(pos(), size()).intersected(shown->virtualGeometry()).translated(-pos());
}

void FormWindow::UpdateShape() {
    if (!form_.TransparentColor) return;
    const QRect part = PartOnDesktop();
    const qreal ratio = devicePixelRatioF();
    const QImage pixels = DevicePicture(*this, part, ratio);
    const QPoint origin = (QPointF(part.topLeft()) * ratio).toPoint();
    const std::vector<QRect> runs = ShownRuns(pixels, ToQColor(form_.TransparentColorValue).rgb(), origin);
    if (ShapeOnX(*this, runs)) return;
    // Elsewhere Qt's mask, in logical pixels: each run takes the logical pixels it touches.
    QRegion region;
    for (const QRect& run : runs)
        region += QRectF(QPointF(run.topLeft()) / ratio, QSizeF(run.size()) / ratio).toAlignedRect();
    // An empty region would mean no shape at all, the whole window; all key colour is nothing to see.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

void FormWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    form_.Close();
}

void FormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (event->oldPos() != pos()) UpdateShape();
}

void FormWindow::paintEvent(QPaintEvent* event) {
    if (!form_.OnPaint) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painting_ = &painter;
    form_.Paint();
    painting_ = nullptr;
}

void FormWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates state = windowState();
        form_.UserChangedState(state & Qt::WindowMinimized   ? TWindowState::wsMinimized
                               : state & Qt::WindowMaximized ? TWindowState::wsMaximized
                                                             : TWindowState::wsNormal);
    }
    QWidget::changeEvent(event);
}

void FormWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void FormWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = LocalFiles(event->mimeData());
    if (paths.empty()) return;
    event->acceptProposedAction();
    // After the drop has ended, so that the file manager is not held while a box is open.
    QTimer::singleShot(0, this, [this, paths] { form_.DropFiles(paths); });
}

} // namespace platform::qt

namespace platform::native {

void CreatePeer(TForm& form) { qt::MakePeer<qt::FormWindow>(form); }

void ShowForm(TForm& form) { qt::WindowOf(form).ShowInFront(); }

void InvalidateForm(TForm& form) {
    if (form.Handle) qt::WindowOf(form).update();
}

} // namespace platform::native
