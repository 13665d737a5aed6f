#include "shell/saved_state.h"

#include "modes/mode_steps.h"
#include "platform/display_scale.h"
#include "platform/files.h"
#include "platform/system.h"
#include "rtl/spinvalue.h"
#include "rtl/wrapping.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

using namespace platform;

namespace {

// A field's change is saved once the typing has settled; a mode's progress within a few seconds,
// however fast its pace, without writing the disk at every line; saves are at least a second apart.
constexpr std::uint64_t kAfterChange = 2000;
constexpr std::uint64_t kAfterProgress = 5000;
constexpr std::uint64_t kBetweenSaves = 1000;

// The modes' orders and the ways round the cards ask as the file names them, in the order of their
// lists.
const std::vector<std::string> kModesOrders{"dictionary", "memory"};
const std::vector<std::string> kAskings{"forward", "reverse", "both"};

using Entry = SavedState::Entry;
using Text = std::optional<std::string>;

// ---- Entries of each kind: the text of a value and the value of a text.

Entry Number(std::string section, std::string key, std::function<std::int32_t()> get,
             std::function<void(std::int32_t)> set) {
    return {std::move(section), std::move(key), [get] { return Text(std::to_string(get())); },
            [set](const std::string& text) {
                const auto value = rtl::ParseInteger(text);
                if (value) set(*value);
                return value.has_value();
            }};
}

Entry Field(std::string section, std::string key, TSpinEdit& field) {
    return Number(std::move(section), std::move(key), [&field] { return field.Value(); },
                  [&field](std::int32_t value) { field.SetValue(value); });
}

Entry Flag(std::string section, std::string key, TCheckBox& box) {
    return {std::move(section), std::move(key), [&box] { return Text(box.Checked() ? "true" : "false"); },
            [&box](const std::string& text) {
                if (text != "true" && text != "false") return false;
                box.SetChecked(text == "true");
                return true;
            }};
}

// One of a list's items, by the name the file gives it.
Entry Item(std::string section, std::string key, const std::vector<std::string>& names, TComboBox& list,
           std::function<void(int)> choose) {
    return {std::move(section), std::move(key),
            [&names, &list]() -> Text {
                const int item = list.ItemIndex();
                if (item < 0 || item >= std::ssize(names)) return std::nullopt;
                return names[static_cast<std::size_t>(item)];
            },
            [&names, choose](const std::string& text) {
                const auto it = std::find(names.begin(), names.end(), text);
                if (it == names.end()) return false;
                choose(static_cast<int>(it - names.begin()));
                return true;
            }};
}

// "#RRGGBB"
std::string ColorText(TColor color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    return text;
}

std::optional<TColor> ColorOf(const std::string& text) {
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    const auto rgb = rtl::ParseInteger("$" + text.substr(1));
    if (!rgb) return std::nullopt;
    const auto value = static_cast<std::uint32_t>(*rgb);
    return ((value & 0xFF) << 16) | (value & 0xFF00) | ((value >> 16) & 0xFF);
}

// The text of an entry the file has; none when it is missing or empty.
Text TextIn(const TSettings& file, const std::string& section, const std::string& key) {
    const auto it = file.find({section, key});
    if (it == file.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

} // namespace

SavedState::SavedState(TForm1& main, TForm2& word, learner::Learner& learner)
    : main_(main), word_(word), learner_(learner) {
    TForm1& f = main_;
    TFont& font = f.FontDialog1.Font;
    entries_ = {
        {"Dictionary", "Path",
         [this]() -> Text {
             if (learner_.Words.Path.empty()) return std::nullopt;
             return learner_.Words.Path;
         },
         [this](const std::string& text) {
             learner_.Words.Path = text;
             return true;
         }},
        Number("MainWindow", "Page", [&f] { return f.PageControl1.ActivePageIndex(); },
               [&f](std::int32_t page) {
                   if (page >= 0 && page < std::ssize(f.PageControl1.Pages))
                       f.PageControl1.SetActivePage(f.PageControl1.Pages[static_cast<std::size_t>(page)]);
               }),
        Field("ModeOne", "Pause", f.SpinEdit5),
        // A mode that showed no line in this run starts where its field says.
        Number("ModeOne", "NextLine", [&f] { return f.ModeOne.NextLine.value_or(f.SpinEdit1.Value()); },
               [&f](std::int32_t line) { f.SpinEdit1.SetValue(line); }),
        Field("ModeTwo", "Pause", f.SpinEdit6),
        Field("ModeTwo", "FontSize", f.SpinEdit7),
        Flag("ModeTwo", "EraseEarlier", f.CheckBox2),
        Number("ModeTwo", "NextLine",
               [this, &f] { return LineAfterCursor(WrapAfterLast(f.ModeTwo.ScatterIndex, learner_.Words.WordList.Count())); },
               [&f](std::int32_t line) { f.ModeTwo.ScatterIndex = CursorBefore(line); }),
        Field("ModeThree", "Pause", f.SpinEdit4),
        Field("ModeThree", "Repeats", f.SpinEdit2),
        Flag("ModeThree", "ReadAloud", f.CheckBox3),
        Number("ModeThree", "NextLine", [&f] { return f.ModeThree.NextLine.value_or(f.SpinEdit3.Value()); },
               [&f](std::int32_t line) { f.SpinEdit3.SetValue(line); }),
        Field("Review", "NewPerDay", f.SpinEdit8),
        Field("Review", "Retention", f.SpinEdit9),
        Flag("Review", "ReadAloud", f.CheckBox4),
        // Read only: the learner copies the optimizer's weights in by hand.
        {"Review", "Weights", [] { return Text(); },
         [this](const std::string& text) {
             learner_.SetWeightsEntry(text);
             return true;
         }},
        Item("Review", "ModesOrder", kModesOrders, f.ComboBox1, [&f](int item) { f.Choices.ChooseModesOrder(item); }),
        Item("Review", "Asking", kAskings, f.ComboBox2,
             [&f](int item) { f.Choices.ChooseAsking(static_cast<learn::Asking>(item)); }),
        {"FloatingWord", "FontName", [&font] { return Text(font.Name); },
         [&font](const std::string& text) {
             font.Name = text;
             return true;
         }},
        Number("FloatingWord", "FontHeight", [&font] { return font.Height; },
               [&font](std::int32_t height) { font.Height = height; }),
        {"FloatingWord", "FontColor",
         [&font]() -> Text {
             if (font.Color > 0xFFFFFF) return std::nullopt;
             return ColorText(font.Color);
         },
         [&font](const std::string& text) {
             const auto color = ColorOf(text);
             if (color) font.Color = *color;
             return color.has_value();
         }},
    };
    // Where the floating word stands, kept as its gaps to the screen's right and bottom edges, as the
    // step buttons count them, in the screen's own pixels: after a change of the display's scale the
    // word stands as far from those edges as it did. A window never placed has none.
    for (const bool right : {true, false})
        entries_.push_back({"FloatingWord", right ? "RightGap" : "BottomGap",
                            [this, right]() -> Text {
                                if (!word_.Placed()) return std::nullopt;
                                const TSize screen = ScreenSize();
                                const std::int64_t edge = right ? screen.cx : screen.cy;
                                const int at = right ? word_.Left() : word_.Top();
                                return std::to_string(ToDpi(rtl::Wrap32(edge - at), ScreenDpi()));
                            },
                            // Both gaps together place the word, after the others (RestorePlace).
                            [this, right](const std::string& text) {
                                (right ? restoredRightGap_ : restoredBottomGap_) = rtl::ParseInteger(text);
                                return (right ? restoredRightGap_ : restoredBottomGap_).has_value();
                            }});
    timer_.SetEnabled(false);
    timer_.OnTimer = [this] { Save(); };
}

platform::TSettings SavedState::Collect() const {
    TSettings entries;
    for (const Entry& entry : entries_)
        if (Text text = entry.collect()) entries[{entry.section, entry.key}] = std::move(*text);
    return entries;
}

// A window never placed is centred at its first showing; one with both gaps stands where they say.
void SavedState::RestorePlace() {
    if (!restoredRightGap_ || !restoredBottomGap_) return;
    FloatingWordMode& mode = main_.ModeOne;
    mode.RightGap = FromDpi(*restoredRightGap_, ScreenDpi());
    mode.BottomGap = FromDpi(*restoredBottomGap_, ScreenDpi());
    const TSize screen = ScreenSize();
    word_.SetLeft(rtl::Wrap32(std::int64_t{screen.cx} - mode.RightGap));
    word_.SetTop(rtl::Wrap32(std::int64_t{screen.cy} - mode.BottomGap));
}

void SavedState::Restore() {
    restored_ = true;
    const TSettings file = ReadSettings();
    restoredRightGap_.reset();
    restoredBottomGap_.reset();
    for (const Entry& entry : entries_)
        if (const Text text = TextIn(file, entry.section, entry.key)) entry.restore(*text);
    RestorePlace();
    main_.Choices.TakeFields();
    // What the start made of the file is what this run has not changed.
    lastWritten_ = Collect();
    saveDue_.reset();
    lastSave_.reset();
    failureTold_ = false;
}

// The first failed save of a run is told in the main window, where a desktop user sees it and
// nothing waits for an answer; every one goes to stderr.
void SavedState::TellFailure(const std::exception& error) {
    std::fprintf(stderr, "tolvik: настройки не сохранены: %s\n", error.what());
    if (failureTold_) return;
    failureTold_ = true;
    main_.ShowSaveFailure(error.what());
}

void SavedState::CancelSave() {
    saveDue_.reset();
    timer_.SetEnabled(false);
}

// Saves `delay` ms from now, never within a second of the last save. A save already coming sooner
// stays, unless `settle` puts it off until the user has stopped typing.
void SavedState::SaveIn(std::uint64_t delay, bool settle) {
    if (!restored_) return;
    const std::uint64_t now = TickCount();
    std::uint64_t due = now + delay;
    if (lastSave_) due = std::max(due, *lastSave_ + kBetweenSaves);
    if (saveDue_ && *saveDue_ <= due && !settle) return;
    if (due <= now) return Save();
    saveDue_ = due;
    timer_.SetEnabled(false); // so that the countdown starts again from now
    timer_.SetInterval(static_cast<std::uint32_t>(due - now));
    timer_.SetEnabled(true);
}

// Writes what changed since the last save over the file as it stands; touches no window, so that it
// can run while the process ends in a hurry. Raises the reason when the file cannot be written.
void SavedState::WriteChanges() {
    const TSettings now = Collect();
    TSettings changes;
    std::vector<TSettings::key_type> removed;
    for (const auto& [key, value] : now)
        if (const auto it = lastWritten_.find(key); it == lastWritten_.end() || it->second != value)
            changes[key] = value;
    for (const auto& [key, value] : lastWritten_)
        if (!now.contains(key)) removed.push_back(key);
    if (changes.empty() && removed.empty()) return;
    UpdateSettings(changes, removed);
    lastWritten_ = now;
}

void SavedState::Save() {
    if (!restored_) return;
    CancelSave();
    lastSave_ = TickCount();
    try {
        WriteChanges();
    } catch (const std::exception& error) {
        // What is not saved stays a change, for the next save to try again.
        TellFailure(error);
        return;
    }
    main_.HideSaveFailure();
}

void SavedState::EndSaving() {
    Save();
    restored_ = false;
}

void SavedState::SaveBeforeEnding() {
    if (!restored_) return;
    restored_ = false;
    try {
        WriteChanges();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tolvik: настройки не сохранены: %s\n", error.what());
    }
}

void SavedState::Changed() { SaveIn(kAfterChange, true); }
void SavedState::Progressed() { SaveIn(kAfterProgress); }
void SavedState::SaveSoon() { SaveIn(0); }

void SavedState::ChooseStartDictionary(const std::vector<std::string>& arguments) {
    std::string path;
    if (!arguments.empty())
        path = ExpandFileName(arguments.front());
    else if (!learner_.Words.Path.empty() && FileExists(learner_.Words.Path))
        path = learner_.Words.Path;
    if (path.empty()) return;
    main_.StartDictionary = path;
    main_.StartTimer.SetEnabled(true);
}
