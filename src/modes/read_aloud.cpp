// Mode three: the lines in order inside the main window, the part after "=" read aloud.
#include "modes/read_aloud.h"

#include "modes/mode_steps.h"
#include "platform/application.h"
#include "platform/system.h"
#include "rtl/encoding.h"

#include <cstdint>
#include <string>

namespace {

constexpr int kVoiceRate = -3;
constexpr std::uint32_t kPauseAfterReading = 1000;

// What is read of a line: everything after its first "=" less the one character that follows it;
// a line without "=" loses only its first character.
std::string SpokenText(const std::string& line) {
    const auto equals = line.find('=');
    std::size_t pos = equals == std::string::npos ? 0 : equals + 1;
    if (pos < line.size()) rtl::DecodeUtf8(line, pos); // steps over one whole character
    return pos < line.size() ? line.substr(pos) : std::string();
}

void Tell(const TNotifyEvent& event) {
    if (event) event();
}

} // namespace

ReadAloudMode::ReadAloudMode(Controls controls, const LineSource& lines, LineCursor& cursor)
    : controls_(controls), lines_(lines), cursor_(cursor) {
    Timer.SetEnabled(false);
    Timer.SetInterval(1000);
    Timer.OnTimer = [this] { Tick(); };
}

void ReadAloudMode::Start() {
    if (!DictionaryChosen(lines_.Count())) return;
    // The old voice goes only once a new one exists, so a failed start leaves a running mode as it was.
    Voice = OpenVoice();
    Voice->SetRate(kVoiceRate);
    cursor_.StartAt(controls_.StartLine.Value());
    RearmTimer(Timer, controls_.Pause.Value());
    Timer.SetEnabled(true);
    SpeechStopped = false;
}

void ReadAloudMode::Stop() {
    Timer.SetEnabled(false);
    SpeechStopped = true;
    Tell(OnStop);
}

void ReadAloudMode::Closing() {
    Timer.SetEnabled(false);
    SpeechStopped = true;
}

void ReadAloudMode::Tick() {
    // Clicks and other ticks that waited for this one run first; a stop among them is seen below.
    Application.ProcessMessages();
    Timer.SetInterval(static_cast<std::uint32_t>(controls_.Pause.Value()));

    const ShownLine shown = cursor_.Advance();
    controls_.Line.SetCaption(shown.text);
    controls_.LineNumber.SetCaption(std::to_string(shown.number));
    cursor_.WrapAfterShown();
    if (const auto next = cursor_.DictionaryNext()) NextLine = next;
    Tell(OnProgress);

    std::string text = SpokenText(controls_.Line.Caption());
    if (!controls_.ReadAloud.Checked()) return;
    if (SpeechStopped) {
        Timer.SetEnabled(false);
        return;
    }
    const std::int32_t repetitions = controls_.Repeats.Value();
    for (std::int32_t i = 0; i < repetitions; ++i) {
        // The engine hands the text back; the next reading speaks what it returned.
        Voice->Speak(text);
        Sleep(kPauseAfterReading);
    }
}
