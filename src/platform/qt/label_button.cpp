// The peers of labels and buttons: a line of text with its underlined character, and a push button.
#include "platform/native.h"
#include "platform/qt/peer.h"
#include "platform/qt/text_metrics.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>

#include <algorithm>

namespace platform::qt {
namespace {

// The UTF-16 index of a code point index.
int Utf16Index(const QString& text, int codePoint) {
    int index = 0;
    for (int i = 0; i < codePoint && index < text.size(); ++i)
        index += text.at(index).isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
    return index;
}

// One line of text with one underlined character; the plain text is kept in QLabel's text, so that
// accessibility tools read it, and drawn here with the underline.
class LabelWidget : public PeerWidget<QLabel> {
  public:
    explicit LabelWidget(TLabel& label) : PeerWidget(label, ParentWidget(label)), label_(label) {
        setTextFormat(Qt::PlainText);
        setMouseTracking(true);
    }

  protected:
    void ApplyText() override {
        const MnemonicText parsed = ParseMnemonic(label_.Caption());
        const QString text = ToQString(parsed.Text);
        underline_ = parsed.Underline < 0 ? -1 : Utf16Index(text, parsed.Underline);
        setText(text);
        NameField();
    }

    void paintEvent(QPaintEvent* event) override {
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

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) label_.Click();
        QLabel::mouseReleaseEvent(event);
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        label_.MouseMove();
        QLabel::mouseMoveEvent(event);
    }

    void leaveEvent(QEvent* event) override {
        label_.MouseLeave();
        QLabel::leaveEvent(event);
    }

  private:
    // A label that stands for a field gives the field its accessible name and is its buddy, which
    // assistive tools see as the field's "labelled by".
    void NameField() {
        const TControl* field = label_.FocusControl;
        if (!field || !field->Handle) return;
        WidgetOf(*field)->setAccessibleName(ToQString(AccessibleName(*field)));
        setBuddy(WidgetOf(*field));
    }

    TLabel& label_;
    int underline_ = -1; // in UTF-16 units
};

// Enter presses the focused button as Space does; there is no default button.
class ButtonWidget : public PeerWidget<QPushButton> {
  public:
    explicit ButtonWidget(TButton& button) : PeerWidget(button, ParentWidget(button)) {
        setAutoDefault(false);
        connect(this, &QPushButton::clicked, this, [&button] { button.Click(); });
    }

  protected:
    void ApplyText() override { setText(ToQString(control_.Caption())); }

    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

} // namespace
} // namespace platform::qt

namespace platform::native {

void CreatePeer(TLabel& label) { qt::MakePeer<qt::LabelWidget>(label); }
void CreatePeer(TButton& button) { qt::MakePeer<qt::ButtonWidget>(button); }

} // namespace platform::native
