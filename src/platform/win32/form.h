#pragma once
// The peer of a form: a top-level window of the program's own class.
#include "platform/win32/peer.h"

#include <vector>

namespace platform::win32 {

class FormPeer : public ContainerPeer {
  public:
    explicit FormPeer(TForm& form) : ContainerPeer(form), form_(form) {}
    ~FormPeer() override;

    // The peer of a form's window, or null for any other window.
    static FormPeer* Of(HWND window);
    TForm& Form() const { return form_; }
    // The stops that Tab visits in the window, in order.
    std::vector<HWND> TabStops() const;
    // The paint's device context while the form paints its picture (OnPaint), for its canvas; else null.
    HDC PaintDC() const { return paintDC_; }

    bool Waits() const override { return !form_.Visible(); }
    void Changed(Change what) override;
    void ChangedBeforeMade(Change what) override;
    // Shows the window, brings it to the front and activates it (one that takes no activation is
    // only raised); its windows are made first if they are not yet.
    void Show() override;

  protected:
    HWND Create() override;
    void Made() override;
    void Place() override;
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
    TColor Background() const override { return form_.Color; }

  private:
    void Resize();
    void ChangeDpi(const RECT& suggested);
    LRESULT Activate(WPARAM wParam, LPARAM lParam);
    void Paint();

    TForm& form_;
    HWND lastFocus_ = nullptr; // the focused control while the window is inactive
    bool shownOnce_ = false;   // the focus goes to the first stop at the first showing only
    HDC paintDC_ = nullptr;
};

} // namespace platform::win32
