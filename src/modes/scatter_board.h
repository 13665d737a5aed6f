#pragma once
// Mode two: the scatter board, and the mode that paints the lines on it.
#include "modes/line_cursor.h"
#include "modes/line_source.h"
#include "platform/controls.h"
#include "platform/timer.h"

#include <cstdint>

using namespace platform;

class ScatterBoardMode;

// The scatter board of mode two: a maximised window onto which the dictionary's lines are painted
// one per tick at random places, slants and colours.
class TForm3 : public TForm {
  public:
    TForm3();

    TTimer Timer1{"Timer1"};
    // The mode that paints on the board, once there is one.
    ScatterBoardMode* Mode = nullptr;

    void FormCreate();
    void FormClose();
    void Timer1Timer();
};

extern TForm3* Form3;

// Mode two: its board, whose timer paces it, and its own line count.
class ScatterBoardMode {
    // Mode two's own line count, first so that ScatterIndex can name it.
    LineCursor cursor_;

  public:
    // The main window's controls that the mode reads and writes, and the main window itself, which
    // goes to the task bar while the board is up.
    struct Controls {
        TForm& MainWindow;
        TCheckBox& Erase;   // "стирать предыдущие слова"
        TSpinEdit& Pause;   // "пауза в показе милисек "
        TSpinEdit& Size;    // "размер шрифта"
        TLabel& LineNumber; // beside "слово номер"
    };
    // Mode two follows `memory` when it is chosen, through a round of its own.
    ScatterBoardMode(Controls controls, const LineSource& lines, MemoryOrder* memory = nullptr);
    // The board, once it exists; its creation set the line count to 0.
    void Attach(TForm3& board);

    // The line painted last in the dictionary's order.
    std::int32_t& ScatterIndex = cursor_.Index;

    void Start();
    void Tick();
    // The board was closed: the mode stops.
    void Closed();

    // What the saved state wants to hear of: a line painted, the mode stopped.
    TNotifyEvent OnProgress, OnStop;

  private:
    Controls controls_;
    const LineSource& lines_;
    TForm3* board_ = nullptr;
};
