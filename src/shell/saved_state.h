#pragma once
// What the program keeps between runs: the dictionary, the fields, the page in front, the font
// dialog's choice, the floating word's place and the line each mode reached. It is saved as the
// learner goes, so that a crash or a kill loses at most the last few seconds.
#include "learner/learner.h"
#include "modes/floating_word.h"
#include "platform/settings.h"
#include "platform/timer.h"
#include "shell/main_window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class SavedState {
  public:
    SavedState(TForm1& main, TForm2& word, learner::Learner& learner);

    // Puts the saved entries into the windows and the learner. An entry that is missing, unreadable or
    // out of its range leaves the starting value; the others still apply.
    void Restore();
    // Writes what changed since the start or the last save over the file as it stands, at once. A
    // file that cannot be written keeps its old contents; the first failure of a run is shown in the
    // main window, every one goes to stderr, and the changes wait for the next save.
    void Save();
    // The last save of a run; nothing is saved after it.
    void EndSaving();
    // The same, when the process ends without its orderly end: it touches no window.
    void SaveBeforeEnding();
    // A field or a choice changed: saved a few seconds later, once the typing has settled.
    void Changed();
    // A mode moved on to another line: saved within a few seconds.
    void Progressed();
    // A mode stopped, a dictionary loaded, the window went to the task bar: saved now, or a second
    // after the last save.
    void SaveSoon();
    // The dictionary that the start opens: the file named on the command line, else the saved one while
    // it exists (a saved file gone since is passed over without a word).
    void ChooseStartDictionary(const std::vector<std::string>& arguments);

    // One entry of the file: how its text is made of the program's state (none: not written) and how it
    // is given back (false: not of its kind, the starting value stays).
    struct Entry {
        std::string section, key;
        std::function<std::optional<std::string>()> collect;
        std::function<bool(const std::string& text)> restore;
    };

  private:
    platform::TSettings Collect() const;
    void WriteChanges();
    void SaveIn(std::uint64_t delay, bool settle = false);
    void CancelSave();
    void TellFailure(const std::exception& error);
    void RestorePlace();

    TForm1& main_;
    TForm2& word_;
    learner::Learner& learner_;
    std::vector<Entry> entries_;
    platform::TTimer timer_{"SaveTimer"};
    // A run that never read the saved state (a bare start-up, as the tests make) leaves the file alone.
    bool restored_ = false;
    // The entries as the file had them after the start, or as the last save wrote them: a save writes
    // only what differs, so that what another program saved meanwhile stays.
    platform::TSettings lastWritten_;
    // When the coming save is due, and when the last one was made (TickCount).
    std::optional<std::uint64_t> saveDue_;
    std::optional<std::uint64_t> lastSave_;
    bool failureTold_ = false;
    // The floating word's gaps as the file gave them, for the place once both are read.
    std::optional<std::int32_t> restoredRightGap_, restoredBottomGap_;
};
