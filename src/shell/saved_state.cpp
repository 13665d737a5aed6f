#include "shell/saved_state.h"

#include "modes/floating_word.h"
#include "modes/mode_steps.h"
#include "platform/display_scale.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "rtl/spinvalue.h"
#include "rtl/wrapping.h"
#include "shell/main_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace {

// A run that never read the saved state (a bare start-up, as the tests make) leaves the file alone.
bool restored = false;
// The entries as the file had them after the start, or as the last save wrote them: a save writes
// only what differs, so that what another program saved meanwhile stays.
platform::TSettings lastWritten;
// When the coming save is due, and when the last one was made (TickCount).
std::optional<std::uint64_t> saveDue;
std::optional<std::uint64_t> lastSave;
bool failureTold = false;

// A field's change is saved once the typing has settled; a mode's progress within a few seconds,
// however fast its pace, without writing the disk at every line; saves are at least a second apart.
constexpr std::uint64_t kAfterChange = 2000;
constexpr std::uint64_t kAfterProgress = 5000;
constexpr std::uint64_t kBetweenSaves = 1000;

using Key = std::pair<std::string, std::string>;

const Key kPath{"Dictionary", "Path"};
const Key kPage{"MainWindow", "Page"};
const Key kModeOnePause{"ModeOne", "Pause"};
const Key kModeOneNext{"ModeOne", "NextLine"};
const Key kFontName{"FloatingWord", "FontName"};
const Key kFontHeight{"FloatingWord", "FontHeight"};
const Key kFontColor{"FloatingWord", "FontColor"};
const Key kRightGap{"FloatingWord", "RightGap"};
const Key kBottomGap{"FloatingWord", "BottomGap"};
const Key kModeTwoPause{"ModeTwo", "Pause"};
const Key kModeTwoSize{"ModeTwo", "FontSize"};
const Key kModeTwoErase{"ModeTwo", "EraseEarlier"};
const Key kModeTwoNext{"ModeTwo", "NextLine"};
const Key kModeThreePause{"ModeThree", "Pause"};
const Key kModeThreeRepeats{"ModeThree", "Repeats"};
const Key kModeThreeRead{"ModeThree", "ReadAloud"};
const Key kModeThreeNext{"ModeThree", "NextLine"};
const Key kReviewNewPerDay{"Review", "NewPerDay"};
const Key kReviewRetention{"Review", "Retention"};
const Key kReviewReadAloud{"Review", "ReadAloud"};
const Key kReviewModesOrder{"Review", "ModesOrder"};
const Key kReviewAsking{"Review", "Asking"};
// Read only: the learner copies the optimizer's weights in by hand.
const Key kReviewWeights{"Review", "Weights"};

// The modes' orders and the ways round the cards ask as the file names them, in the order of their
// lists.
const std::vector<std::string> kModesOrders{"dictionary", "memory"};
const std::vector<std::string> kAskings{"forward", "reverse", "both"};

// The item of the list the file names, if it names one.
std::optional<int> ItemNamed(const std::vector<std::string>& names, const std::optional<std::string>& name) {
    const auto it = name ? std::find(names.begin(), names.end(), *name) : names.end();
    if (it == names.end()) return std::nullopt;
    return static_cast<int>(it - names.begin());
}

void PutItem(platform::TSettings& entries, const Key& key, const std::vector<std::string>& names, int item) {
    if (item >= 0 && item < std::ssize(names)) entries[key] = names[static_cast<std::size_t>(item)];
}

// ---- Reading an entry back: nothing when it is missing or not of its kind.

class Saved {
  public:
    explicit Saved(platform::TSettings entries) : entries_(std::move(entries)) {}

    std::optional<std::string> Text(const Key& key) const {
        const auto it = entries_.find(key);
        if (it == entries_.end() || it->second.empty()) return std::nullopt;
        return it->second;
    }
    std::optional<std::int32_t> Integer(const Key& key) const {
        const auto text = Text(key);
        return text ? rtl::ParseInteger(*text) : std::nullopt;
    }
    std::optional<bool> Boolean(const Key& key) const {
        const auto text = Text(key);
        if (text == "true") return true;
        if (text == "false") return false;
        return std::nullopt;
    }
    // "#RRGGBB"
    std::optional<platform::TColor> Color(const Key& key) const {
        const auto text = Text(key);
        if (!text || text->size() != 7 || (*text)[0] != '#') return std::nullopt;
        const auto rgb = rtl::ParseInteger("$" + text->substr(1));
        if (!rgb) return std::nullopt;
        const auto value = static_cast<std::uint32_t>(*rgb);
        return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
    }

  private:
    platform::TSettings entries_;
};

void RestoreField(TSpinEdit& field, std::optional<std::int32_t> value) {
    if (value) field.SetValue(*value);
}

void RestoreBox(TCheckBox& box, std::optional<bool> value) {
    if (value) box.SetChecked(*value);
}

std::string ColorText(platform::TColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                  (color >> 16) & 0xFF);
    return text;
}

// Where the floating word stands, kept as its gaps to the screen's right and bottom edges, as the
// step buttons count them: a window never placed has none, and is centred at its first showing.
// The gaps are kept in the screen's own pixels, so that after a change of the display's scale the
// word stands as far from those edges as it did, on the screen.
void RestorePlace(const Saved& saved) {
    const auto right = saved.Integer(kRightGap);
    const auto bottom = saved.Integer(kBottomGap);
    if (!right || !bottom) return;
    FloatingWordMode& mode = Form1->ModeOne;
    mode.RightGap = platform::FromDpi(*right, ScreenDpi());
    mode.BottomGap = platform::FromDpi(*bottom, ScreenDpi());
    const TSize screen = ScreenSize();
    Form2->SetLeft(rtl::Wrap32(std::int64_t{screen.cx} - mode.RightGap));
    Form2->SetTop(rtl::Wrap32(std::int64_t{screen.cy} - mode.BottomGap));
}

// ---- What the program keeps, as entries

platform::TSettings CollectState() {
    const TForm1& f = *Form1;
    platform::TSettings entries;
    const auto put = [&](const Key& key, std::string value) { entries[key] = std::move(value); };
    const auto number = [&](const Key& key, std::int32_t value) { put(key, std::to_string(value)); };
    const auto flag = [&](const Key& key, bool value) { put(key, value ? "true" : "false"); };

    if (!f.DictionaryPath.empty()) put(kPath, f.DictionaryPath);
    number(kPage, f.PageControl1.ActivePageIndex());
    number(kModeOnePause, f.SpinEdit5.Value());
    // A mode that showed no line in this run starts where its field says.
    number(kModeOneNext, f.ModeOne.NextLine.value_or(f.SpinEdit1.Value()));
    number(kModeTwoPause, f.SpinEdit6.Value());
    number(kModeTwoSize, f.SpinEdit7.Value());
    flag(kModeTwoErase, f.CheckBox2.Checked());
    number(kModeTwoNext, LineAfterCursor(WrapAfterLast(f.ModeTwo.ScatterIndex, f.WordList.Count())));
    number(kModeThreePause, f.SpinEdit4.Value());
    number(kModeThreeRepeats, f.SpinEdit2.Value());
    flag(kModeThreeRead, f.CheckBox3.Checked());
    number(kModeThreeNext, f.ModeThree.NextLine.value_or(f.SpinEdit3.Value()));
    number(kReviewNewPerDay, f.SpinEdit8.Value());
    number(kReviewRetention, f.SpinEdit9.Value());
    flag(kReviewReadAloud, f.CheckBox4.Checked());
    PutItem(entries, kReviewModesOrder, kModesOrders, f.ComboBox1.ItemIndex());
    PutItem(entries, kReviewAsking, kAskings, f.ComboBox2.ItemIndex());

    const TFont& font = f.FontDialog1.Font;
    put(kFontName, font.Name);
    number(kFontHeight, font.Height);
    if (font.Color <= 0xFFFFFF) put(kFontColor, ColorText(font.Color));
    if (Form2 && Form2->Placed()) {
        const TSize screen = ScreenSize();
        number(kRightGap, platform::ToDpi(rtl::Wrap32(std::int64_t{screen.cx} - Form2->Left()), ScreenDpi()));
        number(kBottomGap, platform::ToDpi(rtl::Wrap32(std::int64_t{screen.cy} - Form2->Top()), ScreenDpi()));
    }
    return entries;
}

// The first failed save of a run is told in the main window, where a desktop user sees it and
// nothing waits for an answer; every one goes to stderr.
void TellFailure(const std::exception& error) {
    std::fprintf(stderr, "tolvik: настройки не сохранены: %s\n", error.what());
    if (failureTold || !Form1) return;
    failureTold = true;
    Form1->ShowSaveFailure(error.what());
}

void CancelSave() {
    saveDue.reset();
    if (Form1) Form1->SaveTimer.SetEnabled(false);
}

// Saves `delay` ms from now, never within a second of the last save. A save already coming sooner
// stays, unless `settle` puts it off until the user has stopped typing.
void SaveIn(std::uint64_t delay, bool settle = false) {
    if (!restored || !Form1) return;
    const std::uint64_t now = TickCount();
    std::uint64_t due = now + delay;
    if (lastSave) due = std::max(due, *lastSave + kBetweenSaves);
    if (saveDue && *saveDue <= due && !settle) return;
    if (due <= now) return SaveState();
    saveDue = due;
    TTimer& timer = Form1->SaveTimer;
    timer.SetEnabled(false); // so that the countdown starts again from now
    timer.SetInterval(static_cast<std::uint32_t>(due - now));
    timer.SetEnabled(true);
}

} // namespace

void RestoreState() {
    restored = true;
    const Saved file(platform::ReadSettings());
    TForm1& f = *Form1;

    if (const auto path = file.Text(kPath)) f.DictionaryPath = *path;
    if (const auto page = file.Integer(kPage); page && *page >= 0 && *page < std::ssize(f.PageControl1.Pages))
        f.PageControl1.SetActivePage(f.PageControl1.Pages[static_cast<std::size_t>(*page)]);

    RestoreField(f.SpinEdit5, file.Integer(kModeOnePause));
    RestoreField(f.SpinEdit1, file.Integer(kModeOneNext));
    RestoreField(f.SpinEdit6, file.Integer(kModeTwoPause));
    RestoreField(f.SpinEdit7, file.Integer(kModeTwoSize));
    RestoreBox(f.CheckBox2, file.Boolean(kModeTwoErase));
    if (const auto next = file.Integer(kModeTwoNext)) f.ModeTwo.ScatterIndex = CursorBefore(*next);
    RestoreField(f.SpinEdit4, file.Integer(kModeThreePause));
    RestoreField(f.SpinEdit2, file.Integer(kModeThreeRepeats));
    RestoreBox(f.CheckBox3, file.Boolean(kModeThreeRead));
    RestoreField(f.SpinEdit3, file.Integer(kModeThreeNext));
    RestoreField(f.SpinEdit8, file.Integer(kReviewNewPerDay));
    RestoreField(f.SpinEdit9, file.Integer(kReviewRetention));
    RestoreBox(f.CheckBox4, file.Boolean(kReviewReadAloud));
    f.Review.SetWeightsEntry(file.Text(kReviewWeights).value_or(""));
    if (const auto order = ItemNamed(kModesOrders, file.Text(kReviewModesOrder)))
        f.Review.ChooseModesOrder(*order);
    if (const auto asking = ItemNamed(kAskings, file.Text(kReviewAsking)))
        f.Review.ChooseAsking(static_cast<learn::Asking>(*asking));

    TFont& font = f.FontDialog1.Font;
    if (const auto name = file.Text(kFontName)) font.Name = *name;
    if (const auto height = file.Integer(kFontHeight)) font.Height = *height;
    if (const auto color = file.Color(kFontColor)) font.Color = *color;
    RestorePlace(file);

    // What the start made of the file is what this run has not changed.
    lastWritten = CollectState();
    saveDue.reset();
    lastSave.reset();
    failureTold = false;
}

namespace {

// Writes what changed since the last save over the file as it stands; touches no window, so that it
// can run while the process ends in a hurry. Raises the reason when the file cannot be written.
void WriteChanges() {
    const platform::TSettings now = CollectState();
    platform::TSettings changes;
    std::vector<platform::TSettings::key_type> removed;
    for (const auto& [key, value] : now)
        if (const auto it = lastWritten.find(key); it == lastWritten.end() || it->second != value)
            changes[key] = value;
    for (const auto& [key, value] : lastWritten)
        if (!now.contains(key)) removed.push_back(key);
    if (changes.empty() && removed.empty()) return;
    platform::UpdateSettings(changes, removed);
    lastWritten = now;
}

} // namespace

void SaveState() {
    if (!restored || !Form1) return;
    CancelSave();
    lastSave = TickCount();
    try {
        WriteChanges();
    } catch (const std::exception& error) {
        // What is not saved stays a change, for the next save to try again.
        TellFailure(error);
        return;
    }
    Form1->HideSaveFailure();
}

void EndSaving() {
    SaveState();
    restored = false;
}

void SaveBeforeEnding() {
    if (!restored || !Form1) return;
    restored = false;
    try {
        WriteChanges();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tolvik: настройки не сохранены: %s\n", error.what());
    }
}

void StateChanged() { SaveIn(kAfterChange, true); }
void StateProgressed() { SaveIn(kAfterProgress); }
void SaveSoon() { SaveIn(0); }

void ChooseStartDictionary(const std::vector<std::string>& arguments) {
    std::string path;
    if (!arguments.empty())
        path = platform::ExpandFileName(arguments.front());
    else if (!Form1->DictionaryPath.empty() && platform::FileExists(Form1->DictionaryPath))
        path = Form1->DictionaryPath;
    if (path.empty()) return;
    Form1->StartDictionary = path;
    Form1->StartTimer.SetEnabled(true);
}
