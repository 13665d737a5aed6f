// The canvas on Qt: a transparent layer over the window's client area holds what was drawn, as the
// screen holds it on Windows, until the window is resized, minimised, restored or hidden, where
// Windows would repaint the plain background. While a form paints its own picture (TForm::OnPaint),
// the canvas draws on the window itself instead, and no layer is made.
#include "platform/canvas.h"
#include "platform/qt/convert.h"
#include "platform/qt/form_window.h"
#include "platform/qt/peer.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace platform::qt {
namespace {

class CanvasLayer : public QWidget {
  public:
    explicit CanvasLayer(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("CanvasLayer"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        window->installEventFilter(this);
        Clear();
        raise();
        show(); // made after its window may have been shown
    }

    QPixmap Picture;

    bool Showing() const { return parentWidget()->isVisible() && !parentWidget()->isMinimized(); }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QRectF area(event->rect());
        const qreal ratio = Picture.devicePixelRatio();
        painter.drawPixmap(area, Picture, QRectF(area.topLeft() * ratio, area.size() * ratio));
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::Show:
        case QEvent::Hide:
            Clear();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

  private:
    // In the screen's own pixels, so that what is drawn is as sharp at any scale as at 1.
    void Clear() {
        setGeometry(parentWidget()->rect());
        const qreal ratio = devicePixelRatioF();
        Picture = QPixmap((QSizeF(parentWidget()->size()) * ratio).toSize());
        Picture.setDevicePixelRatio(ratio);
        Picture.fill(Qt::transparent);
        update();
    }
};

// What the canvas draws on (the window's own painter while it paints, else the layer), the selected
// font and its slant, the text colour and the background mode: the drawing context's state for one
// handler.
struct Canvas {
    QWidget* window;
    QPainter* painting;
    CanvasLayer* layer;
    QFont font;
    int slant = 0;
    QColor textColor = Qt::black;
    TBkMode mode = TBkMode::Opaque;
};

// Runs `draw` with a painter on what the canvas draws on and the rectangle that can show, then shows
// what it drew. A layer whose window is not on the screen takes nothing.
template <class Draw> void DrawOn(void* canvas, Draw&& draw) {
    const Canvas& c = *static_cast<Canvas*>(canvas);
    if (c.painting) {
        c.painting->save();
        draw(*c.painting, c.window->rect());
        c.painting->restore();
        return;
    }
    CanvasLayer& layer = *c.layer;
    if (!layer.Showing()) return;
    QPainter painter(&layer.Picture);
    // The picture is in the screen's pixels; the painter draws in the window's.
    draw(painter, layer.rect());
    painter.end();
    layer.update();
}

// A colour of the system's scheme as the application's palette has it: the windows' face, or their text.
QColor PaletteOrFixed(TColor color) {
    if (!IsSystemColor(color)) return ToQColor(color);
    return QApplication::palette().color(color == clWindowText ? QPalette::WindowText : QPalette::Window);
}

struct FontSelection {
    QFont previous;
    int previousSlant;
};

CanvasLayer& LayerOf(QWidget& window) {
    if (auto* layer = window.findChild<CanvasLayer*>(QString(), Qt::FindDirectChildrenOnly)) return *layer;
    return *new CanvasLayer(&window);
}

} // namespace

} // namespace platform::qt

namespace platform::native {

using namespace platform::qt;

namespace {

// The part of a line drawn from `origin`, in any direction, that can reach `picture`: every
// character but the zero-width ones advances a pixel at least and none more than the font's widest,
// so a line that cannot reach the picture is not drawn and characters past its farthest corner are
// left off. The drawing of a long line then costs what the picture can show, where it can.
QString PartThatCanShow(const QString& line, const QFontMetrics& metrics, QPoint origin, QRect picture) {
    const auto distance = [origin](QPoint corner) {
        return std::hypot(double(corner.x()) - origin.x(), double(corner.y()) - origin.y());
    };
    double nearest = 0;
    if (!picture.contains(origin)) {
        const QPoint closest(std::clamp(origin.x(), picture.left(), picture.right()),
                             std::clamp(origin.y(), picture.top(), picture.bottom()));
        nearest = distance(closest);
    }
    const double glyph = std::max(metrics.maxWidth(), metrics.height()) + 2.0;
    if (nearest > double(line.size()) * metrics.maxWidth() + 2 * glyph) return {};
    const double farthest = std::max({distance(picture.topLeft()), distance(picture.topRight()),
                                      distance(picture.bottomLeft()), distance(picture.bottomRight())});
    const double reach = farthest + glyph + 2;
    if (reach >= double(line.size())) return line;
    return line.left(static_cast<qsizetype>(reach));
}

} // namespace

void* OpenCanvas(TForm& form) {
    if (!form.Handle) return nullptr;
    FormWindow& window = WindowOf(form);
    if (QPainter* painting = window.Painting())
        return new Canvas{&window, painting, nullptr, QFont(), 0, Qt::black, TBkMode::Opaque};
    return new Canvas{&window, nullptr, &LayerOf(window), QFont(), 0, Qt::black, TBkMode::Opaque};
}

void CloseCanvas(void* canvas) { delete static_cast<Canvas*>(canvas); }

void* SelectCanvasFont(void* canvas, const TTextStyle& style) {
    auto& c = *static_cast<Canvas*>(canvas);
    auto* selection = new FontSelection{c.font, c.slant};
    c.font = FontFrom(style);
    c.slant = style.Slant;
    return selection;
}

void ReleaseCanvasFont(void* canvas, void* font) {
    auto* selection = static_cast<FontSelection*>(font);
    static_cast<Canvas*>(canvas)->font = selection->previous;
    static_cast<Canvas*>(canvas)->slant = selection->previousSlant;
    delete selection;
}

void SetCanvasBkMode(void* canvas, TBkMode mode) { static_cast<Canvas*>(canvas)->mode = mode; }

void SetCanvasTextColor(void* canvas, TColor color) {
    static_cast<Canvas*>(canvas)->textColor = ToQColor(color);
}

void FillCanvasWhite(void* canvas) {
    DrawOn(canvas, [](QPainter& painter, QRect area) { painter.fillRect(area, Qt::white); });
}

void FillCanvasRect(void* canvas, int x, int y, int width, int height, TColor color) {
    if (width <= 0 || height <= 0) return;
    DrawOn(canvas, [&](QPainter& painter, QRect) {
        painter.fillRect(QRect(x, y, width, height), PaletteOrFixed(color));
    });
}

void CanvasTextOut(void* canvas, int x, int y, std::string_view text) {
    const auto& c = *static_cast<Canvas*>(canvas);
    DrawOn(canvas, [&](QPainter& painter, QRect area) {
        const QFontMetrics metrics(c.font);
        const QString line = PartThatCanShow(ToQString(text), metrics, QPoint(x, y), area);
        painter.setRenderHint(QPainter::TextAntialiasing, c.font.styleStrategy() != QFont::NoAntialias);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(x, y);
        // Positive slants turn the baseline counter-clockwise; Qt turns clockwise on the screen.
        painter.rotate(-c.slant / 10.0);
        if (c.mode == TBkMode::Opaque)
            painter.fillRect(QRect(0, 0, metrics.horizontalAdvance(line), metrics.height()), Qt::white);
        painter.setFont(c.font);
        painter.setPen(c.textColor);
        painter.drawText(0, metrics.ascent(), line);
    });
}

TSize FormOuterSize(const TForm& form) {
    const QWidget* window = WidgetOf(form);
    if (!window) return {form.ClientWidth(), form.ClientHeight()};
    const QSize size = window->frameGeometry().size();
    return {size.width(), size.height()};
}

} // namespace platform::native
