#pragma once
// The peer of a form: a top-level window.
#include "platform/qt/peer.h"

class QPainter;

namespace platform::qt {

// The close button only asks: the portable Close decides what happens.
class FormWindow : public PeerWidget<QWidget> {
  public:
    explicit FormWindow(TForm& form);
    TForm& Form() const { return form_; }
    void Start() override;
    void Changed(Change what) override;
    // Shows the window, brings it to the front and, unless it takes no keyboard, activates it.
    void ShowInFront();
    // A colour-keyed window takes the shape of its pixels that are not the key colour, which works on
    // any X server, with or without a compositor. Called whenever its look changes.
    void UpdateShape();
    // The painter on the window while the form paints its picture (OnPaint), for its canvas; else null.
    QPainter* Painting() const { return painting_; }

  protected:
    void ApplyText() override;
    // Windows are placed by their client size and, once the program has placed them, their place.
    void ApplyBounds() override;
    void closeEvent(QCloseEvent* event) override;
    // The user's minimising, maximising and restoring reach the portable state.
    void changeEvent(QEvent* event) override;
    // Files dragged from a file manager, on a window that takes them.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Where the window manager moved the window, another part of it may lie on the screen.
    void moveEvent(QMoveEvent* event) override;
    // The form's own picture, over its background, whenever Qt wants the window drawn.
    void paintEvent(QPaintEvent* event) override;

  private:
    void ApplyColor();
    void ApplyWindowState();
    void ApplyClientSize();
    QRect PartOnDesktop() const;
    TForm& form_;
    QPainter* painting_ = nullptr;
};

// The window of a form that has one.
inline FormWindow& WindowOf(const TForm& form) { return static_cast<FormWindow&>(*form.Handle); }

} // namespace platform::qt
