#pragma once
// Mode one: the floating word window, and the mode that flashes the lines in it.
#include "modes/line_cursor.h"
#include "modes/line_source.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/timer.h"

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace platform;

// The floating word window of mode one: a borderless, always-on-top window whose key-coloured
// background is see-through, so that only the current line floats over whatever lies beneath.
class TForm2 : public TForm {
  public:
    TForm2();

    TLabel Label1{this, "Label1"};
    // The font dialog whose choice the label takes at each showing.
    const TFontDialog* FontDialog = nullptr;

    void FormShow();
    // The label's font from the next showing on: the font dialog's size, colour and face.
    TFont ShowingFont() const;
};

extern TForm2* Form2;

// Mode one: its timer, the window's place and box, and the line it reached. It shows the lines of
// its source in the floating word window, counting them with the cursor it shares with mode three.
class FloatingWordMode {
  public:
    // The main window's controls that the mode reads and writes.
    struct Controls {
        TSpinEdit& StartLine; // "с какого слово начать"
        TSpinEdit& Pause;     // "пауза в показе милисек "
        TLabel& LineNumber;   // beside "слово номер"
        TFontDialog& FontDialog;
    };
    FloatingWordMode(Controls controls, const LineSource& lines, LineCursor& cursor);
    // The window, once it exists.
    void Attach(TForm2& window);

    TTimer Timer{"Timer4"};
    // The floating window's left edge is the screen width less RightGap, its top the screen height
    // less BottomGap, as the step buttons count them.
    std::int32_t RightGap = 0;
    std::int32_t BottomGap = 0;
    // The box reserved for the line in a tick.
    std::int32_t WordBoxWidth = 0;
    std::int32_t WordBoxHeight = 0;
    // The line after the one shown last in this run in the dictionary's order.
    std::optional<std::int32_t> NextLine;
    // The card shown now when the memory order chose it, the generation of its round, and when it
    // came (TickCount).
    std::optional<std::size_t> Shown;
    std::uint64_t ShownGeneration = 0;
    std::uint64_t ShownAt = 0;
    // Ends the word's moment in the colour of a grade.
    TTimer FlashTimer{"FlashTimer"};

    void Start();
    void Stop();
    void Tick();
    void ChooseFont();
    // The word shows for a moment in `color` that a grade took it, then in its own colour again.
    void Acknowledge(TColor color);
    // The step buttons: a gap changes by `step` and the window's edge follows it.
    void ShiftRightGap(std::int32_t step);
    void ShiftBottomGap(std::int32_t step);
    // Puts the window's top-left corner, not its middle, at the screen's centre.
    void Centre();
    void ResetPlace();

    // What the saved state wants to hear of: a line shown, a setting changed, the mode stopped.
    TNotifyEvent OnProgress, OnChange, OnStop;

  private:
    int FontDialogPoints() const;
    void EndFlash();
    static void Tell(const TNotifyEvent& event) {
        if (event) event();
    }

    Controls controls_;
    const LineSource& lines_;
    LineCursor& cursor_;
    TForm2* window_ = nullptr;
    std::optional<TColor> ownColor_; // the word's colour while a flash lasts
};

// Pixels per click of a step button.
constexpr std::int32_t kWordStep = 50;
