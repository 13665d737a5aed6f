#pragma once
// The Qt widgets behind the portable controls: each keeps a reference to its control and forwards
// what the user does to that control's events.
#include "platform/controls.h"

#include <QAbstractSpinBox>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <string_view>

namespace platform {
struct TLogFont;
}

namespace platform::qt {

QString ToQString(std::string_view text);
QFont ToQFont(const TFont& font);
// A colour of the system's scheme has no fixed value; it maps to nothing and the palette keeps Qt's.
bool IsSystemColor(TColor color);
QColor ToQColor(TColor color);
// The canvas's Qt font for a logical font.
QFont FontFrom(const TLogFont& description);

// A line of text as Windows lays it out: the baseline at the font's Windows ascent and the line as
// tall as Windows ascent plus descent. Qt follows the typographic metrics where a face asks for
// them, which makes the Tahoma-metric face two pixels shorter than Tahoma on Windows.
struct LineMetrics {
    int Ascent = 0;
    int Height = 0;
};
LineMetrics WindowsLineMetrics(const QFont& font);

// A top-level window. The close button only asks: the portable Close decides what happens.
class FormWindow : public QWidget {
  public:
    explicit FormWindow(TForm& form);
    bool ShownBefore = false;
    // A colour-keyed window takes the shape of its pixels that are not the key colour, which works on
    // any X server, with or without a compositor. Called whenever its look changes.
    void UpdateShape();

  protected:
    QRect PartOnDesktop() const;
    void closeEvent(QCloseEvent* event) override;
    // The user's minimising, maximising and restoring reach the portable state.
    void changeEvent(QEvent* event) override;
    // Files dragged from a file manager, on a window that takes them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Where the window manager moved the window, another part of it may lie on the screen.
    void moveEvent(QMoveEvent* event) override;

  private:
    TForm& form_;
};

// One line of text with one underlined character; the plain text is kept in QLabel's text, so that
// accessibility tools read it, and drawn here with the underline.
class LabelWidget : public QLabel {
  public:
    LabelWidget(TLabel& label, QWidget* parent);
    void SetCaption(const std::string& caption);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    TLabel& label_;
    int underline_ = -1; // in UTF-16 units
};

// Enter presses the focused button as Space does; there is no default button.
class ButtonWidget : public QPushButton {
  public:
    ButtonWidget(TButton& button, QWidget* parent);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// A free-text integer field with arrows. The text stays exactly as typed; the arrows and the Up
// and Down keys go to the portable Step, which writes the new text back.
class SpinField : public QAbstractSpinBox {
  public:
    SpinField(TSpinEdit& edit, QWidget* parent);
    void SetText(const QString& text);
    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    void keyPressEvent(QKeyEvent* event) override;
    // Text composed by an input method comes as its own event rather than as key presses.
    bool event(QEvent* event) override;

  private:
    bool Accepts(const QString& typed) const;
    void UpdateValue();
    TSpinEdit& edit_;
};

} // namespace platform::qt
