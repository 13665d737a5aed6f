#include "platform/qt/widgets.h"

#include "platform/application.h"
#include "platform/native.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRawFont>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace platform::qt {

QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont ToQFont(const TFont& font) {
    QFont qfont(ToQString(font.Name));
    qfont.setStyleHint(QFont::SansSerif);
    // The height is the character height in pixels; the layout is in pixels, so no points here.
    qfont.setPixelSize(font.Height < 0 ? -font.Height : font.Height);
    qfont.setBold(font.Bold);
    qfont.setItalic(font.Italic);
    qfont.setUnderline(font.Underline);
    qfont.setStrikeOut(font.StrikeOut);
    return qfont;
}

bool IsSystemColor(TColor color) {
    return (color & 0x80000000u) != 0;
}

QColor ToQColor(TColor color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

namespace {

int ReadU16(const QByteArray& table, int offset) {
    return (static_cast<unsigned char>(table[offset]) << 8) | static_cast<unsigned char>(table[offset + 1]);
}

LineMetrics MeasureLine(const QFont& font) {
    const QFontMetrics metrics(font);
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray head = raw.fontTable("head");
    const QByteArray os2 = raw.fontTable("OS/2");
    // head: unitsPerEm at 18; OS/2: usWinAscent at 74 and usWinDescent at 76.
    if (head.size() < 20 || os2.size() < 78) return {metrics.ascent(), metrics.height()};
    const double unitsPerEm = ReadU16(head, 18);
    if (unitsPerEm <= 0) return {metrics.ascent(), metrics.height()};
    const double pixels = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int ascent = qRound(ReadU16(os2, 74) * pixels / unitsPerEm);
    const int descent = qRound(ReadU16(os2, 76) * pixels / unitsPerEm);
    return {ascent, ascent + descent};
}

} // namespace

LineMetrics WindowsLineMetrics(const QFont& font) {
    // Labels are measured at every text change; the fonts in use are few.
    static QHash<QString, LineMetrics> known;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.constEnd()) return *it;
    return *known.insert(key, MeasureLine(font));
}

// ---- FormWindow

FormWindow::FormWindow(TForm& form) : QWidget(nullptr, Qt::Window), form_(form) {
    setAcceptDrops(static_cast<bool>(form.OnDropFiles));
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
    const QImage pixels = (part.isEmpty() ? QImage() : grab(part).toImage()).convertToFormat(QImage::Format_RGB32);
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

void FormWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates state = windowState();
        form_.UserChangedState(state & Qt::WindowMinimized   ? TWindowState::wsMinimized
                               : state & Qt::WindowMaximized ? TWindowState::wsMaximized
                                                             : TWindowState::wsNormal);
    }
    QWidget::changeEvent(event);
}

namespace {

std::vector<std::string> LocalFiles(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return paths;
}

} // namespace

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

// ---- LabelWidget

namespace {

// The UTF-16 index of a code point index.
int Utf16Index(const QString& text, int codePoint) {
    int index = 0;
    for (int i = 0; i < codePoint && index < text.size(); ++i)
        index += text.at(index).isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
    return index;
}

} // namespace

LabelWidget::LabelWidget(TLabel& label, QWidget* parent) : QLabel(parent), label_(label) {
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
}

void LabelWidget::SetCaption(const std::string& caption) {
    const MnemonicText parsed = ParseMnemonic(caption);
    const QString text = ToQString(parsed.Text);
    underline_ = parsed.Underline < 0 ? -1 : Utf16Index(text, parsed.Underline);
    setText(text);
}

void LabelWidget::paintEvent(QPaintEvent* event) {
    // Only what can reach the painted part is laid out: every character but the zero-width ones
    // takes a pixel at least, so a line of a million characters costs what the window shows.
    const qsizetype reach = std::min<qsizetype>(text().size(), qsizetype{event->rect().right()} + 2);
    QTextLayout layout(text().left(reach), font());
    if (underline_ >= 0 && underline_ < reach) {
        QTextLayout::FormatRange range;
        range.start = underline_;
        range.length = text().at(underline_).isHighSurrogate() && underline_ + 1 < reach ? 2 : 1;
        range.format.setFontUnderline(true);
        layout.setFormats({range});
    }
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition({0, 0});
    layout.endLayout();

    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    layout.draw(&painter, {0, qreal(WindowsLineMetrics(font()).Ascent) - line.ascent()});
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) label_.Click();
    QLabel::mouseReleaseEvent(event);
}

void LabelWidget::mouseMoveEvent(QMouseEvent* event) {
    label_.MouseMove();
    QLabel::mouseMoveEvent(event);
}

void LabelWidget::leaveEvent(QEvent* event) {
    label_.MouseLeave();
    QLabel::leaveEvent(event);
}

// ---- ButtonWidget

ButtonWidget::ButtonWidget(TButton& button, QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [&button] { button.Click(); });
}

void ButtonWidget::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// ---- SpinField

SpinField::SpinField(TSpinEdit& edit, QWidget* parent) : QAbstractSpinBox(parent), edit_(edit) {
    setAccelerated(false);
    setKeyboardTracking(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        edit_.UserEdited(text.toStdString());
        UpdateValue();
    });
    UpdateValue();
}

void SpinField::SetText(const QString& text) {
    if (lineEdit()->text() != text) lineEdit()->setText(text);
    UpdateValue();
}

// Qt's accessible spin box reports the widget's "value" property; here it is the number the field
// reads from its text, so that a screen reader says what the program will use.
void SpinField::UpdateValue() {
    const int value = edit_.Value();
    const QVariant old = property("value");
    if (old.isValid() && old.toInt() == value) return;
    setProperty("value", value);
    if (old.isValid()) {
        QAccessibleValueChangeEvent changed(this, value);
        QAccessible::updateAccessibility(&changed);
    }
}

void SpinField::stepBy(int steps) {
    // One step per arrow press, key press or wheel notch, whatever Qt's step size.
    const int delta = steps > 0 ? 1 : -1;
    Application.Dispatch([this, delta] { edit_.Step(delta); });
}

void SpinField::keyPressEvent(QKeyEvent* event) {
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

bool SpinField::event(QEvent* event) {
    if (event->type() == QEvent::InputMethod &&
        !Accepts(static_cast<QInputMethodEvent*>(event)->commitString())) {
        native::Beep();
        event->accept();
        return true;
    }
    return QAbstractSpinBox::event(event);
}

bool SpinField::Accepts(const QString& typed) const {
    const char32_t separator = native::DecimalSeparator();
    for (const char32_t ch : typed.toUcs4())
        if (!TSpinEdit::AcceptsChar(ch, separator)) return false;
    return true;
}

} // namespace platform::qt
