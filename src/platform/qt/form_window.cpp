// The peer of a form: a top-level window, its state, place and size, its shape when colour-keyed,
// and the files dropped on it.
#include "platform/qt/form_window.h"

#include "platform/native.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QMoveEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <vector>

namespace platform::qt {
namespace {

QSize RealWindowSize(const TForm& form) {
    return {WindowSystemSide(form.ClientWidth()), WindowSystemSide(form.ClientHeight())};
}

QPoint RealWindowPlace(const TForm& form) {
    return {WindowSystemPlace(form.Left()), WindowSystemPlace(form.Top())};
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

} // namespace

FormWindow::FormWindow(TForm& form) : PeerWidget(form, nullptr, Qt::Window), form_(form) {
    setAcceptDrops(static_cast<bool>(form.OnDropFiles));
    setWindowFlags(FlagsFor(form, windowFlags()));
    if (form.NoActivate) setAttribute(Qt::WA_ShowWithoutActivating);
    resize(RealWindowSize(form));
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
    raise();
    if (!form_.NoActivate) activateWindow();
}

void FormWindow::ApplyText() { setWindowTitle(ToQString(form_.Caption())); }

void FormWindow::ApplyBounds() {
    if (form_.Placed()) move(RealWindowPlace(form_));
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
    resize(RealWindowSize(form_));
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
    const QImage pixels =
        (part.isEmpty() ? QImage() : grab(part).toImage()).convertToFormat(QImage::Format_RGB32);
    const QRgb key = ToQColor(form_.TransparentColorValue).rgb() & RGB_MASK;
    // The shape is the runs of each row that are not the key colour.
    std::vector<QRect> runs;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width();) {
            if ((row[x] & RGB_MASK) == key) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < pixels.width() && (row[x] & RGB_MASK) != key)
                ++x;
            runs.emplace_back(part.left() + start, part.top() + y, x - start, 1);
        }
    }
    QRegion region;
    region.setRects(runs.data(), static_cast<int>(runs.size()));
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
