#pragma once
// What the program keeps between runs: the dictionary, the fields, the page in front, the font
// dialog's choice, the floating word's place and the line each mode reached. It is saved as the
// learner goes, so that a crash or a kill loses at most the last few seconds.
#include <string>
#include <vector>

// Puts the saved entries into the windows and the shared state. An entry that is missing,
// unreadable or out of its range leaves the starting value; the others still apply.
void RestoreState();
// Writes what changed since the start or the last save over the file as it stands, at once. A
// file that cannot be written keeps its old contents; the first failure of a run is shown in the
// main window, every one goes to stderr, and the changes wait for the next save.
void SaveState();
// The last save of a run; nothing is saved after it.
void EndSaving();
// The same, when the process ends without its orderly end: it touches no window.
void SaveBeforeEnding();
// A field or a choice changed: saved a few seconds later, once the typing has settled.
void StateChanged();
// A mode moved on to another line: saved within a few seconds.
void StateProgressed();
// A mode stopped, a dictionary loaded, the window went to the task bar: saved now, or a second
// after the last save.
void SaveSoon();
// Chooses the dictionary that the start opens: the file named on the command line, else the saved
// one while it exists (a saved file gone since is passed over without a word).
void ChooseStartDictionary(const std::vector<std::string>& arguments);
