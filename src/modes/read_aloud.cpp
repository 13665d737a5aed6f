// Mode three: the lines in order inside the main window, the part after "=" read aloud.
#include "platform/application.h"
#include "platform/system.h"
#include "platform/voice.h"
#include "rtl/encoding.h"
#include "shell/main_window.h"
#include "shell/mode_steps.h"
#include "shell/saved_state.h"
#include "shell/state.h"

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

} // namespace

void TForm1::Button4Click() {
    if (!DictionaryChosen()) return;
    // The old voice goes only once a new one exists, so a failed start leaves a running mode as it was.
    Voice = OpenVoice();
    Voice->SetRate(kVoiceRate);
    // Page three's own start field, beside this button.
    WordIndex = CursorBefore(SpinEdit3.Value());
    RearmTimer(Timer3, SpinEdit4.Value());
    Timer3.SetEnabled(true);
    SpeechStopped = false;
}

void TForm1::Button6Click() {
    Timer3.SetEnabled(false);
    SpeechStopped = true;
    SaveSoon();
}

void TForm1::Timer3Timer() {
    // Clicks and other ticks that waited for this one run first; a stop among them is seen below.
    Application.ProcessMessages();
    Timer3.SetInterval(static_cast<std::uint32_t>(SpinEdit4.Value()));

    WordIndex = NextLine(WordIndex, WordList->Count());
    Label11.SetCaption((*WordList)[WordIndex]);
    Label13.SetCaption(std::to_string(WordIndex));
    WordIndex = WrapAfterLast(WordIndex, WordList->Count());
    ModeThreeNextLine = LineAfterCursor(WordIndex);
    StateProgressed();

    std::string text = SpokenText(Label11.Caption());
    if (!CheckBox3.Checked()) return;
    if (SpeechStopped) {
        Timer3.SetEnabled(false);
        return;
    }
    const std::int32_t repetitions = SpinEdit2.Value();
    for (std::int32_t i = 0; i < repetitions; ++i) {
        // The engine hands the text back; the next reading speaks what it returned.
        Voice->Speak(text);
        Sleep(kPauseAfterReading);
    }
}
