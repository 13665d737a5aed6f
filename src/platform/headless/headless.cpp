/*
 * Simulates the desktop for tests: a virtual clock replaces real time, and scripts queued
 * beforehand replace the user. One shared State joins the two halves, the test controls in
 * headless and the platform functions that the program calls. The controls fill queues and
 * settings there; the program's calls take answers from the front of those queues and append to
 * records that the tests read back. The clock moves only through Advance and Sleep, and posted
 * actions run only inside HandleWaiting, which Advance, ProcessMessages and each dialog or box
 * call. A dialog that finds no answer queued is cancelled, so nothing waits for a real user.
 */
#include "platform/headless/headless.h"
#include "platform/global_key.h"

#include "platform/headless/canvas.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/local_time.h"
#include "platform/native.h"
#include "platform/timer.h"

#include "rtl/encoding.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>

namespace headless {
namespace {

// Times are milliseconds of the virtual clock. `due` is a moment, not a remainder: each tick moves
// it on, while `order` stays as arming gave it.
struct ArmedTimer {
    std::uint32_t interval;
    std::uint64_t due;
    std::uint64_t order; // arming order, so that timers due together tick in a stable order
};

struct State {
    std::uint64_t now = 0;
    std::int64_t utcAtZero = 0; // the wall clock, in milliseconds, when the virtual clock read 0
    std::uint64_t armCount = 0;
    // Keyed by address, so the order of iteration says nothing about which timer is due first;
    // NextDue has to look at them all.
    std::map<TTimer*, ArmedTimer> timers;
    std::deque<std::function<void()>> posted;
    // Actions held back for one timer. Fire moves them to `posted` when that timer ticks, and
    // equal keys keep the order in which they were queued.
    std::multimap<TTimer*, std::function<void()>> intoTick;
    // Here and in the pairs below, scripts are used up from the front, one for each answer needed,
    // while the record beside them grows whether or not a script was there.
    std::deque<std::function<void(const Box&)>> boxScripts;
    std::vector<Box> boxes;
    std::deque<std::function<std::optional<std::string>(const OpenRequest&)>> openScripts;
    std::vector<OpenRequest> openRequests;
    std::deque<std::function<std::optional<std::string>(const SaveRequest&)>> saveScripts;
    std::vector<SaveRequest> saveRequests;
    std::deque<std::function<bool(const std::string&)>> replaceScripts;
    std::vector<std::string> replaceQuestions;
    bool globalKeysAvailable = true;
    // The keys now held, by character; the objects belong to the program.
    std::map<char32_t, TGlobalKey*> globalKeys;
    std::map<const TForm*, int> invalidations;
    std::deque<std::function<std::optional<TFont>(const TFont&)>> fontScripts;
    std::vector<TFont> fontRequests;
    int desktopLeft = 0, desktopTop = 0;
    int pixelsPerInch = 96;
    int screenDpi = 96;
    std::vector<std::string> calls;
    std::function<void()> session;
    bool terminated = false;
    int beeps = 0;
    TSize screen{1024, 768};
    std::string exeName = "/opt/tolvik/tolvik";
    std::string settingsPath;
    int settingsWrites = 0;
    bool comAvailable = true;
    bool comInitialized = false;
    bool timersAvailable = true;
};

// Whether anything stands at the name itself: a link is not followed, so that one pointing nowhere
// counts too.
bool NameTaken(const std::string& path) {
    // With an error code nothing is thrown: a name that cannot be examined gives file_type::none
    // and counts as free.
    std::error_code error;
    // The char8_t string makes the library read the bytes as UTF-8, whatever narrow encoding the
    // system uses.
    const std::filesystem::path name(std::u8string(path.begin(), path.end()));
    const auto type = std::filesystem::symlink_status(name, error).type();
    return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

// Never destroyed, so that windows torn down at exit can still report to it.
State& S() {
    static State* const state = new State;
    return *state;
}

// The earliest timer due at or before `limit`.
TTimer* NextDue(std::uint64_t limit) {
    TTimer* next = nullptr;
    const ArmedTimer* best = nullptr;
    for (auto& [timer, armed] : S().timers) {
        if (armed.due > limit) continue;
        // Of timers due at the same moment the one armed first wins, so that runs repeat exactly
        // although the map is sorted by address.
        if (!best || armed.due < best->due || (armed.due == best->due && armed.order < best->order)) {
            next = timer;
            best = &armed;
        }
    }
    return next;
}

// Delivers one tick; a late timer ticks once and counts its next interval from now.
void Fire(TTimer* timer) {
    auto& armed = S().timers.at(timer);
    // The next due time is set before the handler runs, so that messages handled inside the tick
    // don't find this timer still overdue. With an interval of 100, a tick due at 200 but
    // delivered at 350 is followed by one at 450; the missed one is not made up.
    armed.due = S().now + armed.interval;
    // The held actions become waiting messages before Tick, so that a handler that processes
    // messages meets them inside its own tick. Otherwise they wait for the next handling.
    const auto [first, last] = S().intoTick.equal_range(timer);
    for (auto it = first; it != last; ++it)
        S().posted.push_back(std::move(it->second));
    S().intoTick.erase(first, last);
    // Last, because the handler may disarm the timer, which removes the entry that `armed` refers
    // to.
    timer->Tick();
}

// What a message loop does with the messages waiting now: posted actions, then overdue ticks.
void HandleWaiting() {
    while (!S().posted.empty()) {
        // Taken off the queue before it runs: the action may post more, which this loop then also
        // runs, or handle messages itself, which must not run it twice.
        auto action = std::move(S().posted.front());
        S().posted.pop_front();
        action();
    }
    // Listed first, because a tick may arm or disarm timers and so change the map during the walk.
    std::vector<TTimer*> due;
    for (auto& [timer, armed] : S().timers)
        if (armed.due <= S().now) due.push_back(timer);
    for (TTimer* timer : due)
        if (S().timers.contains(timer) && S().timers.at(timer).due <= S().now) Fire(timer);
}

} // namespace

void Reset() {
    // Armed timers and held keys are dropped without their objects being told. The canvas, the
    // voices and the internet keep their state elsewhere and are reset separately.
    S() = State();
    ResetCanvas();
    ResetVoices();
    ResetInternet();
}

std::uint64_t Now() { return S().now; }

void Advance(std::uint32_t ms) {
    // Fixed at the start. With a timer of 100 ms armed at 0, Advance(250) ticks at 100 and 200 and
    // leaves the clock at 250.
    const std::uint64_t target = S().now + ms;
    HandleWaiting();
    while (TTimer* timer = NextDue(target)) {
        // A handler may have slept past this timer's due time; the clock then stays where it is,
        // as it never runs backwards.
        S().now = std::max(S().now, S().timers.at(timer).due);
        Fire(timer);
        HandleWaiting();
    }
    // Handlers that sleep or advance the clock themselves may already have passed the target.
    S().now = std::max(S().now, target);
}

void SetUtcNow(std::int64_t utcSeconds) {
    // Stored as the wall time at virtual 0: with the clock at 5000, setting 100 s stores 95000,
    // and UtcNow gives 100 again.
    S().utcAtZero = utcSeconds * 1000 - static_cast<std::int64_t>(S().now);
}

void Post(std::function<void()> action) { S().posted.push_back(std::move(action)); }
void PostIntoTick(TTimer& timer, std::function<void()> action) {
    S().intoTick.emplace(&timer, std::move(action));
}

void Click(TButton& button) { button.Click(); }
void Click(TLabel& label) { label.Click(); }
void MouseMove(TLabel& label) { label.MouseMove(); }
void MouseLeave(TLabel& label) { label.MouseLeave(); }

// Edits a copy of the field's text at its end, key by key, and hands over the result once, after
// the last key.
void Type(TSpinEdit& field, std::string_view keys) {
    std::string text = field.Caption();
    for (std::size_t i = 0; i < keys.size();) {
        const std::size_t start = i;
        // Moves `i` past the whole character, so that `start` to `i` spans its bytes.
        const char32_t ch = rtl::DecodeUtf8(keys, i);
        if (!TSpinEdit::AcceptsChar(ch, platform::native::DecimalSeparator())) {
            platform::native::Beep();
        } else if (ch == U'\b') {
            // Backspace takes the last character, whole.
            while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
                text.pop_back();
            // The loop above removed the continuation bytes, and this removes the lead byte: for
            // C3 A9, first A9, then C3. An empty text stays empty.
            if (!text.empty()) text.pop_back();
        } else if (ch >= 0x20) {
            text.append(keys, start, i - start);
        }
    }
    field.UserEdited(std::move(text));
}

void SetText(TSpinEdit& field, std::string text) { field.UserEdited(std::move(text)); }
void PressArrow(TSpinEdit& field, int delta) {
    Application.Dispatch([&] { field.Step(delta); });
}
void Toggle(TCheckBox& box) { box.UserToggled(!box.Checked()); }
void SelectPage(TPageControl& control, int index) { control.UserSelected(index); }
bool PressKey(TForm& form, char32_t key, const TControl* focus) { return form.Shortcut(key, focus); }
void Choose(TComboBox& box, int index) { box.UserSelected(index); }
void CloseWindow(TForm& form) { form.Close(); }
int Beeps() { return S().beeps; }

void OnNextBox(std::function<void(const Box&)> whileOpen) { S().boxScripts.push_back(std::move(whileOpen)); }
const std::vector<Box>& Boxes() { return S().boxes; }

void OnNextOpenDialog(std::function<std::optional<std::string>(const OpenRequest&)> answer) {
    S().openScripts.push_back(std::move(answer));
}
const std::vector<OpenRequest>& OpenDialogs() { return S().openRequests; }
void OnNextSaveDialog(std::function<std::optional<std::string>(const SaveRequest&)> answer) {
    S().saveScripts.push_back(std::move(answer));
}
const std::vector<SaveRequest>& SaveDialogs() { return S().saveRequests; }
void OnNextReplaceQuestion(std::function<bool(const std::string& path)> answer) {
    S().replaceScripts.push_back(std::move(answer));
}
const std::vector<std::string>& ReplaceQuestions() { return S().replaceQuestions; }
void SetGlobalKeysAvailable(bool available) { S().globalKeysAvailable = available; }
bool PressGlobalKey(char32_t key) {
    const auto it = S().globalKeys.find(key);
    if (it == S().globalKeys.end()) return false;
    it->second->Press();
    return true;
}
int Invalidations(const TForm& form) {
    const auto it = S().invalidations.find(&form);
    return it == S().invalidations.end() ? 0 : it->second;
}

void OnNextFontDialog(std::function<std::optional<TFont>(const TFont&)> answer) {
    S().fontScripts.push_back(std::move(answer));
}
const std::vector<TFont>& FontDialogs() { return S().fontRequests; }

void SetScreen(int width, int height) { S().screen = {width, height}; }
void SetDesktopOrigin(int left, int top) {
    S().desktopLeft = left;
    S().desktopTop = top;
}
void SetPixelsPerInch(int ppi) { S().pixelsPerInch = ppi; }
void SetScreenDpi(int dpi) { S().screenDpi = dpi; }
void SetExeName(std::string path) { S().exeName = std::move(path); }
void SetSettingsPath(std::string path) { S().settingsPath = std::move(path); }
int SettingsWrites() { return S().settingsWrites; }
void SetComAvailable(bool available) { S().comAvailable = available; }
void SetTimersAvailable(bool available) { S().timersAvailable = available; }
const std::vector<std::string>& Calls() { return S().calls; }
void SetSession(std::function<void()> session) { S().session = std::move(session); }
bool LoopTerminated() { return S().terminated; }
void RecordCall(std::string call) { S().calls.push_back(std::move(call)); }

} // namespace headless

// ---- The front end's side of the platform layer

namespace platform {

std::int64_t UtcNow() {
    const std::int64_t ms = headless::S().utcAtZero + static_cast<std::int64_t>(headless::S().now);
    // Division truncates towards zero, so a negative remainder takes one more off: -1 ms gives -1,
    // while -1000 ms gives -1 as well.
    return ms / 1000 - (ms % 1000 < 0); // whole seconds, rounded down as the systems' clocks are
}

} // namespace platform

namespace platform::native {

using headless::NameTaken;
using headless::S;

// COM's apartment, as the Windows front end takes it: the record tells the tests that it comes
// before the windows and goes after the voices.
void Initialize() {
    // The attempt is recorded even when COM is unavailable; only a successful one is matched by
    // CoUninitialize in ReleaseSystem.
    S().calls.push_back("CoInitialize");
    S().comInitialized = S().comAvailable;
}

void ReleaseSystem() {
    if (S().comInitialized) S().calls.push_back("CoUninitialize");
    S().comInitialized = false;
}

void RunLoop() {
    S().calls.push_back("RunLoop");
    if (S().session) {
        // Moved out before the call, so that a session that calls Reset or SetSession does not
        // destroy the function it is running in.
        auto session = std::move(S().session);
        session();
    }
}

void ProcessMessages() { headless::HandleWaiting(); }

void Terminate() {
    S().terminated = true;
    S().calls.push_back("Terminate");
}

std::string ExeName() { return S().exeName; }

// The small INI format, at the path a test names.
std::string SettingsPath() { return S().settingsPath; }
TSettings ReadSettings() { return S().settingsPath.empty() ? TSettings{} : ReadIniFile(S().settingsPath); }
void WriteSettingsText(std::string_view text) {
    if (S().settingsPath.empty()) return;
    WriteIniFile(S().settingsPath, text);
    // Counted after the write, so that one that throws is not counted.
    ++S().settingsWrites;
}
std::string_view SettingsLineEnd() { return "\n"; }
std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

// The native object of a control: only whether it exists matters here, and the forms' comings and
// goings are recorded.
class Peer {
  public:
    virtual ~Peer() = default;
    virtual void Destroyed(TControl&) {}
    virtual void Changed(TControl&, Change) {}
};

// Records only the hiding of a form, since ShowForm records the showing, with or without
// activation.
class FormPeer : public Peer {
  public:
    void Destroyed(TControl& form) override { S().calls.push_back("Destroy " + form.Name); }
    void Changed(TControl& form, Change what) override {
        if (what == Change::Visible && !form.Visible()) S().calls.push_back("Hide " + form.Name);
    }
};

Peer* ControlPeer() {
    // One object serves all controls other than forms, as it holds no state; nothing is freed when
    // a control goes.
    static Peer peer;
    return &peer;
}

void CreatePeer(TForm& form) {
    static FormPeer peer;
    form.Handle = &peer;
    S().calls.push_back("Create " + form.Name);
}
void CreatePeer(TLabel& label) { label.Handle = ControlPeer(); }
void CreatePeer(TButton& button) { button.Handle = ControlPeer(); }
void CreatePeer(TCheckBox& box) { box.Handle = ControlPeer(); }
void CreatePeer(TSpinEdit& field) { field.Handle = ControlPeer(); }
void CreatePeer(TComboBox& box) { box.Handle = ControlPeer(); }
void CreatePeer(TPageControl& pages) { pages.Handle = ControlPeer(); }
void CreatePeer(TTabSheet& page) { page.Handle = ControlPeer(); }

// Calls through Handle, as Changed does, so CreatePeer must have set it before.
void DestroyPeer(TControl& control) { control.Handle->Destroyed(control); }

void Changed(TControl& control, Change what) { control.Handle->Changed(control, what); }

void ApplyTabOrder(TWinControl&) {}

void ShowForm(TForm& form) {
    S().calls.push_back((form.NoActivate ? "Show without activating " : "Show ") + form.Name);
}

// Deterministic text metrics: 6 pixels a character for the 11-pixel window font, scaled by height.
// Every character as wide as an average one of the face: Tahoma's 6 pixels at 11, a serif face's
// nine twentieths of its height.
TSize MeasureText(const TFont& font, std::string_view text) {
    const int height = font.Height < 0 ? -font.Height : font.Height;
    // Adding half the divisor rounds to the nearest: Tahoma at 22 gives 137 / 11 = 12 pixels a
    // character, another face at 20 gives 190 / 20 = 9. "cat" in Tahoma at 11 measures 18 by 13.
    const int perChar = font.Name == "Tahoma" ? (height * 6 + 5) / 11 : (height * 9 + 10) / 20;
    return {static_cast<int>(rtl::Utf8Length(text)) * perChar, height + 2};
}

char32_t DecimalSeparator() { return U','; }
void Beep() { ++S().beeps; }

bool ArmTimer(TTimer& timer, std::uint32_t ms) {
    if (!S().timersAvailable) return false;
    // Arming again replaces the entry: the interval restarts from now, and the timer goes behind
    // others due at the same moment.
    S().timers[&timer] = {ms, S().now + ms, S().armCount++};
    return true;
}

void DisarmTimer(TTimer& timer) { S().timers.erase(&timer); }

bool ExecuteOpenDialog(TOpenDialog& dialog) {
    S().openRequests.push_back({dialog.InitialDir, dialog.FileName});
    // An open dialog keeps handling messages, so waiting actions and overdue ticks run before the
    // answer is sought.
    headless::HandleWaiting();
    if (S().openScripts.empty()) return false;
    auto answer = std::move(S().openScripts.front());
    // Removed before it is called, so that a dialog opened from within the answer takes the next
    // script.
    S().openScripts.pop_front();
    const std::optional<std::string> chosen = answer(S().openRequests.back());
    if (!chosen) return false;
    // The dialog hands back a full path, resolved against its starting folder.
    const bool full = !chosen->empty() && (chosen->front() == '/' || chosen->front() == '\\' ||
                                           (chosen->size() > 1 && (*chosen)[1] == ':'));
    // Joined as they stand, so the starting folder must bring its trailing separator: "/home/" and
    // "a.txt" give "/home/a.txt".
    dialog.FileName = full ? *chosen : dialog.InitialDir + *chosen;
    return true;
}

bool ExecuteSaveDialog(TSaveDialog& dialog) {
    S().saveRequests.push_back({dialog.Title, dialog.InitialDir, dialog.FileName});
    headless::HandleWaiting();
    // Each pass is one name tried in the same dialog, which is recorded once. If "a.txt" exists
    // and the question gets "no", the next script answers, perhaps with "b.txt"; when none is
    // left, the dialog is cancelled and FileName keeps its value.
    for (;;) {
        if (S().saveScripts.empty()) return false;
        auto answer = std::move(S().saveScripts.front());
        S().saveScripts.pop_front();
        const std::optional<std::string> chosen = answer(S().saveRequests.back());
        if (!chosen) return false;
        if (NameTaken(*chosen)) {
            S().replaceQuestions.push_back(*chosen);
            bool replace = false;
            if (!S().replaceScripts.empty()) {
                auto question = std::move(S().replaceScripts.front());
                S().replaceScripts.pop_front();
                replace = question(*chosen);
            }
            if (!replace) continue;
        }
        dialog.FileName = *chosen;
        return true;
    }
}

void InvalidateForm(TForm& form) { ++S().invalidations[&form]; }

// Another key of the same character is taken as one another program holds.
bool RegisterGlobalKey(TGlobalKey& key) {
    if (!S().globalKeysAvailable || S().globalKeys.contains(key.Key)) return false;
    S().globalKeys[key.Key] = &key;
    // The cast to char keeps the character whole because keys are digits or capital Latin letters.
    S().calls.push_back("RegisterHotKey Ctrl+Alt+" + std::string(1, static_cast<char>(key.Key)));
    return true;
}

void UnregisterGlobalKey(TGlobalKey& key) {
    // Removes by character, not by object, so only the key that holds the character may come here.
    S().globalKeys.erase(key.Key);
    S().calls.push_back("UnregisterHotKey Ctrl+Alt+" + std::string(1, static_cast<char>(key.Key)));
}

bool ExecuteFontDialog(TFontDialog& dialog) {
    S().fontRequests.push_back(dialog.Font);
    headless::HandleWaiting();
    if (S().fontScripts.empty()) return false;
    auto answer = std::move(S().fontScripts.front());
    S().fontScripts.pop_front();
    // Gets the font as it stands after the waiting messages ran, whereas the record keeps the one
    // the dialog opened with.
    const std::optional<TFont> chosen = answer(dialog.Font);
    if (!chosen) return false;
    dialog.Font = *chosen;
    return true;
}

void MessageBox(std::string_view caption, std::string_view text, TBoxIcon icon) {
    S().boxes.push_back({std::string(caption), std::string(text), icon});
    // A copy, because handlers run below may open further boxes, and the growing record would then
    // move its elements.
    const headless::Box box = S().boxes.back();
    headless::HandleWaiting();
    if (S().boxScripts.empty()) return;
    auto whileOpen = std::move(S().boxScripts.front());
    S().boxScripts.pop_front();
    whileOpen(box);
}

TSize ScreenSize() { return S().screen; }
int PixelsPerInch() { return S().pixelsPerInch; }
int ScreenDpi() { return S().screenDpi; }
int DesktopLeft() { return S().desktopLeft; }
int DesktopTop() { return S().desktopTop; }

std::uint64_t TickCount() { return S().now; }

void Sleep(std::uint32_t ms) {
    S().calls.push_back("Sleep " + std::to_string(ms));
    // Moves the clock without delivering ticks, as a sleeping thread handles no messages; timers
    // that fell due tick once at the next handling.
    S().now += ms;
}

} // namespace platform::native
