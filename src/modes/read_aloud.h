#pragma once
// Mode three: the lines in order inside the main window, the part after "=" read aloud.
#include "modes/line_cursor.h"
#include "modes/line_source.h"
#include "platform/controls.h"
#include "platform/timer.h"
#include "platform/voice.h"

#include <cstdint>
#include <memory>
#include <optional>

using namespace platform;

// Mode three: its timer, its voice, and the line it reached, counted with the cursor it shares with
// mode one.
class ReadAloudMode {
  public:
    // The main window's controls that the mode reads and writes.
    struct Controls {
        TSpinEdit& StartLine; // page three's own "с какого слово начать"
        TSpinEdit& Pause;     // "пауза в показе милисек "
        TSpinEdit& Repeats;   // "Сколько раз повторять слово"
        TCheckBox& ReadAloud; // "читать слова на английском"
        TLabel& Line;         // the line shown
        TLabel& LineNumber;   // beside "слово номер"
    };
    ReadAloudMode(Controls controls, const LineSource& lines, LineCursor& cursor);

    TTimer Timer{"Timer3"};
    // Replaced at each start.
    std::unique_ptr<TVoice> Voice;
    // Stopped since the last start: a tick under way speaks no more.
    bool SpeechStopped = false;
    // The line after the one shown last in this run.
    std::optional<std::int32_t> NextLine;

    void Start();
    void Stop();
    void Tick();
    // The main window is closing: the timer stops, and a tick under way speaks no more.
    void Closing();

    // What the saved state wants to hear of: a line shown, the mode stopped.
    TNotifyEvent OnProgress, OnStop;

  private:
    Controls controls_;
    const LineSource& lines_;
    LineCursor& cursor_;
};
