#pragma once
// The headless front end's controls for tests: a virtual clock, scripted dialogs and boxes, user
// actions, and a record of what the program asked of the machine.
#include "platform/controls.h"
#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class TTimer;
}

namespace headless {

using namespace platform;

// Forgets everything: clock at 0, no timers, no scripts, empty records, default screen.
void Reset();

// ---- Time
std::uint64_t Now();
// Lets time pass, delivering every timer tick that falls due, in order.
void Advance(std::uint32_t ms);
// Queues an action to run the next time messages are handled (the loop, a modal box, or
// ProcessMessages from inside a handler).
void Post(std::function<void()> action);
// Queues an action that arrives just after the timer's next tick has begun: the tick's own message
// handling runs it, as with a click made while the tick's message was already taken.
void PostIntoTick(TTimer& timer, std::function<void()> action);
// Sets the wall clock (platform::UtcNow) to a moment, whole seconds since 1970 UTC; it then moves on
// with the virtual clock. After Reset it stands at 1970-01-01T00:00:00Z.
void SetUtcNow(std::int64_t utcSeconds);

// ---- What the user does
void Click(TButton& button);
void Click(TLabel& label);
void MouseMove(TLabel& label);
void MouseLeave(TLabel& label);
// Types characters one by one into a field, as keystrokes; refused ones beep.
void Type(TSpinEdit& field, std::string_view keys);
// Replaces the field's text, as pasting over a selection does.
void SetText(TSpinEdit& field, std::string text);
void PressArrow(TSpinEdit& field, int delta);
void Toggle(TCheckBox& box);
void SelectPage(TPageControl& control, int index);
// A key pressed in the window outside its fields ('1', ' ', '\r') while `focus` has the keyboard;
// true when the window took it.
bool PressKey(TForm& form, char32_t key, const TControl* focus = nullptr);
// Chooses an item of a list, as the user does.
void Choose(TComboBox& box, int index);
void CloseWindow(TForm& form);
int Beeps();

// ---- Dialogs and boxes
struct Box {
    std::string Caption;
    std::string Text;
    TBoxIcon Icon = TBoxIcon::None;
};
// Runs while the next box is open; the box closes when it returns. Without one, boxes close at once.
void OnNextBox(std::function<void(const Box&)> whileOpen);
const std::vector<Box>& Boxes();

struct OpenRequest {
    std::string InitialDir;
    std::string FileName;
};
// Answers the next open-file dialog: a path chooses that file, nullopt cancels. Unanswered dialogs
// are cancelled.
void OnNextOpenDialog(std::function<std::optional<std::string>(const OpenRequest&)> answer);
const std::vector<OpenRequest>& OpenDialogs();

struct SaveRequest {
    std::string Title;
    std::string InitialDir;
    std::string FileName;
};
// Answers the next save-file dialog: a path chooses that file, nullopt cancels. Unanswered dialogs
// are cancelled.
void OnNextSaveDialog(std::function<std::optional<std::string>(const SaveRequest&)> answer);
const std::vector<SaveRequest>& SaveDialogs();
// The save-file dialog asks before it takes a name at which anything stands, a symbolic link
// included, whether or not it points anywhere: as the real dialogs do, it looks at the name itself.
// Answers the next such question: true replaces, false leaves the dialog open for another name (the
// next scripted answer to it; none cancels). Unanswered questions get "no", the question's default.
void OnNextReplaceQuestion(std::function<bool(const std::string& path)> answer);
// The path of each question asked.
const std::vector<std::string>& ReplaceQuestions();

// ---- Keys the whole desktop hands to the program
// Whether the window system lets the program have such keys (false: as if another program held
// them all). True after Reset.
void SetGlobalKeysAvailable(bool available);
// The key pressed anywhere on the desktop; false when the program does not hold it.
bool PressGlobalKey(char32_t key);
// Times the program's forms were asked to paint again (TForm::Invalidate).
int Invalidations(const TForm& form);

// Answers the next font dialog: it gets the dialog's font and gives the confirmed choice, or nullopt
// to cancel; it may run actions (let time pass) while the dialog is open. Unanswered dialogs are
// cancelled.
void OnNextFontDialog(std::function<std::optional<TFont>(const TFont&)> answer);
// The font each font dialog opened with.
const std::vector<TFont>& FontDialogs();

// ---- The machine
void SetScreen(int width, int height);
// The whole desktop's top-left corner, left of or above the primary screen's when monitors stand there.
void SetDesktopOrigin(int left, int top);
void SetPixelsPerInch(int ppi);
// The screen's scale as a DPI (96 unless set).
void SetScreenDpi(int dpi);
void SetExeName(std::string path);
// Where the settings file is read and written; empty (the default): there is none, nothing is read
// and nothing written.
void SetSettingsPath(std::string path);
// How many times the settings file was written since the last Reset.
int SettingsWrites();
void SetComAvailable(bool available);
// When false, no native timer can be had, as when the system has run out of them.
void SetTimersAvailable(bool available);
// Calls the program made of the machine, in order ("CoInitialize", "Show Form1", "Sleep 1000", ...).
const std::vector<std::string>& Calls();
// The message loop runs this instead of waiting for real messages; it should end by closing the
// main window.
void SetSession(std::function<void()> session);
bool LoopTerminated();
// Adds a call to the record, for the front end's other files.
void RecordCall(std::string call);

// ---- Speech (voice.cpp): voices record their calls ("CreateOleObject SAPI.SpVoice",
// "Voice 1 rate -3", "Voice 1 Speak cat", "Release voice 1") and fail as scripted.
enum class VoiceStep { Create, Rate, Speak };
// Every later call of that step fails with the text, until cleared with nullopt.
void SetVoiceError(VoiceStep step, std::optional<std::string> message);
// Voice objects created and not yet released.
int LiveVoices();
void ResetVoices();

// ---- The internet (http.cpp)
// Answers the HTTP probes: the status text for an address, or nullopt for no answer at all.
// Without an answer set, nothing answers, as on a machine without a network.
void OnHttpStatus(std::function<std::optional<std::string>(const std::string& url)> answer);
struct HttpRequest {
    std::string Url;
    std::string UserAgent;
    std::uint32_t TimeoutMs = 0;
    std::uint64_t At = 0; // virtual clock when asked
};
const std::vector<HttpRequest>& HttpRequests();
// Addresses opened in the browser, in order.
const std::vector<std::string>& OpenedUrls();
void ResetInternet(); // part of Reset

} // namespace headless
